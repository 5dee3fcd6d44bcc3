/*
 * Drives object pools through the running engine: instances are preloaded from a prefab, handed
 * out, returned to the pool's holder, and lost when a scene, a parent or the pool itself goes. The
 * fixture registers two prefabs and zeroes the shared hook counters before each test, and its
 * helpers turn a prefab and a count into a pool that is filled at once. Tests compare three
 * things: what the pool counts, what the hooks counted, and where the object now stands.
 * Destruction takes effect as frames run, so these tests run frames before they look for dead
 * instances.
 */
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"

using namespace engine;

namespace {

// Sums over every Token alive in a test, not counts per instance: three destroyed balls show as
// destroy == 3.
struct Hooks {
    int awake = 0, enable = 0, disable = 0, destroy = 0;
};
Hooks g_Hooks;

// What a pooled template carries: hook counts, and a field its users set.
struct Token : Behaviour {
    // No hook touches it, so a value that survives a return and a new Spawn shows that the same
    // component came back unreset.
    int uses = 0;
    void Awake() override { ++g_Hooks.awake; }
    void OnEnable() override { ++g_Hooks.enable; }
    void OnDisable() override { ++g_Hooks.disable; }
    void OnDestroy() override { ++g_Hooks.destroy; }
};

class ObjectPoolTest : public testing_support::EngineTest {
protected:
    // The base set-up runs first and the counters are zeroed after it, so each test starts
    // counting from 0 whatever ran before.
    void SetUp() override {
        EngineTest::SetUp();
        g_Hooks = {};
        ball = Prefabs::Register("Ball", [](Transform* parent) {
            GameObject* go = GameObject::Create("Ball", parent);
            // Only the root carries a Token; the child has none. One ball waking therefore adds
            // exactly 1 to the awake count.
            go->AddComponent<Token>();
            GameObject::Create("Shine", go->transform());
            return go;
        });
        cube = Prefabs::Register("Cube", [](Transform* parent) { return GameObject::Create("Cube", parent); });
    }
    // With lazy preloading off the copies exist as soon as AddTemplate returns, so a test can read
    // CountFree without running a frame.
    static PoolTemplateSettings Eager(const Prefab* p, int n) {
        PoolTemplateSettings s;
        s.prefab = p;
        s.preloadAmount = n;
        s.preloadLazy = false;
        return s;
    }
    // A pool made in the scene being tested.
    ObjectPool* MakePool(const std::string& name, int preload = 2, Scene scene = Scene()) {
        ObjectPool* p = ObjectPools::Create(name, scene);
        // A non-fatal check, since the fatal ASSERT forms cannot be used in a function that
        // returns a value; the null test below keeps a refused name from crashing the run.
        EXPECT_NE(p, nullptr);
        if (p) p->AddTemplate(Eager(ball, preload));
        return p;
    }
    const Prefab* ball = nullptr;
    const Prefab* cube = nullptr;
};

TEST_F(ObjectPoolTest, SpawnHandsOutActiveInstancesAndReusesReturnedOnes) {
    ObjectPool* pool = MakePool("Game", 2);
    EXPECT_EQ(pool->CountFree(ball), 2);
    EXPECT_EQ(g_Hooks.awake, 0) << "preloaded instances sleep until first handed out";

    GameObject* parent = GameObject::Create("Shelf");
    // The parent is moved off the origin to tell world from local: the pose below is read back as
    // (1, 2, 3), while one taken relative to the parent would land at x = 11.
    parent->transform()->set_position({10, 0, 0});
    GameObject* a = pool->Spawn(ball, glm::vec3(1, 2, 3), QuatFromEuler({0, 90, 0}), parent->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_NEAR(glm::distance(a->transform()->position(), glm::vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(g_Hooks.awake, 1);
    EXPECT_EQ(g_Hooks.enable, 1);
    EXPECT_TRUE(pool->IsSpawned(a));

    a->GetComponent<Token>()->uses = 7;
    EXPECT_EQ(pool->Despawn(a), ObjectPool::DespawnResult::returned);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pool->holder()->transform());
    EXPECT_EQ(g_Hooks.disable, 1);
    // A second return is reported and changes nothing; were the object put among the free ones
    // twice, two later spawns would hand out the same instance.
    EXPECT_EQ(pool->Despawn(a), ObjectPool::DespawnResult::alreadyFree);

    GameObject* again = pool->Spawn(ball);
    EXPECT_EQ(again, a) << "the last returned instance comes back first";
    EXPECT_EQ(again->GetComponent<Token>()->uses, 7) << "reused as left: users re-initialise";
    EXPECT_EQ(again->transform()->parent(), nullptr);
    EXPECT_EQ(again->transform()->localPosition(), glm::vec3(0.0f)) << "no pose: at the parent's origin";
    EXPECT_EQ(g_Hooks.awake, 1) << "woken once, enabled again";
    EXPECT_EQ(g_Hooks.enable, 2);
}

TEST_F(ObjectPoolTest, GrowsBeyondItsPreloadAndTakesEverythingBack) {
    ObjectPool* pool = MakePool("Game", 2);
    ASSERT_TRUE(pool->AddTemplate(Eager(cube, 1)));
    // A set folds duplicates, so a size of 5 proves five different instances: the two preloaded
    // and three made on demand. A failed spawn would show up as the null entry checked below.
    std::set<GameObject*> out;
    for (int i = 0; i < 5; ++i) out.insert(pool->Spawn(ball));
    GameObject* c = pool->Spawn(cube);
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(out.count(nullptr), 0u);
    EXPECT_EQ(pool->CountSpawned(ball), 5);
    EXPECT_EQ(pool->CountFree(ball), 0);

    pool->DespawnAll(ball);
    EXPECT_EQ(pool->CountFree(ball), 5);
    EXPECT_TRUE(pool->IsSpawned(c)) << "only that template";
    pool->DespawnAll();
    EXPECT_EQ(pool->CountSpawned(), 0);
    for (GameObject* g : out) EXPECT_FALSE(g->activeSelf());
}

// With 5 wanted at 2 a frame, the first frame makes 2 and the early spawn takes one of them. The
// next frames bring the total held to 4 and then 5, and the last frame shows that it stops there
// instead of replacing the one already out.
TEST_F(ObjectPoolTest, LazyPreloadIsBuiltOverTheNextFrames) {
    ObjectPool* pool = ObjectPools::Create("Lazy");
    PoolTemplateSettings s;
    // preloadLazy is left at its default, which is what defers the work: the count is still 0
    // right after AddTemplate.
    s.prefab = ball;
    s.preloadAmount = 5;
    s.preloadPerFrame = 2;
    ASSERT_TRUE(pool->AddTemplate(s));
    EXPECT_EQ(pool->CountFree(ball), 0);
    Frames(1);
    EXPECT_EQ(pool->CountFree(ball), 2);
    GameObject* early = pool->Spawn(ball);
    EXPECT_NE(early, nullptr);
    Frames(3);
    EXPECT_EQ(pool->CountFree(ball) + pool->CountSpawned(ball), 5) << "the preload counts what was asked for early";
}

TEST_F(ObjectPoolTest, LooksPoolsUpByNameTemplateAndInstance) {
    ObjectPool* game = MakePool("Game");
    ObjectPool* cash = ObjectPools::Create("Cash");
    cash->AddTemplate(Eager(cube, 1));
    GameObject* inst = cash->Spawn("Cube");
    EXPECT_EQ(ObjectPools::Find("Game"), game);
    EXPECT_EQ(ObjectPools::Find("Nope"), nullptr);
    EXPECT_EQ(ObjectPools::FindByTemplate("Ball"), game);
    EXPECT_EQ(ObjectPools::FindByTemplate(cube), cash);
    EXPECT_EQ(ObjectPools::FindByTemplate("Ghost"), nullptr);
    EXPECT_EQ(ObjectPools::FindByInstance(inst), cash);
    EXPECT_EQ(ObjectPools::FindByInstance(GameObject::Create("stranger")), nullptr);
    EXPECT_EQ(cash->TemplateOf(inst), cube);

    // Names are the lookup key, so one in use is refused, and so is an empty one; both give null,
    // not the existing pool.
    EXPECT_EQ(ObjectPools::Create("Game"), nullptr);
    EXPECT_EQ(ObjectPools::Create(""), nullptr);
    EXPECT_FALSE(game->AddTemplate(Eager(ball, 1))) << "a template is held once";
    EXPECT_FALSE(game->AddTemplate(Eager(nullptr, 1)));
    // The other pool holds this template, but a pool spawns only from its own: the call gives null
    // and logs an error.
    EXPECT_EQ(game->Spawn(cube), nullptr);
    EXPECT_TRUE(Log::Contains("does not hold template Cube", LogLevel::error));
    EXPECT_EQ(game->Despawn(inst), ObjectPool::DespawnResult::notHeld);
}

TEST_F(ObjectPoolTest, PoolOfAnUnloadedSceneGoesWithItsInstances) {
    SceneManager::RegisterScene("Ward", [] { GameObject::Create("ward floor"); });
    Scene ward = SceneManager::LoadScene("Ward", LoadSceneMode::Additive);
    ObjectPool* pool = MakePool("Ward pool", 2, ward);
    ASSERT_EQ(pool->holder()->scene(), ward);

    GameObject* keeper = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    // ObjectRef tests false once its object is destroyed, so these can be checked after the
    // unload, when a raw pointer would dangle.
    ObjectRef<GameObject> outside = pool->Spawn(ball, keeper->transform());  // lives in another scene
    ObjectRef<GameObject> inside = pool->Spawn(ball);                        // a root of the ward
    ObjectRef<GameObject> spare = pool->Spawn(ball);
    pool->Despawn(spare.get());
    // Zeroed here so that only destruction caused by the unload is counted. The expected 3 are the
    // outside, inside and spare balls: two preloaded and one grown.
    g_Hooks.destroy = 0;

    SceneManager::UnloadSceneAsync(ward);
    Frames(1);
    EXPECT_FALSE(inside);
    EXPECT_FALSE(spare) << "free instances go with the holder";
    EXPECT_EQ(ObjectPools::Find("Ward pool"), nullptr);
    Frames(1);
    EXPECT_FALSE(outside) << "instances handed out elsewhere are taken too, not left orphaned";
    EXPECT_EQ(g_Hooks.destroy, 3);
    EXPECT_NE(ObjectPools::Create("Ward pool"), nullptr) << "the name is free again";
}

TEST_F(ObjectPoolTest, PersistentPoolSurvivesAndForgetsInstancesThatDied) {
    SceneManager::RegisterScene("Ward", [] { GameObject::Create("bed"); });
    Scene ward = SceneManager::LoadScene("Ward", LoadSceneMode::Additive);
    ObjectPool* pool = MakePool("Avatar", 1, ward);
    // Must come before the unload: the pool was made in the ward and would otherwise go with it.
    pool->set_dontDestroyOnLoad(true);
    GameObject* bed = ward.GetRootGameObjects().front();
    // Takes the single preloaded ball, so the next spawn has to make a second one. After the
    // unload only that second one is left, free in the holder.
    ObjectRef<GameObject> onBed = pool->Spawn(ball, bed->transform());
    ObjectRef<GameObject> free = pool->Spawn(ball);
    pool->Despawn(free.get());

    SceneManager::UnloadSceneAsync(ward);
    Frames(2);
    ASSERT_EQ(ObjectPools::Find("Avatar"), pool);
    EXPECT_TRUE(free) << "returned instances sit in the persistent holder";
    EXPECT_FALSE(onBed) << "an instance under a scene object dies with it";
    EXPECT_EQ(pool->CountSpawned(ball), 0);
    EXPECT_EQ(pool->Spawn(ball), free.get());
    // The survivor was just handed out and the ball on the bed is dead, so this one has to be
    // newly built; a stale entry for the dead one must not be handed out.
    EXPECT_NE(pool->Spawn(ball), nullptr);
}

TEST_F(ObjectPoolTest, SwitchingPersistenceOffTiesThePoolToAScene) {
    SceneManager::RegisterScene("A", [] { GameObject::Create("a"); });
    SceneManager::RegisterScene("B", [] { GameObject::Create("b"); });
    Scene a = SceneManager::LoadScene("A", LoadSceneMode::Additive);
    Scene b = SceneManager::LoadScene("B", LoadSceneMode::Additive);
    ObjectPool* pool = MakePool("Moving", 1, a);
    pool->set_dontDestroyOnLoad(true);
    SceneManager::UnloadSceneAsync(a);
    Frames(1);
    ASSERT_EQ(ObjectPools::Find("Moving"), pool);
    // Naming the scene moves the holder there at once. From then on the pool shares the fate of b,
    // just as it had outlived a while persistent.
    pool->set_dontDestroyOnLoad(false, b);
    EXPECT_EQ(pool->holder()->scene(), b);
    SceneManager::UnloadSceneAsync(b);
    Frames(1);
    EXPECT_EQ(ObjectPools::Find("Moving"), nullptr);
}

TEST_F(ObjectPoolTest, InstanceDestroyedByItsParentIsForgotten) {
    ObjectPool* pool = MakePool("Game", 1);
    GameObject* parent = GameObject::Create("tray");
    GameObject* a = pool->Spawn(ball, parent->transform());
    // Destroy only marks the tray and what hangs under it until the frame runs, so the ball can
    // still be passed to Despawn on the next line. After the frame that pointer is dead and is not
    // used again.
    GameObject::Destroy(parent);
    EXPECT_EQ(pool->Despawn(a), ObjectPool::DespawnResult::destroyed) << "marked for destruction: not taken back";
    Frames(1);
    EXPECT_EQ(pool->CountSpawned(ball), 0);
    // The only preloaded ball died with the tray, so this spawn builds a new one.
    GameObject* b = pool->Spawn(ball);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());
}

TEST_F(ObjectPoolTest, ProtectedPoolRefusesToBeDestroyed) {
    ObjectPool* pool = MakePool("Guarded", 1);
    ObjectRef<GameObject> out = pool->Spawn(ball);
    pool->set_protectedPool(true);
    EXPECT_FALSE(ObjectPools::DestroyPool(pool));
    EXPECT_EQ(ObjectPools::Find("Guarded"), pool);
    pool->set_protectedPool(false);
    EXPECT_TRUE(ObjectPools::DestroyPool(pool));
    EXPECT_EQ(ObjectPools::Find("Guarded"), nullptr);
    Frames(1);
    EXPECT_FALSE(out);
}

// A hook that returns its own object while being handed out must not confuse the books.
struct ReturnsItself : Behaviour {
    // Static because the prefab's builder has no pool to pass on; a test must set it before the
    // first spawn, as the hook dereferences it.
    static inline ObjectPool* pool = nullptr;
    void OnEnable() override { pool->Despawn(gameObject()); }
};

// Spawn activates the object, its hook calls Despawn on the same pool, and only then does Spawn
// return. The inner return has to win: the caller gets a valid pointer to an object that is
// already inactive, free and back under the holder.
TEST_F(ObjectPoolTest, HooksMayReturnTheirObjectWhileItIsHandedOut) {
    const Prefab* odd = Prefabs::Register("Odd", [](Transform* parent) {
        GameObject* go = GameObject::Create("Odd", parent);
        go->AddComponent<ReturnsItself>();
        return go;
    });
    ObjectPool* pool = ObjectPools::Create("Odd");
    pool->AddTemplate(Eager(odd, 1));
    // Setting this after the eager preload works because preloaded instances are not enabled until
    // they are handed out.
    ReturnsItself::pool = pool;
    GameObject* g = pool->Spawn(odd);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FALSE(pool->IsSpawned(g));
    EXPECT_EQ(pool->CountFree(odd), 1);
    EXPECT_EQ(g->transform()->parent(), pool->holder()->transform());
}

// The high-water mark is the most instances a pool held at once: reuse does not raise it, growth
// does, and it stays known after the pool has gone.
TEST_F(ObjectPoolTest, KeepsEachPoolsHighWaterMarkPastItsEnd) {
    // Marks are kept by pool name outside the pools and outlive them, so earlier ones are dropped
    // first.
    ObjectPools::ResetHighWaterMarks();
    ObjectPool* pool = MakePool("Marks", 2);
    EXPECT_EQ(ObjectPools::HighWaterMarks().at("Marks"), 2) << "the preload counts";
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> out;
        // All four are out together before any is returned, which forces growth from 2 to 4 in the
        // first round. Later rounds reuse those four, so the mark stays at 4 although 12 spawns
        // were made.
        for (int i = 0; i < 4; ++i) out.push_back(pool->Spawn(ball));
        for (GameObject* g : out) pool->Despawn(g);
    }
    EXPECT_EQ(ObjectPools::HighWaterMarks().at("Marks"), 4);
    pool->Spawn(ball);
    EXPECT_EQ(ObjectPools::HighWaterMarks().at("Marks"), 4) << "a free instance was handed out";
    ASSERT_TRUE(ObjectPools::DestroyPool(pool));
    Frames(2);
    EXPECT_EQ(ObjectPools::Find("Marks"), nullptr);
    EXPECT_EQ(ObjectPools::HighWaterMarks().at("Marks"), 4);
    ObjectPools::ResetHighWaterMarks();
    EXPECT_TRUE(ObjectPools::HighWaterMarks().empty());
}

}  // namespace
