#include "platform/Animator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Transform.h"

using engine::AnimatedProperty;
using engine::Animator;
using engine::AnimatorChannel;
using engine::AnimatorState;
using engine::AnimatorTransition;
using engine::GameObject;

namespace {

class AnimatorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("Figure");
        arm = GameObject::Create("Arm", root->transform());
        arm->transform()->set_localPosition({0.3f, 1.0f, 0.0f});
        animator = root->AddComponent<Animator>();
    }

    AnimatorState Bob(const char* name, float length, float amplitude, bool loop = true) {
        AnimatorState s;
        s.name = name;
        s.length = length;
        s.loop = loop;
        AnimatorChannel c;
        c.target = arm;
        c.property = AnimatedProperty::localPosition;
        c.amplitude = {0.0f, amplitude, 0.0f};
        s.channels.push_back(c);
        return s;
    }

    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggersLeadToTheirStatesOnceAndAreUsedUp) {
    animator->AddState(Bob("idle", 2.0f, 0.0f));
    animator->AddState(Bob("walk", 1.0f, 0.1f));
    animator->AddTriggerForEveryState();
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "idle");  // the first state is the default

    animator->SetTrigger("walk");
    EXPECT_EQ(animator->currentStateName(), "idle");  // shows at the next update
    animator->Step(0.0f);
    EXPECT_EQ(animator->currentStateName(), "walk");
    EXPECT_FALSE(animator->IsTriggerSet("walk"));

    // A trigger for the state it is in does not restart it.
    animator->Step(0.5f);
    animator->SetTrigger("walk");
    animator->Step(0.0f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, NormalizedTimeCountsLoopsAndHoldsAtTheEndOfAOneShotThatGoesOn) {
    animator->AddState(Bob("idle", 2.0f, 0.0f));
    AnimatorState once = Bob("wave", 0.5f, 0.0f, /*loop=*/false);
    animator->AddState(once);
    animator->Play("idle");
    animator->Step(3.0f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.5f);

    animator->Play("wave");
    animator->Step(0.75f);
    EXPECT_EQ(animator->currentStateName(), "wave");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);

    once.next = "idle";
    animator->AddState(once);
    animator->Play("wave");
    animator->Step(0.6f);
    EXPECT_EQ(animator->currentStateName(), "idle");
}

TEST_F(AnimatorTest, ChannelsMoveTheTargetAroundItsRestAndLeavingAStateRestoresIt) {
    animator->AddState(Bob("idle", 1.0f, 0.0f));
    animator->AddState(Bob("walk", 1.0f, 0.2f));
    AnimatorState lie;
    lie.name = "laydown";
    AnimatorChannel pose;
    pose.target = arm;
    pose.property = AnimatedProperty::localEulerAngles;
    pose.offset = {-90.0f, 0.0f, 0.0f};
    lie.channels.push_back(pose);
    animator->AddState(lie);

    animator->Play("walk");
    animator->Step(0.25f);  // a quarter wave: the top of the bob
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.2f, 1e-5f);
    animator->Step(0.5f);
    EXPECT_NEAR(arm->transform()->localPosition().y, 0.8f, 1e-5f);

    animator->Play("laydown");
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 1e-5f);  // walk's bob undone
    const glm::vec3 forward = arm->transform()->localRotation() * glm::vec3(0, -1, 0);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);  // a hanging arm now points forward

    animator->Play("idle");
    EXPECT_NEAR(engine::Angle(arm->transform()->localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, BoolTransitionsAndAlpha) {
    animator->AddState(Bob("idle", 1.0f, 0.0f));
    AnimatorState fade;
    fade.name = "fade";
    AnimatorChannel a;
    a.target = arm;
    a.property = AnimatedProperty::alpha;
    a.offset = {-0.5f, 0.0f, 0.0f};
    fade.channels.push_back(a);
    animator->AddState(fade);
    auto* mesh = arm->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, glm::vec4(1, 1, 1, 0.8f));
    AnimatorTransition t;
    t.from = "idle";
    t.to = "fade";
    t.boolName = "hidden";
    animator->AddTransition(t);

    animator->Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "idle");
    animator->SetBool("hidden", true);
    animator->Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "fade");
    EXPECT_NEAR(mesh->color.a, 0.3f, 1e-6f);
    animator->Play("idle");
    EXPECT_NEAR(mesh->color.a, 0.8f, 1e-6f);
}

