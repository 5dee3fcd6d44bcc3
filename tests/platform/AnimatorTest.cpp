#include "platform/Animator.h"

#include <cmath>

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

}  // namespace
