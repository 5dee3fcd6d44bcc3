// The world's bookkeeping: instance ids are slots used again under a new generation, and tearing
// down large trees keeps the order of the hooks.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/World.h"

using namespace engine;

namespace {

class WorldTest : public testing_support::EngineTest {};

std::vector<std::string> g_Gone;
struct Goes : Behaviour {
    void OnDestroy() override { g_Gone.push_back(name()); }
};

TEST_F(WorldTest, AReusedSlotNeverMakesAnOldHandleAlive) {
    GameObject* first = GameObject::Create("first");
    ObjectRef<GameObject> ref(first);
    const std::uint64_t id = first->instanceId();
    GameObject::DestroyImmediate(first);
    EXPECT_FALSE(IsAlive(id));
    EXPECT_FALSE(ref);
    // The next object takes the freed slot, under another generation.
    GameObject* second = GameObject::Create("second");
    EXPECT_EQ(static_cast<std::uint32_t>(second->instanceId()), static_cast<std::uint32_t>(id)) << "slot reused";
    EXPECT_NE(second->instanceId(), id);
    EXPECT_TRUE(IsAlive(second->instanceId()));
    EXPECT_FALSE(IsAlive(id));
    EXPECT_FALSE(ref) << "a handle to the first object must not see the second";
    // Freeing twice must not hand the slot out twice.
    World::Get().Unregister(id);
    GameObject* third = GameObject::Create("third");
    GameObject* fourth = GameObject::Create("fourth");
    EXPECT_NE(static_cast<std::uint32_t>(third->instanceId()), static_cast<std::uint32_t>(second->instanceId()));
    EXPECT_NE(static_cast<std::uint32_t>(third->instanceId()), static_cast<std::uint32_t>(fourth->instanceId()));
    EXPECT_TRUE(IsAlive(second->instanceId()));
    EXPECT_FALSE(IsAlive(0));
}

TEST_F(WorldTest, IdsFromBeforeAResetStayDead) {
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 5; ++i) {
        GameObject* g = GameObject::Create("g");
        ids.push_back(g->instanceId());
        ids.push_back(g->AddComponent<Goes>()->instanceId());
    }
    Engine::ResetWorld();
    for (int i = 0; i < 20; ++i) GameObject::Create("new")->AddComponent<Goes>();
    for (std::uint64_t id : ids) EXPECT_FALSE(IsAlive(id));
}

// Destroying a parent of many: children go last first, each after its parent's hooks, and each
// while still under its parent; the scene's other roots are untouched.
TEST_F(WorldTest, TearingDownAWideTreeKeepsTheHookOrder) {
    g_Gone.clear();
    GameObject* keep = GameObject::Create("keep");
    GameObject* holder = GameObject::Create("holder");
    holder->AddComponent<Goes>();
    std::vector<GameObject*> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(GameObject::Create("k" + std::to_string(i), holder->transform()));
        kids.back()->AddComponent<Goes>();
    }
    struct SeesParent : Behaviour {
        Transform** out = nullptr;
        void OnDestroy() override { *out = transform()->parent(); }
    };
    Transform* seenParent = nullptr;
    kids[2]->AddComponent<SeesParent>()->out = &seenParent;
    Transform* holderT = holder->transform();
    GameObject::DestroyImmediate(holder);
    EXPECT_EQ(g_Gone, (std::vector<std::string>{"holder", "k3", "k2", "k1", "k0"}));
    EXPECT_EQ(seenParent, holderT) << "a child's hooks run while it is still under its parent";
    EXPECT_TRUE(keep->activeInHierarchy());
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
}

TEST_F(WorldTest, UnloadingASceneDestroysEveryRootInOrder) {
    g_Gone.clear();
    SceneManager::RegisterScene("Big", [] {
        for (int i = 0; i < 50; ++i) GameObject::Create("r" + std::to_string(i))->AddComponent<Goes>();
    });
    SceneManager::LoadScene("Big");
    Frames(5);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Big");
    SceneManager::LoadScene("Big");  // a single load unloads the first one
    Frames(5);
    ASSERT_EQ(g_Gone.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(g_Gone[static_cast<size_t>(i)], "r" + std::to_string(i));
}

}  // namespace