TEST_F(AnimatorTest, UnknownNamesChangeNothingAndReenablingStartsOver) {
    animator->AddState(Bob("idle", 1.0f, 0.0f));
    animator->AddState(Bob("walk", 1.0f, 0.2f));
    Frames(1);
    animator->Play("dance");
    EXPECT_EQ(animator->currentStateName(), "idle");
    EXPECT_TRUE(engine::Log::Contains("dance", engine::LogLevel::warning));

    animator->Play("walk");
    animator->Step(0.25f);
    root->SetActive(false);
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 1e-5f);
    root->SetActive(true);
    EXPECT_EQ(animator->currentStateName(), "idle");
}

// Names are resolved when the state machine changes, not every step: a transition or state added
// while playing, a state replaced while it plays, and a target that goes away must all still be
// seen at the next step.
TEST_F(AnimatorTest, StatesAndTransitionsAddedWhilePlayingTakeEffect) {
    animator->AddState(Bob("idle", 1.0f, 0.0f));
    animator->Step(0.1f);
    // A transition to a state that does not exist yet is taken once the state is there.
    AnimatorTransition t;
    t.from = "idle";
    t.to = "run";
    t.trigger = "go";
    animator->AddTransition(t);
    animator->SetTrigger("go");
    animator->Step(0.0f);
    EXPECT_EQ(animator->currentStateName(), "idle");
    EXPECT_TRUE(animator->IsTriggerSet("go")) << "kept until a transition takes it";
    animator->AddState(Bob("run", 1.0f, 0.1f));
    animator->Step(0.25f);
    EXPECT_EQ(animator->currentStateName(), "run");
    EXPECT_FALSE(animator->IsTriggerSet("go"));
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.1f, 1e-5f);
    // Replaced while it plays: the new channels move the target, from the same rest.
    animator->AddState(Bob("run", 1.0f, 0.3f));
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.3f, 1e-5f);
    // A one-shot's next state named after the one-shot was added.
    AnimatorState once = Bob("once", 0.5f, 0.0f, false);
    once.next = "later";
    animator->AddState(once);
    animator->Play("once");
    animator->AddState(Bob("later", 1.0f, 0.0f));
    animator->Step(0.6f);
    EXPECT_EQ(animator->currentStateName(), "later");
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 1e-5f);
    // A bool set before any transition used it.
    animator->SetBool("tired", true);
    AnimatorTransition b;
    b.to = "idle";
    b.boolName = "tired";
    animator->AddTransition(b);
    animator->Step(0.0f);
    EXPECT_EQ(animator->currentStateName(), "idle");
    // The target goes: stepping goes on without touching it.
    animator->Play("run");
    GameObject::DestroyImmediate(arm);
    arm = nullptr;
    animator->Step(0.1f);
    animator->Play("idle");
    EXPECT_EQ(animator->currentStateName(), "idle");
}

// A channel moves its target to rest + offset + amplitude * sin(2 pi (cycles * t + phase)), to the
// bit, whether it has an amplitude or holds a pose; zeros of either sign in the rest, the offset
// and the wave included (the sign of a zero angle shows in the rotation it gives).
TEST_F(AnimatorTest, EveryChannelLandsOnItsFormulaToTheBit) {
    const struct {
        const char* what;
        glm::vec3 rest, offset, amplitude;
        float cycles, phase;
    } cases[] = {
        {"a bob", {0.3f, 1.0f, 0.0f}, {}, {0.0f, 0.04f, 0.0f}, 2.0f, 0.25f},
        {"a held pose", {0.3f, 1.0f, 0.0f}, {-90.0f, 0.5f, 1e-30f}, {}, 1.0f, 0.0f},
        {"no offset, no amplitude", {0.0f, -0.0f, 2.0f}, {}, {}, 1.0f, 0.5f},
        {"an offset of -0", {0.0f, -0.0f, 2.0f}, {-0.0f, -0.0f, 0.0f}, {}, 1.0f, 0.5f},
        {"an amplitude of -0", {-0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, 0.0f}, {-0.0f, 0.0f, -0.0f}, 1.0f, 0.0f},
        {"a rest of -0 under a swing", {-0.0f, -0.0f, -0.0f}, {}, {0.0f, 26.0f, 0.0f}, 1.0f, 0.5f},
    };
    const float times[] = {0.0f, 0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 0.999f};
    for (const auto& c : cases) {
        GameObject* figure = GameObject::Create("Figure");
        GameObject* joint = GameObject::Create("Joint", figure->transform());
        joint->transform()->set_localPosition(c.rest);
        Animator* a = figure->AddComponent<Animator>();
        AnimatorState s;
        s.name = "s";
        s.length = 1.0f;
        AnimatorChannel ch;
        ch.target = joint;
        ch.property = AnimatedProperty::localPosition;
        ch.offset = c.offset;
        ch.amplitude = c.amplitude;
        ch.cycles = c.cycles;
        ch.phase = c.phase;
        s.channels.push_back(ch);
        a->AddState(s);
        for (float t : times) {
            a->Play("s", t);
            a->Step(0.0f);
            const float n = a->normalizedTime();
            const float wave = std::sin(6.28318530717958647692f * (c.cycles * n + c.phase));
            const glm::vec3 want = c.rest + (c.offset + c.amplitude * wave);
            const glm::vec3 got = joint->transform()->localPosition();
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
                << c.what << " at " << t << ": (" << got.x << ", " << got.y << ", " << got.z << ") for (" << want.x
                << ", " << want.y << ", " << want.z << ")";
        }
        GameObject::DestroyImmediate(figure);
    }
}

