// The model objects' shared ground: the sight check that shows and hides them, the gate, and the
// trigger volumes through which characters of every kind reach them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "avatars/AvatarTestWorld.h"
#include "avatars/AvatarTriggerBody.h"
#include "hospital/ModelCheckDistance.h"
#include "hospital/ModelCore.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelSensor.h"
#include "platform/Animator.h"
#include "platform/MeshRenderer.h"
#include "support/TestAvatarWorld.h"

namespace {

using avatar_test::AvatarWorld;

// Places objects, steps frames and compares what the model objects report with what plain geometry
// or a count of entries predicts. The distance rule is checked alone first and then serves as the
// reference answer while ModelCore's own sight check is led through a chain of moves. The gate
// tests call enter and exit directly, whereas the trigger tests move characters and let stepped
// frames deliver those calls to a recording listener. The sight tests share one static anchor, and
// isShown is read after CheckIsInPlayerSight, because moving something does not by itself refresh
// the answer.
TEST(ModelCheckDistanceTest, InSightUpToAndIncludingTheSightDistance) {
    struct Case {
        glm::vec3 player, object;
        // The limit is a squared distance: (3, 0, 4) gives 9 + 16 = 25 and still counts, while z =
        // 4.01 gives about 25.08 and does not.
        float sight;
        bool inSight;
    } cases[] = {
        {{0, 0, 0}, {3, 0, 4}, 25.0f, true},    // exactly 5 m away with a 5 m sight
        {{0, 0, 0}, {3, 0, 4.01f}, 25.0f, false},
        {{1, 2, 3}, {1, 2, 3}, 0.0f, true},     // on the spot, even with no sight at all
        {{0, 0, 0}, {0, 6, 0}, 25.0f, false},   // height counts: the distance is 3D
    };
    for (const Case& c : cases) {
        // Seeded with the opposite of the expected answer, so a DO that left its output untouched
        // would fail every case.
        bool inSight = !c.inSight;
        ModelCheckDistance::DO(c.player, c.object, c.sight, inSight);
        EXPECT_EQ(inSight, c.inSight) << c.object.x << "," << c.object.y << "," << c.object.z;
    }
}

class ModelCoreTest : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        anchor = engine::GameObject::Create("Anchor")->transform();
        ModelCore::set_sightAnchor(anchor);
    }
    void TearDown() override {
        // The anchor is static and outlives the test, so it is cleared before the base takes the
        // world down; the next test must not start with a pointer into this one.
        ModelCore::set_sightAnchor(nullptr);
        AvatarWorld::TearDown();
    }

    // A model object with a renderer on itself and one on an inactive child.
    ModelCore* Model(const glm::vec3& at) {
        // Builds the whole hierarchy before ModelCore is added, so the component finds both
        // renderers in place. Each call appends two entries to renderers: the object's own first,
        // then the child's.
        engine::GameObject* go = engine::GameObject::Create("Model");
        go->transform()->set_position(at);
        renderers.push_back(go->AddComponent<engine::MeshRenderer>());
        engine::GameObject* child = engine::GameObject::Create("Child", go->transform());
        renderers.push_back(child->AddComponent<engine::MeshRenderer>());
        child->SetActive(false);
        return go->AddComponent<ModelCore>();
    }

    // Plays the player's part in the sight check; the tests move this transform instead of a real
    // avatar.
    engine::Transform* anchor = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
};

TEST_F(ModelCoreTest, StartsHiddenAndFollowsThePlayersDistance) {
    ModelCore* far = Model({100, 0, 0});
    // One frame lets the components start before their state is read.
    Frames(1);
    EXPECT_FALSE(far->isShown());
    for (auto* r : renderers) EXPECT_FALSE(r->enabled());

    far->CheckIsInPlayerSight();
    EXPECT_FALSE(far->isShown()) << "far from the player it stays hidden";

    anchor->set_position({100 - 22, 0, 0});  // exactly at the sight distance of the settings
    far->CheckIsInPlayerSight();
    EXPECT_TRUE(far->isShown());
    for (auto* r : renderers) EXPECT_TRUE(r->enabled()) << "the inactive child's renderer too";

    // Touching the renderers only on a change: one switched off by someone else stays off.
    renderers[0]->set_enabled(false);
    far->CheckIsInPlayerSight();
    EXPECT_FALSE(renderers[0]->enabled());

    anchor->set_position({0, 0, 0});
    far->CheckIsInPlayerSight();
    EXPECT_FALSE(far->isShown());
    // Renderer 0 was already off, so only the child's renderer can show that hiding really
    // switched something off.
    EXPECT_FALSE(renderers[1]->enabled());
}

