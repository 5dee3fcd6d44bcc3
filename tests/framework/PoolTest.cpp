/*
 * Checks the pool front and the pooled particle effects from declaration to return. Scenes declare
 * pools through container components, Pool::Spawn hands out objects by id or template, and
 * Pool::Remove puts them back. The fixture registers the templates first, since loading a scene
 * builds containers that refer to them. Pools, the log and the counter for unnamed pools are
 * static, so tests that go through several rounds reset what the next round relies on. The effect
 * tests build on the same fixture and follow one object through play, timed return and reuse.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "framework/Pool.h"
#include "framework/PoolContainer.h"
#include "framework/WrenParticle.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/ParticleSystem.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Time.h"

using namespace engine;
using Wren::PoolContainer;
using Wren::PoolDetail;

namespace {

// Carries a value that the pool knows nothing about, to show what survives a return and a new
// spawn.
struct Bill : Behaviour {
    int value = 0;
};

class PoolFront : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter is static and gives unnamed pools their names, so tests that expect "0" and
        // "1" need it to start from zero.
        Pool::idTempIndex = 0;
        SceneManager::SetLoadFrames(1);
        money = Prefabs::Register("ModelMoney", [](Transform* parent) {
            GameObject* go = GameObject::Create("ModelMoney", parent);
            go->AddComponent<Bill>();
            return go;
        });
        npc = Prefabs::Register("Npc", [](Transform* parent) { return GameObject::Create("Npc", parent); });
        bucket = Prefabs::Register("Bucket", [](Transform* parent) { return GameObject::Create("Bucket", parent); });
    }
    // A scene holding pool containers, as the game's scenes declare their pools.
    struct Decl {
        std::string name;
        bool keep;
        std::vector<PoolDetail> items;
    };
    // Registers a scene that builds one container for each declaration, then loads it alongside
    // whatever is already loaded. The declarations are captured by value because the builder stays
    // registered after this call returns.
    static Scene LoadWith(const std::string& scene, std::vector<Decl> decls) {
        SceneManager::RegisterScene(scene, [decls] {
            for (const Decl& d : decls) {
                auto* c = GameObject::Create("PoolContainer")->AddComponent<PoolContainer>();
                // The fields are filled in after AddComponent has returned, so the container
                // cannot declare its pool from them any earlier than that.
                c->m_PoolName = d.name;
                c->dontDestroyOnLoad = d.keep;
                c->m_Items = d.items;
            }
        });
        return SceneManager::LoadScene(scene, LoadSceneMode::Additive);
    }
    void StandardPools() {
        LoadWith("Scene_Game", {{"Cash", false, {PoolDetail(money, 3)}}, {"Avatar", false, {PoolDetail(npc, 2)}}});
    }
    const Prefab* money = nullptr;
    const Prefab* npc = nullptr;
    const Prefab* bucket = nullptr;
};

// The pool name is a hint and the id decides: when the named pool is missing or lacks the
// template, another pool that has it is used.
TEST_F(PoolFront, SpawnByIdFindsThePool) {
    StandardPools();
    const struct {
        const char* id;
        const char* pool;
        const char* expectedPool;  // nullptr: nothing spawned
        const char* log;
    } cases[] = {
        {"ModelMoney", "Cash", "Cash", nullptr},
        {"ModelMoney", "", "Cash", nullptr},            // found by the template
        {"ModelMoney", "Missing", "Cash", nullptr},     // no pool of that name: found by the template
        {"Npc", "Cash", "Avatar", nullptr},             // the named pool lacks it: found by the template
        {"", "Cash", nullptr, "ID为空，无法生成缓冲池对象"},
        {"Ghost", "Cash", nullptr, "缓冲池:Cash，缓冲item:Ghost,不存在!"},
        {"Ghost", "", nullptr, "缓冲池:，缓冲item:Ghost,不存在!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " from " + c.pool);
        // Emptied for each case, as a successful spawn must log nothing at all, even when it had
        // to fall back to another pool.
        Log::ClearCapture();
        GameObject* go = Pool::Spawn(c.id, c.pool, nullptr);
        if (!c.expectedPool) {
            EXPECT_EQ(go, nullptr);
            EXPECT_TRUE(Log::Contains(c.log, LogLevel::error));
            continue;
        }
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->activeInHierarchy());
        EXPECT_EQ(go->name(), c.id);
        // Asks which pool really owns the object, since a pool name that was passed in may not be
        // the one that served it.
        EXPECT_EQ(ObjectPools::FindByInstance(go), ObjectPools::Find(c.expectedPool));
        EXPECT_TRUE(Log::Captured().empty());
    }
}

TEST_F(PoolFront, SpawnByTemplateFindsThePool) {
    StandardPools();
    GameObject* go = Pool::Spawn(money, "Missing");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(ObjectPools::FindByInstance(go), ObjectPools::Find("Cash"));
    // A bare null would not say which overload is meant, the id or the template, so the type is
    // spelled out.
    EXPECT_EQ(Pool::Spawn(static_cast<const Prefab*>(nullptr), "Cash"), nullptr);
    EXPECT_TRUE(Log::Contains("模板为空", LogLevel::error));
    // A registered template that no pool holds is refused with an error. Spawning does not create
    // a pool for it.
    EXPECT_EQ(Pool::Spawn(bucket, "Cash"), nullptr);
    EXPECT_TRUE(Log::Contains("缓冲池:Cash，缓冲item:Bucket,不存在!", LogLevel::error));
}

TEST_F(PoolFront, PoseIsWorldPositionAndEulerDegrees) {
    StandardPools();
    GameObject* stack = GameObject::Create("stack");
    // The parent is moved and turned on purpose: if the pose were taken as local, position and
    // angle would come out shifted by 5 and by 45 degrees.
    stack->transform()->set_position({5, 0, 0});
    stack->transform()->set_eulerAngles({0, 45, 0});
    GameObject* a = Pool::Spawn("ModelMoney", "Cash", glm::vec3(1, 2, 3), glm::vec3(0, 90, 0), stack->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), stack->transform());
    EXPECT_NEAR(glm::distance(a->transform()->position(), glm::vec3(1, 2, 3)), 0, 1e-4);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 1e-3);
    GameObject* b = Pool::Spawn(money, "Cash", glm::vec3(0, 1, 0), glm::vec3(30, 0, 0));
    EXPECT_NEAR(b->transform()->eulerAngles().x, 30, 1e-3);
    // The overload with only a parent puts the object at local zero, which is the parent's x of 5
    // in the world.
    GameObject* c = Pool::Spawn("ModelMoney", "Cash", stack->transform());
    EXPECT_EQ(c->transform()->localPosition(), glm::vec3(0.0f)) << "no pose: on the parent";
    EXPECT_NEAR(c->transform()->position().x, 5, 1e-5);
}

TEST_F(PoolFront, ReturnedObjectsComeBackAndMustBeReinitialised) {
    StandardPools();
    GameObject* a = Pool::Spawn("ModelMoney", "Cash");
    a->GetComponent<Bill>()->value = 50;
    std::vector<GameObject*> more;
    // With the first one still out, this makes five in use against a preload of three, so the pool
    // has to grow.
    for (int i = 0; i < 4; ++i) more.push_back(Pool::Spawn("ModelMoney", "Cash"));  // past the preload of 3
    for (GameObject* g : more) EXPECT_NE(g, nullptr);
    Pool::Remove(a);
    EXPECT_FALSE(a->activeSelf());
    // The other four are still out, so the object just returned is the one to come back.
    GameObject* again = Pool::Spawn("ModelMoney", "Cash");
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->GetComponent<Bill>()->value, 50) << "the pool does not reset what its users set";

    // Remove also takes a transform or any component and returns the object it sits on.
    Pool::Remove(again->transform());
    Pool::Remove(more[0]->GetComponent<Bill>());
    EXPECT_FALSE(again->activeSelf());
    EXPECT_FALSE(more[0]->activeSelf());
    Log::ClearCapture();
    Pool::Remove(again);
    EXPECT_TRUE(Log::Contains("已经回收过了", LogLevel::warning)) << "a double return is a caller's slip";
}

TEST_F(PoolFront, RemoveOfWhatNoPoolHolds) {
    StandardPools();
    Pool::Remove(static_cast<GameObject*>(nullptr));
    EXPECT_TRUE(Log::Contains("回收的缓冲池对象为空", LogLevel::error));
    // An object that no pool owns is still switched off, though an error is logged.
    GameObject* stray = GameObject::Create("stray");
    Pool::Remove(stray);
    EXPECT_TRUE(Log::Contains("对象:stray不属于任何缓冲池，已隐藏", LogLevel::error));
    EXPECT_FALSE(stray->activeSelf()) << "hidden as the caller meant";
}

TEST_F(PoolFront, RemoveAllAndClear) {
    StandardPools();
    std::vector<GameObject*> bills, npcs;
    for (int i = 0; i < 3; ++i) bills.push_back(Pool::Spawn("ModelMoney", "Cash"));
    for (int i = 0; i < 2; ++i) npcs.push_back(Pool::Spawn("Npc", "Avatar"));
    // An empty id is reported as an error and returns nothing. The calls that follow differ in
    // what they name: RemoveAll takes an id, Clear takes a pool.
    Pool::RemoveAll("");
    EXPECT_TRUE(Log::Contains("回收的缓冲池对象为空", LogLevel::error));
    Pool::RemoveAll("ModelMoney");
    for (GameObject* g : bills) EXPECT_FALSE(g->activeSelf());
    for (GameObject* g : npcs) EXPECT_TRUE(g->activeSelf());
    // An unknown pool name must leave all other pools as they are.
    Pool::Clear("Nope");
    for (GameObject* g : npcs) EXPECT_TRUE(g->activeSelf());
    Pool::Clear("Avatar");
    for (GameObject* g : npcs) EXPECT_FALSE(g->activeSelf());
}

TEST_F(PoolFront, ContainersDeclarePoolsAndGo) {
    // The two unnamed containers get "0" and "1" in the order they were built. The third declares
    // no templates, so it makes no pool and the counter stops at 2.
    Scene s = LoadWith("Scene_Game", {{"", false, {PoolDetail(money, 1)}},
                                      {"", false, {PoolDetail(npc, 1)}},
                                      {"Empty", false, {}}});
    EXPECT_NE(ObjectPools::Find("0"), nullptr);
    EXPECT_TRUE(ObjectPools::Find("0")->HasTemplate(money));
    EXPECT_TRUE(ObjectPools::Find("1")->HasTemplate(npc));
    EXPECT_EQ(ObjectPools::Find("Empty"), nullptr) << "a container without templates declares nothing";
    EXPECT_EQ(Pool::idTempIndex, 2);
    EXPECT_TRUE(ObjectPools::Find("0")->protectedPool());
    // Containers are only needed to declare their pools. One frame later none of them is left
    // among the scene's roots, while the pools remain.
    Frames(1);
    for (GameObject* r : s.GetRootGameObjects()) EXPECT_NE(r->name(), "PoolContainer");
}

TEST_F(PoolFront, ContainersOfOneNameMergeAndTheLastDecidesPersistence) {
    // Both orders are tried, because a rule such as "any container that asks to keep the pool
    // wins" would agree with one of them by chance.
    const struct {
        bool first, second;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("first ") + (c.first ? "kept" : "not kept"));
        const std::string scene = c.first ? "Ward_kept_first" : "Ward_lost_first";
        Scene s = LoadWith(scene, {{"Game", c.first, {PoolDetail(money, 1), PoolDetail(npc, 1)}},
                                   {"Game", c.second, {PoolDetail(bucket, 1)}}});
        ObjectPool* pool = ObjectPools::Find("Game");
        ASSERT_NE(pool, nullptr);
        // Templates are joined in container order: money and npc from the first, bucket from the
        // second.
        EXPECT_EQ(pool->templates(), (std::vector<const Prefab*>{money, npc, bucket}));
        EXPECT_EQ(pool->dontDestroyOnLoad(), c.second);
        // Two containers made one pool, so the counter went up once, although this pool has a name
        // of its own.
        EXPECT_EQ(Pool::idTempIndex, 1);
        SceneManager::UnloadSceneAsync(s);
        // Unloading is not immediate, so frames have to pass before the pool can be looked for.
        Frames(2);
        EXPECT_EQ(ObjectPools::Find("Game") != nullptr, c.second);
        if (ObjectPool* p = ObjectPools::Find("Game")) {
            EXPECT_NE(Pool::Spawn("Bucket", "Game"), nullptr);
            // Pools from containers are protected, so the protection is lifted before this one is
            // destroyed. Left in place, it would still be called "Game" when the next round
            // declares its own.
            p->set_protectedPool(false);
            ObjectPools::DestroyPool(p);
        }
        Pool::idTempIndex = 0;
        Frames(1);
    }
}

TEST_F(PoolFront, PoolsOfAnUnloadedSceneAreGoneForTheFront) {
    Scene s = LoadWith("Scene_Dentist", {{"Gone", false, {PoolDetail(npc, 1)}}, {"Keep", true, {PoolDetail(money, 1)}}});
    ObjectRef<GameObject> kept = Pool::Spawn("ModelMoney", "Keep");
    // Returned before the unload, so it waits in a pool that outlives the scene. The last check
    // expects this very object back.
    Pool::Remove(kept.get());
    SceneManager::UnloadSceneAsync(s);
    Frames(2);
    EXPECT_EQ(Pool::Spawn("Npc", "Gone"), nullptr);
    EXPECT_TRUE(Log::Contains("缓冲池:Gone，缓冲item:Npc,不存在!", LogLevel::error));
    EXPECT_EQ(Pool::Spawn("ModelMoney", "Keep"), kept.get());
}

// ---------------------------------------------------------------- pooled particle effects

class PooledEffect : public PoolFront {
protected:
    void SetUp() override {
        PoolFront::SetUp();
        spark = Prefabs::Register("Spark", [](Transform* parent) {
            GameObject* go = GameObject::Create("Spark", parent);
            go->AddComponent<WrenParticle>();
            go->AddComponent<ParticleSystem>()->burstCount = 3;
            GameObject* trail = GameObject::Create("trail", go->transform());
            trail->AddComponent<ParticleSystem>()->burstCount = 2;
            // The child is inactive so that the tests can tell whether the effect also collects
            // systems on hidden objects.
            trail->SetActive(false);  // collected all the same
            return go;
        });
        LoadWith("Scene_Game", {{"Particle", false, {PoolDetail(spark, 2)}}});
    }
    const Prefab* spark = nullptr;
};

TEST_F(PooledEffect, ShowPlaysEverySystemAndResetsThePose) {
    GameObject* go = Pool::Spawn("Spark", "Particle");
    // Turns and enlarges the object the way an earlier user might have left it, for Show to undo.
    go->transform()->set_localEulerAngles({0, 30, 0});
    go->transform()->set_localScale({2, 2, 2});
    auto* fx = go->GetComponent<WrenParticle>();
    fx->Show(0);
    // One system sits on the root and one on the inactive child, so two means the hidden one was
    // found.
    ASSERT_EQ(fx->particleSystems().size(), 2u);
    for (const auto& ps : fx->particleSystems()) EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_NEAR(glm::length(go->transform()->localEulerAngles()), 0, 1e-4);
}

TEST_F(PooledEffect, ShowZeroStaysOutUntilRemoved) {
    GameObject* go = Pool::Spawn("Spark", "Particle");
    auto* fx = go->GetComponent<WrenParticle>();
    fx->Show(0);
    // Five seconds at 60 frames a second, well past the default time of one second, so a timer
    // started by Show(0) would have run out.
    Frames(300);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(ObjectPools::Find("Particle")->IsSpawned(go));
    // The effect returns its own object to the pool, and its systems must hold no particles when
    // it is next handed out.
    fx->Remove();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(ObjectPools::Find("Particle")->IsSpawned(go));
    for (const auto& ps : fx->particleSystems()) EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(PooledEffect, ShowReturnsToThePoolAfterItsTime) {
    const struct {
        // For the default case this is the time expected from Show() without an argument, not a
        // value passed to it.
        float removeTime;
        bool useDefault;
    } cases[] = {{0.5f, false}, {1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removeTime);
        GameObject* go = Pool::Spawn("Spark", "Particle");
        auto* fx = go->GetComponent<WrenParticle>();
        const float start = Time::time();
        if (c.useDefault) fx->Show();
        else fx->Show(c.removeTime);
        // The limit of 200 frames is over three seconds, enough for both cases, and ends the wait
        // if the object never goes back.
        FramesUntil([&] { return !go->activeSelf(); }, 200);
        // Time moves in whole frames, so the return may miss the exact moment. One and a half
        // frames, 0.025 seconds, are allowed.
        EXPECT_NEAR(Time::time() - start, c.removeTime, 1.5f / 60.0f);
        EXPECT_FALSE(ObjectPools::Find("Particle")->IsSpawned(go));
    }
}

TEST_F(PooledEffect, EarlyReturnEndsTheTimer) {
    GameObject* go = Pool::Spawn("Spark", "Particle");
    go->GetComponent<WrenParticle>()->Show(0.5f);
    // Goes back at once, while the 0.5 second timer of the first play is still pending.
    Pool::Remove(go);
    GameObject* again = Pool::Spawn("Spark", "Particle");
    ASSERT_EQ(again, go);
    again->GetComponent<WrenParticle>()->Show(0);
    // One second of frames, twice the first play's 0.5. Had that timer lived on, it would have
    // taken the object back by now, since Show(0) itself sets no end.
    Frames(60);
    EXPECT_TRUE(again->activeSelf()) << "the earlier play's timer must not take the new play back";
}

}  // namespace