// Two rigs, the same in every way, driven through the same steps: one writes its joints on every
// step, the other only when a picture is drawn. Whenever a picture is drawn the two must be equal
// to the bit, and between pictures the second must leave its joints alone.
class PictureOnlyAnimatorTest : public testing_support::EngineTest {
protected:
    struct Rig {
        GameObject* root = nullptr;
        std::vector<engine::Transform*> joints;
        engine::MeshRenderer* mesh = nullptr;
        Animator* animator = nullptr;
    };

    static AnimatorChannel Channel(GameObject* target, AnimatedProperty p, glm::vec3 offset, glm::vec3 amplitude,
                                   float cycles = 1.0f, float phase = 0.0f) {
        return AnimatorChannel::Wave(target, p, offset, amplitude, cycles, phase);
    }

    static Rig Build(bool pictureOnly) {
        Rig r;
        r.root = GameObject::Create("Figure");
        GameObject* body = GameObject::Create("Body", r.root->transform());
        body->transform()->set_localPosition({0.0f, 0.9f, 0.0f});
        GameObject* arm = GameObject::Create("Arm", body->transform());
        arm->transform()->set_localPosition({0.3f, 0.6f, 0.0f});
        arm->transform()->set_localEulerAngles({0.0f, 0.0f, 5.0f});  // a rest that is not zero
        GameObject* leg = GameObject::Create("Leg", body->transform());
        r.joints = {body->transform(), arm->transform(), leg->transform()};
        r.mesh = arm->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, glm::vec4(1, 1, 1, 0.9f));
        r.animator = r.root->AddComponent<Animator>();
        r.animator->set_pictureOnly(pictureOnly);
        using P = AnimatedProperty;
        auto state = [](const char* name, float length, bool loop, std::vector<AnimatorChannel> channels) {
            AnimatorState s;
            s.name = name;
            s.length = length;
            s.loop = loop;
            s.channels = std::move(channels);
            return s;
        };
        r.animator->AddState(state("idle", 2.4f, true,
                                   {Channel(body, P::localPosition, {}, {0, 0.015f, 0}),
                                    Channel(arm, P::localEulerAngles, {}, {3, 0, 2}, 1.0f, 0.5f)}));
        r.animator->AddState(state("walk", 0.7f, true,
                                   {Channel(leg, P::localEulerAngles, {}, {32, 0, 0}),
                                    Channel(arm, P::localEulerAngles, {}, {26, 0, 0}, 1.0f, 0.5f),
                                    Channel(body, P::localPosition, {}, {0, 0.04f, 0}, 2.0f, 0.25f)}));
        r.animator->AddState(state("fade", 1.0f, true,
                                   {Channel(arm, P::alpha, {-0.5f, 0, 0}, {0.2f, 0, 0}),
                                    Channel(leg, P::localScale, {0.1f, 0, 0}, {0, 0.2f, 0})}));
        AnimatorState wave = state("wave", 0.5f, false, {Channel(arm, P::localEulerAngles, {-150, 0, 12}, {8, 0, 0})});
        wave.next = "idle";
        r.animator->AddState(wave);
        r.animator->AddTriggerForEveryState();
        AnimatorTransition tired;
        tired.from = "walk";
        tired.to = "fade";
        tired.boolName = "tired";
        r.animator->AddTransition(tired);
        return r;
    }

    // What the picture shows of a rig: every joint's local placement and the mesh's alpha, as bits.
    static std::vector<float> Picture(const Rig& r) {
        std::vector<float> out;
        for (const engine::Transform* t : r.joints) {
            const glm::vec3 p = t->localPosition(), s = t->localScale();
            const glm::quat q = t->localRotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z});
        }
        out.push_back(r.mesh->color.a);
        return out;
    }

    static std::vector<std::uint64_t> Versions(const Rig& r) {
        std::vector<std::uint64_t> out;
        for (const engine::Transform* t : r.joints) out.push_back(t->version());
        return out;
    }

    static void ExpectSameBits(const std::vector<float>& a, const std::vector<float>& b, int step) {
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "at step " << step;
    }
};