// The sight test keeps its answer while neither the player nor the object moved; every way either
// can move (itself, something above it, a new parent, another player) must be seen on the very
// check after it.
TEST_F(ModelCoreTest, TheKeptSightAnswerFollowsEveryMoveOfThePlayerOrTheObject) {
    engine::GameObject* room = engine::GameObject::Create("Room");
    engine::GameObject* wing = engine::GameObject::Create("Wing");
    engine::GameObject* hall = engine::GameObject::Create("Hall");
    wing->transform()->set_position({-50, 0, 0});
    ModelCore* model = Model({100, 0, 0});
    // With true the object keeps its world position; the room stands at the origin, so its local x
    // is 100 as well. The later wing step relies on that local value.
    model->transform()->SetParent(room->transform(), true);
    engine::Transform* other = engine::GameObject::Create("OtherPlayer")->transform();
    // Five metres from the object for now, but without effect until this transform becomes the
    // anchor.
    other->set_position({100, 0, 5});
    Frames(1);
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"far away", [] {}},
        {"the player walked up", [&] { anchor->set_position({90, 0, 0}); }},
        {"nobody moved", [] {}},
        {"the room moved off", [&] { room->transform()->set_position({60, 0, 0}); }},
        {"the room came back", [&] { room->transform()->set_position({0, 0, 0}); }},
        {"the object went to a far wing, placement kept under it", [&] {
             // With false the local placement is kept: local 100 under a wing at -50 is world 50,
             // which is 40 m from the player at 90. The object drops out of sight although its
             // local position never changed.
             model->transform()->SetParent(wing->transform(), false);
         }},
        {"the wing moved up to the player", [&] { wing->transform()->set_position({-10, 0, 0}); }},
        {"the player went into a hall far off, placement kept", [&] {
             anchor->SetParent(hall->transform(), false);
             // The player's local 90 now means world -110, 200 m from the object at 90, so a move
             // above the anchor has to be noticed too.
             hall->transform()->set_position({-200, 0, 0});
         }},
        {"the hall came back", [&] { hall->transform()->set_position({0, 0, 0}); }},
        {"the player is someone else, far", [&] {
             other->set_position({500, 0, 0});
             // The new anchor is moved before it is installed, so what the check has to notice is
             // the exchange of one transform for another.
             ModelCore::set_sightAnchor(other);
         }},
        {"the other player walked up", [&] { other->set_position({95, 0, 0}); }},
        {"back to the first player", [&] { ModelCore::set_sightAnchor(anchor); }},
        {"the object moved itself away", [&] { model->transform()->set_position({300, 0, 0}); }},
    };
    int changesOfMind = 0;
    // Starts out hidden, so the first step, which changes nothing, adds no change of mind.
    bool was = model->isShown();
    for (const auto& s : steps) {
        s.change();
        model->CheckIsInPlayerSight();
        // The reference is worked out anew from world positions at every step, with nothing kept
        // between steps. playerSightDistance is handed over as it is, so it has to be in the
        // squared unit that DO compares against.
        bool want = true;
        ModelCheckDistance::DO(ModelCore::sightAnchor()->position(), model->transform()->position(),
                               model->playerSightDistance(), want);
        EXPECT_EQ(model->isShown(), want) << s.what;
        changesOfMind += model->isShown() != was;
        was = model->isShown();
    }
    // With a 22 m sight the steps flip the answer ten times. The lower bound keeps the test from
    // passing on an object that never changes its state.
    EXPECT_GE(changesOfMind, 8) << "the steps should walk the object in and out of sight";
}

class ModelGateTest : public ModelCoreTest {
protected:
    ModelGate* Gate() {
        engine::GameObject* go = engine::GameObject::Create("Gate");
        animator = go->AddComponent<engine::Animator>();
        // The open and close states carry the same names as the triggers that lead to them, so the
        // tests can compare currentStateName directly with the gate's constants.
        for (const char* name : {"Closed", ModelGate::kOpenTrigger, ModelGate::kCloseTrigger})
            animator->AddState({name, 0.5f, true, "", {}});
        animator->AddTransition({"", ModelGate::kOpenTrigger, ModelGate::kOpenTrigger, "", true});
        animator->AddTransition({"", ModelGate::kCloseTrigger, ModelGate::kCloseTrigger, "", true});
        // Added after the animator has its states and transitions, so the gate starts with a
        // complete animator on its object.
        auto* gate = go->AddComponent<ModelGate>();
        Frames(1);
        return gate;
    }
    engine::Animator* animator = nullptr;
};

TEST_F(ModelGateTest, OpensOnTheFirstAndClosesOnceWhenTheLastLeaves) {
    ModelGate* gate = Gate();
    NPC* a = Customer();
    NPC* b = Customer();
    EXPECT_FALSE(gate->isOpen());

    gate->EnterByAvatar(a);
    gate->EnterByAvatar(b);
    // isOpen follows the call itself, but the animator needs a frame to act on the trigger and
    // change state.
    Frames(1);
    EXPECT_TRUE(gate->isOpen());
    EXPECT_EQ(animator->currentStateName(), ModelGate::kOpenTrigger);

    gate->ExitByAvatar(a);
    Frames(1);
    EXPECT_TRUE(gate->isOpen()) << "one still stands in the door";
    EXPECT_EQ(animator->currentStateName(), ModelGate::kOpenTrigger);

    // Read just before the last exit, so the difference afterwards counts only the changes caused
    // by closing.
    const auto changes = animator->stateChanges();
    gate->ExitByAvatar(b);
    Frames(1);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_EQ(animator->currentStateName(), ModelGate::kCloseTrigger);
    EXPECT_EQ(animator->stateChanges(), changes + 1) << "\"Close\" set once";
    gate->ExitByAvatar(b);  // a stray exit changes nothing
    // Checked without a frame in between: a frame could use up the trigger and hide that the stray
    // exit had set it.
    EXPECT_FALSE(animator->IsTriggerSet(ModelGate::kCloseTrigger));
}

