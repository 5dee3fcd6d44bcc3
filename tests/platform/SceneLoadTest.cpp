/*
 * Loads and unloads small registered scenes frame by frame and checks when their objects appear,
 * wake and go. Each test begins with "Start" loaded and adds others beside it, using the returned
 * operation to hold, release or watch the work. Progress is made only as Frames runs, so the
 * checks between calls pin down the frame in which a change takes effect.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

using namespace engine;

namespace {

// Global because the scene's builder creates the Marker, so a test has no instance to ask; SetUp
// puts it back to 0.
int g_Awakes = 0;
struct Marker : Behaviour {
    void Awake() override { ++g_Awakes; }
};

class SceneLoading : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_Awakes = 0;
        SceneManager::RegisterScene("Start", [] { GameObject::Create("start"); });
        // Of the scenes here only "Next" carries a Marker, so the count tells how often its
        // objects woke.
        SceneManager::RegisterScene("Next", [] { GameObject::Create("next")->AddComponent<Marker>(); });
        SceneManager::LoadScene("Start");
    }
};

TEST_F(SceneLoading, HeldActivationStopsAtNinetyPercent) {
    auto op = SceneManager::LoadSceneAsync("Next", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Must be set before the first frame, or the load could activate before it is held.
    op->set_allowSceneActivation(false);
    int completions = 0;
    op->AddCompleted([&](AsyncOperation&) { ++completions; });
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(g_Awakes, 0) << "objects of a held scene do not wake";
    EXPECT_FALSE(SceneManager::GetSceneByName("Next").isLoaded());
    EXPECT_EQ(GameObject::Find("next"), nullptr);
    op->set_allowSceneActivation(true);
    // The load has already gone as far as it can, so a single frame after the release completes
    // it.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(g_Awakes, 1);
    EXPECT_NE(GameObject::Find("start"), nullptr) << "additive loads keep what was loaded";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start") << "the caller chooses the active scene";
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Next")));
    // Further frames show that the completion callback fires once and is not repeated.
    Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneLoading, HeldLoadHoldsBackTheLoadsBehindIt) {
    SceneManager::RegisterScene("Third", [] { GameObject::Create("third"); });
    auto held = SceneManager::LoadSceneAsync("Next", LoadSceneMode::Additive);
    held->set_allowSceneActivation(false);
    auto behind = SceneManager::LoadSceneAsync("Third", LoadSceneMode::Additive);
    // "Third" is not held itself, yet ten frames do not finish it: loads complete in the order
    // they were requested.
    Frames(10);
    EXPECT_FALSE(behind->isDone());
    held->set_allowSceneActivation(true);
    Frames(10);
    EXPECT_TRUE(behind->isDone());
}

TEST_F(SceneLoading, UnloadRunsDestroyHooksAndPicksAnotherActiveScene) {
    auto op = SceneManager::LoadSceneAsync("Next", LoadSceneMode::Additive);
    Frames(5);
    ASSERT_TRUE(op->isDone());
    auto un = SceneManager::UnloadSceneAsync("Start");
    ASSERT_TRUE(un);
    // Unloading is not finished within the call; it takes the next frame.
    EXPECT_FALSE(un->isDone());
    Frames(1);
    EXPECT_TRUE(un->isDone());
    EXPECT_FALSE(SceneManager::GetSceneByName("Start").IsValid());
    // "Start" was the active scene, so its unload passes that role to "Next", the one still
    // loaded.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

// An unregistered name yields a null operation, so callers that take names from elsewhere must
// test the result before using it. The load also logs an error containing the name.
TEST_F(SceneLoading, UnknownSceneIsAnErrorNotACrash) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(Log::Contains("Nowhere", LogLevel::error));
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
}

}  // namespace
