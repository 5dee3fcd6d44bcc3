/*
 * Checks how many particles a system holds as time passes, from the opening burst through steady
 * emission to the last one dying. Two tests step time by hand with Simulate for exact arithmetic,
 * and the last lets the engine's frames do it.
 */
#include <algorithm>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::EngineTest {
protected:
    // The system is returned unstarted. The lifetime of 0.25 s is half the duration, so the burst
    // dies while emission still runs.
    ParticleSystem* Make() {
        GameObject* go = GameObject::Create("sparkle");
        go->transform()->set_position({1, 2, 3});
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->duration = 0.5f;
        ps->emissionRate = 20;
        ps->burstCount = 5;
        ps->startLifetime = 0.25f;
        ps->startSpeed = 2;
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstThenRateForTheDurationThenFinishes) {
    ParticleSystem* ps = Make();
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ASSERT_EQ(ps->particleCount(), 5);
    for (const Particle& p : ps->particles()) {
        EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4);
    }
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 7) << "20 per second for 0.1 s";
    EXPECT_NEAR(glm::distance(ps->particles()[0].position, glm::vec3(1, 2, 3)), 0.2f, 1e-4);
    ps->Simulate(0.2f);
    // 0.3 s have passed: 7 held, less the 5 of the burst, plus 0.2 s at 20 per second, makes 6.
    EXPECT_EQ(ps->particleCount(), 6) << "the burst died at 0.25 s; 4 more came";
    ps->Simulate(0.3f);  // past the duration: only 0.2 s of it emits
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "its particles still fly";
    // Longer than a lifetime with nothing new emitted, so the last particles die and playing ends
    // with them.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, StopClearAndHidingTheObject) {
    ParticleSystem* ps = Make();
    // One second is twice the duration; without looping, emission would be over before the checks
    // below.
    ps->loop = true;
    ps->maxParticles = 8;
    ps->Play();
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 8) << "capped";
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 8) << "playing again while playing changes nothing";
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isEmitting()) << "clearing does not stop";
    ps->Simulate(0.1f);
    ps->Stop();
    const int left = ps->particleCount();
    EXPECT_GT(left, 0);
    // Shorter than a lifetime, so none expires, yet long enough for one more particle had emission
    // gone on.
    ps->Simulate(0.05f);
    EXPECT_EQ(ps->particleCount(), left) << "stopped: no new ones, old ones fly on";

    ps->Play();
    // Held by reference, so the same list is searched again after hiding, with no frame run in
    // between.
    const auto& all = ParticleSystem::All();
    EXPECT_NE(std::find(all.begin(), all.end(), ps), all.end());
    ps->gameObject()->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(std::find(all.begin(), all.end(), ps), all.end());
}

TEST_F(ParticleSystemTest, RunsOnTheFrameClock) {
    ParticleSystem* ps = Make();
    // No burst and a lifetime beyond the 0.3 s run leave emission alone to set the count: one
    // particle per 0.05 s frame.
    ps->burstCount = 0;
    ps->startLifetime = 1;
    ps->Play();
    Frames(6, 0.05f);
    EXPECT_EQ(ps->particleCount(), 6) << "0.3 s of 20 per second";
}

}  // namespace