// Presence is counted per entry and not per character. The count runs 1, 2, 1, 0, and the gate
// stays open until it reaches zero.
TEST_F(ModelGateTest, TheSameCharacterEnteringTwiceMustLeaveTwice) {
    ModelGate* gate = Gate();
    NPC* a = Customer();
    gate->EnterByAvatar(a);
    gate->EnterByAvatar(a);
    gate->ExitByAvatar(a);
    EXPECT_TRUE(gate->isOpen());
    gate->ExitByAvatar(a);
    EXPECT_FALSE(gate->isOpen());
}

// Records what reaches a model object through its trigger volume.
class Listener : public engine::Behaviour, public ITriggerAble {
public:
    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* avatar) override { entered.push_back(avatar); }
    void ExitByAvatar(Avatar* avatar) override { left.push_back(avatar); }
    // Every call is appended, repeats included, so a size of one shows that the event arrived and
    // that it arrived once.
    std::vector<Avatar*> entered, left;
};

class ModelTriggerTest : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        engine::GameObject::Create("World")->AddComponent<testing_support::TestAvatarWorld>();
    }
    Listener* Volume(const glm::vec3& at, float yaw = 0.0f) {
        engine::GameObject* go = engine::GameObject::Create("Volume");
        go->transform()->set_position(at);
        go->transform()->set_eulerAngles({0, yaw, 0});
        auto* sensor = go->AddComponent<ModelSensor>();
        // Half sizes: before turning, the box is 2 m along x and 0.5 m along z. The yaw comes from
        // the transform.
        sensor->halfExtents = {1.0f, 0.25f};
        return go->AddComponent<Listener>();
    }
    // Puts a character somewhere and lets a hospital step and a fixed step pass.
    void Walk(NPC* npc, const glm::vec3& to) {
        // The character jumps straight to the target, so a volume lying between the two places is
        // not crossed on the way.
        npc->transform()->set_position(to);
        Step(1.0f / 60.0f);
        Frames(2);
    }
};

TEST_F(ModelTriggerTest, CustomersAndDoctorsReachTheVolumesTheyWalkInto) {
    Listener* volume = Volume({10, 0, 0}, 90.0f);  // turned: 0.5 m across x, 2 m along z
    NPC* customer = Customer({0, 0, 0});
    Walk(customer, {0, 0, 0});
    EXPECT_TRUE(volume->entered.empty());

    // An offset of 0.9 along z fits the turned half length of 1.0 but not the 0.25 of an unturned
    // box, so entering here shows that the yaw is applied.
    Walk(customer, {10, 0, 0.9f});
    ASSERT_EQ(volume->entered.size(), 1u);
    EXPECT_EQ(volume->entered[0], customer);

    Walk(customer, {10.9f, 0, 0});  // inside the unturned box, outside the turned one
    ASSERT_EQ(volume->left.size(), 1u);
    EXPECT_EQ(volume->left[0], customer);
}

TEST_F(ModelTriggerTest, ACharacterGivenBackToThePoolLeavesItsVolume) {
    Listener* volume = Volume({0, 0, 0});
    NPC* customer = Customer({0, 0, 0});
    Walk(customer, {0, 0, 0});
    ASSERT_EQ(volume->entered.size(), 1u);
    // The customer never walks out, so the exit has to come from its removal. Without it, a gate
    // that counts entries would stay open for a character that is gone.
    manager().RemoveAvatar(customer->avatarID);
    Step(1.0f / 60.0f);
    Frames(2);
    ASSERT_EQ(volume->left.size(), 1u);
    EXPECT_EQ(volume->left[0], customer);
}

TEST_F(ModelTriggerTest, CharactersDoNotTriggerEachOther) {
    NPC* a = Customer({0, 0, 0});
    // Sits on the character's own object, where it would hear the other one if two character
    // bodies could trigger each other.
    auto* listener = a->gameObject()->AddComponent<Listener>();
    NPC* b = Customer({0, 0, 0});
    Walk(a, {0, 0, 0});
    Walk(b, {0, 0, 0});
    EXPECT_TRUE(listener->entered.empty());
    ASSERT_NE(a->GetComponent<AvatarTriggerBody>(), nullptr);
    // Shows that the silence above is not simply due to a missing body: the character has one, and
    // it is registered under a nonzero handle.
    EXPECT_NE(a->GetComponent<AvatarTriggerBody>()->body(), 0u);
}

}  // namespace
