// Trigger changes of a physics world reach the behaviours of both objects, once per change, and a
// pair whose object went away still ends cleanly.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/TriggerDispatcher.h"

using namespace engine;

namespace {

struct Recorder : Behaviour {
    std::vector<std::string> heard;
    int stays = 0;
    void OnTriggerStay(GameObject*) override { ++stays; }
    void OnTriggerEnter(GameObject* other) override { heard.push_back("enter " + (other ? other->name() : "-")); }
    void OnTriggerExit(GameObject* other) override { heard.push_back("exit " + (other ? other->name() : "-")); }
};

// Takes its body out of the world when its object goes, as the game's body owners do.
struct BodyOwner : Behaviour {
    PhysicsWorld* world = nullptr;
    BodyId body = 0;
    void OnDestroy() override { world->Remove(body); }
};

std::uintptr_t User(GameObject* go) { return reinterpret_cast<std::uintptr_t>(go); }

class TriggerDispatcherTest : public testing_support::EngineTest {
protected:
    PhysicsWorld world;
    GameObject* walker = nullptr;
    GameObject* pad = nullptr;
    Recorder* walkerEars = nullptr;
    Recorder* padEars = nullptr;
    BodyId walkerBody = 0;
    BodyId padBody = 0;

    void SetUp() override {
        EngineTest::SetUp();
        walker = GameObject::Create("Walker");
        pad = GameObject::Create("Pad");
        walkerEars = walker->AddComponent<Recorder>();
        padEars = pad->AddComponent<Recorder>();
        walkerBody = world.AddCharacter({-5, 0}, 0.3f, User(walker));
        padBody = world.AddBody(BodyKind::sensor, {0, 0}, 0, User(pad));
        world.AddBox(padBody, {0, 0}, {1, 1});
    }
};

TEST_F(TriggerDispatcherTest, EachChangeReachesBothSidesOnceOnTheFixedStep) {
    TriggerDispatcher triggers(world);
    Frames(10);
    EXPECT_TRUE(walkerEars->heard.empty());

    world.SetPosition(walkerBody, {0, 0});
    Frames(10);  // many fixed steps inside the pad: one enter
    EXPECT_EQ(walkerEars->heard, (std::vector<std::string>{"enter Pad"}));
    EXPECT_EQ(padEars->heard, (std::vector<std::string>{"enter Walker"}));
    EXPECT_EQ(triggers.touchingPairs(), 1u);

    world.SetPosition(walkerBody, {5, 0});
    Frames(10);
    EXPECT_EQ(walkerEars->heard, (std::vector<std::string>{"enter Pad", "exit Pad"}));
    EXPECT_EQ(padEars->heard, (std::vector<std::string>{"enter Walker", "exit Walker"}));
    EXPECT_EQ(triggers.touchingPairs(), 0u);
}

TEST_F(TriggerDispatcherTest, AnObjectThatWentAwayEndsItsPairWithoutBeingTouched) {
    TriggerDispatcher triggers(world);
    world.SetPosition(walkerBody, {0, 0});
    Frames(3);
    ASSERT_EQ(padEars->heard.size(), 1u);

    // The object goes at the end of the frame, its owner removes the body, and the exit is
    // reported by a later step, when the object is freed already.
    auto* owner = walker->AddComponent<BodyOwner>();
    owner->world = &world;
    owner->body = walkerBody;
    GameObject::Destroy(walker);
    Frames(3);
    EXPECT_EQ(padEars->heard, (std::vector<std::string>{"enter Walker", "exit -"}));
    EXPECT_EQ(triggers.touchingPairs(), 0u);
}

TEST_F(TriggerDispatcherTest, StayIsToldEveryStepBetweenEnterAndExitOnlyWhenAsked) {
    for (bool reportStay : {false, true}) {
        TriggerDispatcher triggers(world, 0.02f, /*joinFixedStep=*/false);
        triggers.set_reportStay(reportStay);
        int moves = 0;
        triggers.set_beforeStep([&] { ++moves; });
        world.SetPosition(walkerBody, {0, 0});
        triggers.Step();  // enter: no stay yet
        EXPECT_EQ(walkerEars->stays, 0);
        for (int i = 0; i < 4; ++i) triggers.Step();
        world.SetPosition(walkerBody, {-5, 0});
        triggers.Step();  // exit: no stay
        triggers.Step();
        EXPECT_EQ(walkerEars->stays, reportStay ? 4 : 0);
        EXPECT_EQ(padEars->stays, walkerEars->stays);
        EXPECT_EQ(moves, 7);
        walkerEars->stays = padEars->stays = 0;
    }
    Frames(5);  // neither joined the frame's fixed step
    EXPECT_EQ(walkerEars->heard.size(), 4u);
}

TEST_F(TriggerDispatcherTest, NothingIsSteppedOnceTheDispatcherIsGone) {
    { TriggerDispatcher triggers(world); }
    world.SetPosition(walkerBody, {0, 0});
    Frames(5);
    EXPECT_TRUE(walkerEars->heard.empty());
}

}  // namespace
