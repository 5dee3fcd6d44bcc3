/*
 * Checks when the engine calls a component's hooks and what happens to objects as they are
 * activated, destroyed, searched for or moved between parents and scenes. Recorder components
 * write each hook into one shared list, and a test alternates between an action, or some frames,
 * and Take, which hands over the calls since the last look. Comparing whole lists checks the order
 * of the calls and also that no extra ones were made.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Time.h"

using namespace engine;

namespace {

// Shared by all recorders, so the order of calls across several objects can be seen. It outlives a
// test, which is why the fixture empties it in SetUp.
std::vector<std::string> g_Calls;

struct Recorder : Behaviour {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { g_Calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_Calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_Calls.push_back(tag + ".Start"); }
    void Update() override { g_Calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_Calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_Calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_Calls.push_back(tag + ".OnDestroy"); }
};

// Counts fixed steps instead of recording them, since their number depends on game time and not on
// the number of frames.
struct FixedCounter : Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

class Lifecycle : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The engine fixture is set up first, and the list is emptied after it, so a test starts
        // with no recorded calls.
        EngineTest::SetUp();
        g_Calls.clear();
    }
    // Copies and empties in one go, so each expectation covers just the calls made since the
    // previous Take. A test that skips a Take finds the older calls in its next list.
    static std::vector<std::string> Take() {
        auto v = g_Calls;
        g_Calls.clear();
        return v;
    }
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, HooksRunInEngineOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    // Awake and OnEnable have already run when AddComponent returns on an active object, while
    // Start waits for the next frame.
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
    go->SetActive(false);
    EXPECT_EQ(Take(), (V{"a.OnDisable"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (V{"a.OnEnable", "a.Update", "a.LateUpdate"}));  // Start runs only once
    GameObject::Destroy(go);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    Frames(1);
    // An object marked for destruction still gets the updates of that frame, and is disabled
    // before it is destroyed.
    EXPECT_EQ(Take(), (V{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("p");
    // The parent is switched off before the child exists. The child is active itself but not in
    // the hierarchy, so even its Awake is held back until the parent is switched on.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>("c");
    Frames(1);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c.Awake", "c.OnEnable"}));
    GameObject::Destroy(parent);
    Frames(1);
    EXPECT_EQ(Take(), (V{"c.Start", "c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(Lifecycle, TemplateTreeIsBuiltBeforeItWakes) {
    // The builder leaves its own marks in the call list between the steps, so the list shows
    // whether a component woke while the tree was still being put together.
    const Prefab* p = Prefabs::Register("pair", [](Transform* parent) {
        GameObject* root = GameObject::Create("root", parent);
        root->AddComponent<Recorder>("root");
        g_Calls.push_back("built root");
        GameObject* kid = GameObject::Create("kid", root->transform());
        kid->AddComponent<Recorder>("kid");
        g_Calls.push_back("built kid");
        return root;
    });
    GameObject* made = Instantiate(*p);
    // Both marks come before the first Awake, so a component can already find its children when it
    // wakes. The root finishes Awake and OnEnable before the child begins.
    EXPECT_EQ(Take(), (V{"built root", "built kid", "root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"}));
    ASSERT_NE(made->transform()->Find("kid"), nullptr);
}

TEST_F(Lifecycle, FixedStepRunsEveryTwoHundredthsOfGameTime) {
    auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
    // 60 frames of 1/60 s make one second, and steps of 0.02 s fit into it 50 times. The tolerance
    // of one step allows for rounding in the summed frame times.
    Frames(60, 1.0f / 60.0f);
    EXPECT_NEAR(f->fixed, 50, 1);
    Time::set_timeScale(0);
    Frames(30);
    EXPECT_NEAR(f->fixed, 50, 1) << "no fixed steps while time stands still";
}

TEST_F(Lifecycle, FindSkipsInactiveAndDestroyed) {
    GameObject* a = GameObject::Create("Hospital");
    GameObject* b = GameObject::Create("Desk", a->transform());
    EXPECT_EQ(GameObject::Find("Desk"), b);
    // A name with a slash is followed as a path from parent to child.
    EXPECT_EQ(GameObject::Find("Hospital/Desk"), b);
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("Desk"), nullptr);
    EXPECT_EQ(a->transform()->Find("Desk"), b->transform()) << "path lookups see inactive children";
    // After the frame below the raw pointer must not be used any more; the ObjectRef turns false
    // instead of dangling.
    ObjectRef<GameObject> ref(a);
    GameObject::Destroy(a);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("Hospital"), nullptr);
}

TEST_F(Lifecycle, TransformsComposeAndConvertEulerAngles) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    parent->transform()->set_position({1, 0, 0});
    parent->transform()->set_eulerAngles({0, 90, 0});
    child->transform()->set_localPosition({0, 0, 1});
    const glm::vec3 wp = child->transform()->position();
    EXPECT_NEAR(wp.x, 2, 1e-5);  // +Z turned by +90 about Y points to +X
    EXPECT_NEAR(wp.z, 0, 1e-5);
    // Angles such as 270 and 350 must come back as they went in, so the conversion has to answer
    // in the range from 0 and not with -90 or -10.
    const struct { glm::vec3 in; } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 0}}, {{350, 10, 5}}};
    for (const auto& c : cases) {
        const glm::vec3 out = EulerFromQuat(QuatFromEuler(c.in));
        EXPECT_NEAR(out.x, c.in.x, 1e-3);
        EXPECT_NEAR(out.y, c.in.y, 1e-3);
        EXPECT_NEAR(out.z, c.in.z, 1e-3);
    }
    const glm::quat look = LookRotation({1, 0, 0});
    EXPECT_NEAR(EulerFromQuat(look).y, 90, 1e-3);
    // The second argument keeps the world position. Without it the child would keep its local (0,
    // 0, 1) and jump to x = 0.
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->position().x, 2, 1e-5) << "world position stays on re-parenting";
}

TEST_F(Lifecycle, ObjectsSurviveSceneUnloadOnlyWhenMarked) {
    SceneManager::RegisterScene("A", [] {
        GameObject::Create("keep")->AddComponent<Recorder>("keep");
        GameObject::Create("lose")->AddComponent<Recorder>("lose");
    });
    Scene a = SceneManager::LoadScene("A");
    // Drops the Awake and OnEnable calls made by loading, which are of no interest here.
    Take();
    // The mark must be set before the unload starts, or the object would go with its scene.
    GameObject::DontDestroyOnLoad(GameObject::Find("keep"));
    SceneManager::UnloadSceneAsync(a);
    Frames(1);
    const V calls = Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "lose.OnDestroy"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "keep.OnDestroy"), calls.end());
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_EQ(GameObject::Find("lose"), nullptr);
}

}  // namespace
