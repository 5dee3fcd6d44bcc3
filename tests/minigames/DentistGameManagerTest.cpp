// The hospital's bridge to the dentist game: it opens the dentist scene behind the loading screen
// with "StartDentist" [true], and hands "RemoveDentist" to the hospital unchanged.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "minigames/DentistGameManager.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

class DentistGameManagerTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        engine::Counters::Reset();
        MessageSystem::Clear();
        SceneSplash::ResetForTests();
        EngineTest::TearDown();
    }
};

TEST_F(DentistGameManagerTest, TheCloseMessageReachesTheHospitalUnchanged) {
    DentistGameManager m;
    std::vector<MessageArgs> seen;
    m.Init(MiniGameType::dentist, [&](MiniGameType t, const MessageArgs* v) {
        EXPECT_EQ(t, MiniGameType::dentist);
        seen.push_back(*v);
    });
    MessageSystem::TriggerListener("RemoveDentist", MessageArgs{false});
    MessageSystem::TriggerListener("RemoveDentist", MessageArgs{true, std::int32_t{3}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (MessageArgs{false}));
    EXPECT_EQ(seen[1], (MessageArgs{true, std::int32_t{3}}));
}

TEST_F(DentistGameManagerTest, StartingOpensTheDentistSceneBehindTheLoadingScreenWithTrue) {
    GameManager::RegisterTemplate();
    engine::SceneManager::RegisterScene(SceneSplash::kSceneName,
                                        [] { engine::GameObject::Create("SceneSplash")->AddComponent<SceneSplash>(); });
    engine::SceneManager::RegisterScene(DentistGameManager::kSceneName, [] { engine::GameObject::Create("Treatment"); });
    std::vector<MessageArgs> starts;
    MessageSystem::AddListener("StartDentist", MessageSystem::Listener::Make(this, 1, [&](const MessageArgs* v) { starts.push_back(*v); }));
    DentistGameManager m;
    m.Init(MiniGameType::dentist, nullptr);
    int covered = 0;
    m.StartMiniGame([&] { ++covered; });
    FramesUntil([&] { return !starts.empty(); }, 600);
    EXPECT_EQ(covered, 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (MessageArgs{true}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), DentistGameManager::kSceneName);
}

// The report's figures: each trip counted by how it ended, and the longest stay in game seconds
// from the start of the loading screen to the result, a trip still under way included.
TEST_F(DentistGameManagerTest, TripsAreCountedByTheirEndWithTheLongestStay) {
    GameManager::RegisterTemplate();
    engine::SceneManager::RegisterScene(SceneSplash::kSceneName,
                                        [] { engine::GameObject::Create("SceneSplash")->AddComponent<SceneSplash>(); });
    engine::SceneManager::RegisterScene(DentistGameManager::kSceneName, [] { engine::GameObject::Create("Treatment"); });
    engine::Counters::Reset();
    DentistGameManager m;
    m.Init(MiniGameType::dentist, nullptr);
    // A result with no trip under way (a stray message) counts no stay.
    MessageSystem::TriggerListener("RemoveDentist", MessageArgs{true});
    EXPECT_EQ(engine::Counters::Get("dentist_longest_stay_seconds"), 0);
    engine::Counters::Reset();

    m.StartMiniGame(nullptr);
    Frames(150);  // 2.5 s
    MessageSystem::TriggerListener("RemoveDentist", MessageArgs{false});
    EXPECT_EQ(engine::Counters::Get("dentist_games_quit"), 1);
    EXPECT_EQ(engine::Counters::Get("dentist_longest_stay_seconds"), 3);

    // Between trips nothing is under way: time passing adds to no stay.
    Frames(600);
    DentistGameManager::CountStay(engine::Time::timeAsDouble());
    EXPECT_EQ(engine::Counters::Get("dentist_longest_stay_seconds"), 3);

    m.StartMiniGame(nullptr);
    Frames(420);  // 7 s, and the run's report is written now
    DentistGameManager::CountStay(engine::Time::timeAsDouble());
    EXPECT_EQ(engine::Counters::Get("dentist_longest_stay_seconds"), 7);
    Frames(60);
    MessageSystem::TriggerListener("RemoveDentist", MessageArgs{true});
    EXPECT_EQ(engine::Counters::Get("dentist_games"), 2);
    EXPECT_EQ(engine::Counters::Get("dentist_games_won"), 1);
    EXPECT_EQ(engine::Counters::Get("dentist_games_quit"), 1);
    EXPECT_EQ(engine::Counters::Get("dentist_longest_stay_seconds"), 8);
}

}  // namespace