TEST_F(PictureOnlyAnimatorTest, APictureShowsExactlyWhatWritingEveryStepLeaves) {
    Rig every = Build(false);
    Rig picture = Build(true);
    std::mt19937 rng(11);
    const char* triggers[] = {"idle", "walk", "fade", "wave"};
    for (int step = 0; step < 3000; ++step) {
        const unsigned what = rng() % 100;
        const float dt = static_cast<float>(rng() % 50) / 1000.0f;
        const char* trigger = triggers[rng() % 4];
        const bool flag = rng() % 2 == 0;
        for (Rig* r : {&every, &picture}) {
            Animator* a = r->animator;
            if (what < 8) a->SetTrigger(trigger);
            else if (what < 11) a->Play(trigger, 0.3f);
            else if (what < 14) a->SetBool("tired", flag);
            else if (what < 15) r->root->SetActive(!r->root->activeSelf());
            else if (what < 16) a->set_enabled(!a->enabled());
            a->Step(dt);
        }
        ASSERT_EQ(every.animator->currentStateName(), picture.animator->currentStateName()) << step;
        ASSERT_EQ(every.animator->stateTime(), picture.animator->stateTime()) << step;
        // A picture now and then, as a window draws or a slow one skips.
        if (rng() % 3 == 0) {
            Animator::PoseForPicture();
            ExpectSameBits(Picture(every), Picture(picture), step);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST_F(PictureOnlyAnimatorTest, WithoutAPictureTheJointsAreNeverWritten) {
    Rig r = Build(true);
    const std::vector<std::uint64_t> before = Versions(r);
    const std::vector<float> rest = Picture(r);
    const char* states[] = {"walk", "fade", "wave", "idle"};
    for (int i = 0; i < 40; ++i) {
        r.animator->SetTrigger(states[i % 4]);
        Frames(3);
        EXPECT_EQ(Animator::posesOwed(), 1u);
    }
    EXPECT_EQ(Versions(r), before);
    ExpectSameBits(Picture(r), rest, 0);
    EXPECT_GT(r.animator->stateChanges(), 30u) << "the states went on all the same";

    // Drawn once, then hidden: the pose goes back to rest and nothing is owed any more.
    r.animator->Play("walk", 0.25f);
    Animator::PoseForPicture();
    EXPECT_EQ(Animator::posesOwed(), 0u);
    EXPECT_NE(Versions(r), before);
    r.root->SetActive(false);
    {
        // Back at rest (a rest kept as angles comes back to within rounding of where it was).
        const std::vector<float> back = Picture(r);
        for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], rest[i], 1e-6f) << i;
    }
    Frames(2);
    EXPECT_EQ(Animator::posesOwed(), 0u);

    // Switched to writing at once, a pose still owed is written there and then.
    r.root->SetActive(true);
    r.animator->Play("walk", 0.25f);
    r.animator->set_pictureOnly(false);
    EXPECT_EQ(Animator::posesOwed(), 0u);
    EXPECT_NE(r.joints[2]->localRotation(), glm::quat(1, 0, 0, 0)) << "the leg swings";

    // An animator destroyed while it owes a pose leaves the list.
    r.animator->set_pictureOnly(true);
    r.animator->Step(0.1f);
    EXPECT_EQ(Animator::posesOwed(), 1u);
    GameObject::DestroyImmediate(r.root);
    EXPECT_EQ(Animator::posesOwed(), 0u);
    Animator::PoseForPicture();  // and a picture after it touches nothing that went
}

// Headless no picture ever comes, while characters come and go all day: the list of poses owed
// must not keep a hole for every character that went, and one that stays still gets its pose.
TEST_F(PictureOnlyAnimatorTest, CharactersComingAndGoingWithoutAPictureLeaveNoTrail) {
    Rig stays = Build(true);
    stays.animator->Play("walk", 0.25f);
    stays.animator->Step(0.1f);
    const std::vector<std::uint64_t> before = Versions(stays);
    for (int i = 0; i < 2000; ++i) {
        Rig r = Build(true);
        r.animator->Play("walk", 0.25f);
        r.animator->Step(0.1f);
        GameObject::DestroyImmediate(r.root);
        ASSERT_LE(Animator::owedListLength(), 2u * 64u + 2u) << i;
    }
    EXPECT_EQ(Animator::posesOwed(), 1u);
    Animator::PoseForPicture();
    EXPECT_NE(Versions(stays), before) << "the one that stayed is posed";
    EXPECT_EQ(Animator::posesOwed(), 0u);
    EXPECT_EQ(Animator::owedListLength(), 0u);
}

}  // namespace
