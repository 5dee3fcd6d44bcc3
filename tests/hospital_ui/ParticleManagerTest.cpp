/*
 * Checks that effects asked of the particle manager play from a pool at the asked place and go
 * back to it afterwards. The fixture registers the templates, then loads a scene holding the pool
 * and the manager, and the tests borrow pointers to both. A test fires an effect through the
 * manager, counts the pool's spawned copies of that template and runs frames to let time pass.
 * Game time and real time are advanced separately where the limit on money sparkles is tested.
 */
#include <string>

#include <glm/glm.hpp>

#include "EngineFixture.h"
#include "framework/PoolContainer.h"
#include "framework/WrenParticle.h"
#include "hospital_ui/ParticleManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/ParticleSystem.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Time.h"

using namespace engine;

namespace {

class ParticleManagerTest : public testing_support::EngineTest {
protected:
    // Templates come first because the scene's builder looks them up by id when the load runs it.
    // A failed ASSERT here makes the test body be skipped, so tests can use `manager` and `pool`
    // without checking them.
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::SetLoadFrames(1);
        ParticleManager::RegisterTemplates();
        SceneManager::RegisterScene("Scene_Game", [] {
            auto* c = GameObject::Create("PoolContainer")->AddComponent<Wren::PoolContainer>();
            c->m_PoolName = "Particle";
            for (const char* id : {ParticleManager::kCastCash, ParticleManager::kMoneyParticle, ParticleManager::kHeal})
                c->m_Items.emplace_back(Prefabs::Find(id), 2);
            GameObject::Create("ParticleManager")->AddComponent<ParticleManager>();
        });
        SceneManager::LoadScene("Scene_Game", LoadSceneMode::Additive);
        Frames(1);
        manager = ParticleManager::GetInstance();
        ASSERT_TRUE(manager);
        pool = ObjectPools::Find("Particle");
        ASSERT_TRUE(pool);
    }
    // Counts copies of one template only, so other effects still playing do not matter.
    int Spawned(const char* id) const { return pool->CountSpawned(pool->FindTemplate(id)); }
    ParticleManager* manager = nullptr;
    ObjectPool* pool = nullptr;
};

TEST_F(ParticleManagerTest, EachEffectPlaysWhereAskedAndGoesBackToThePool) {
    struct Case {
        const char* id;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*fire)(ParticleManager*, const glm::vec3&);
    };
    const Case cases[] = {
        {ParticleManager::kCastCash, [](ParticleManager* m, const glm::vec3& p) { m->CastCash(p); }},
        {ParticleManager::kMoneyParticle, [](ParticleManager* m, const glm::vec3& p) { m->GetCash(p); }},
        {ParticleManager::kHeal, [](ParticleManager* m, const glm::vec3& p) { m->Heal(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const glm::vec3 at{4, 1, -2};
        c.fire(manager, at);
        ASSERT_EQ(Spawned(c.id), 1);
        // A spawned copy goes by its template's id, so it can be found by name.
        GameObject* fx = GameObject::Find(c.id);
        ASSERT_TRUE(fx);
        EXPECT_EQ(fx->transform()->parent(), nullptr);
        EXPECT_EQ(fx->transform()->position(), at);
        auto* player = fx->GetComponent<WrenParticle>();
        ASSERT_TRUE(player);
        ASSERT_FALSE(player->particleSystems().empty());
        Frames(1);
        // Summed over all the effect's systems, since one of them alone may have nothing alive
        // after a single frame.
        int live = 0;
        for (const auto& ps : player->particleSystems()) live += ps->particleCount();
        EXPECT_GT(live, 0);
        // Gone again after its play time (none is longer than two seconds).
        Frames(121);
        EXPECT_EQ(Spawned(c.id), 0);
        EXPECT_FALSE(fx->activeSelf());
    }
}

// Engine::Frame takes the game step first and the real step second. After 0.05 s of real time a
// sparkle is still refused though 0.2 s of game time has passed; at 0.05 + 0.051 = 0.101 s it is
// let through.
TEST_F(ParticleManagerTest, MoneySparklesAreThrottledByRealTime) {
    const glm::vec3 at{0, 0, 0};
    manager->GetCash(at);
    manager->GetCash(at);  // same moment: dropped
    EXPECT_EQ(Spawned(ParticleManager::kMoneyParticle), 1);
    // Game time runs ahead of real time: only real time counts.
    Engine::Frame(0.2f, 0.05);
    manager->GetCash(at);
    EXPECT_EQ(Spawned(ParticleManager::kMoneyParticle), 1);
    Engine::Frame(0.0f, 0.051);
    manager->GetCash(at);
    EXPECT_EQ(Spawned(ParticleManager::kMoneyParticle), 2);
    // Paused game time does not hold sparkles back either.
    Time::set_timeScale(0);
    Engine::Frame(0.0f, 0.11);
    manager->GetCash(at);
    // Little game time has passed, so the earlier two are still up and the count adds up to 3.
    EXPECT_EQ(Spawned(ParticleManager::kMoneyParticle), 3);
    Time::set_timeScale(1);
}

// Heal has no such time limit: two calls in the same moment both show.
TEST_F(ParticleManagerTest, TwoEffectsAtOnceEachGetTheirOwnObject) {
    manager->Heal({1, 0, 0});
    manager->Heal({2, 0, 0});
    EXPECT_EQ(Spawned(ParticleManager::kHeal), 2);
}

TEST_F(ParticleManagerTest, AnUnknownEffectOrPoolIsLoggedNotFatal) {
    manager->Show("Fireworks", {0, 0, 0});
    EXPECT_TRUE(Log::Contains("Fireworks", LogLevel::error));
    manager->m_PoolID = "NoSuchPool";  // falls back to the pool that holds the template
    manager->CastCash({0, 0, 0});
    EXPECT_EQ(Spawned(ParticleManager::kCastCash), 1);
}

}  // namespace
