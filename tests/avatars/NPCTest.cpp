/*
 * Checks a character's walking, its figure, its link to a room and its return from the pool, along
 * with the step arithmetic beneath them. The first tests call AvatarMoveStep directly with plain
 * numbers; the others create a customer and drive it through the manager. Two clocks are in play:
 * Step moves characters and updates what is in sight, while Frames runs the engine's animations
 * such as the pop-in. An arrival is reported through onArrive, which the tests count or wait for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AvatarTestWorld.h"
#include "avatars/AvatarMoveStep.h"
#include "avatars/Customer.h"
#include "platform/Animator.h"
#include "platform/NavMesh.h"
#include "platform/PathMover.h"

namespace {

using avatar_test::AvatarWorld;
using glm::vec3;

TEST(AvatarMoveStepTest, WalkStep) {
    struct Case {
        vec3 from, to;
        float dt, speed;
        vec3 out;
        bool arrive;
    };
    // The distance walked is dt * speed, and arrive tells whether the result lies within 0.1 of
    // the target. In the third case the target is 5 away and the budget is 1, so the result is a
    // fifth of the way, (0, 0.6, 0.8). The last case has no direction at all, so it must give the
    // target back and not a division by zero.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1, 0, 0}, 0.25f, 2.0f, {0.5f, 0, 0}, false},
        {{0.5f, 0, 0}, {1, 0, 0}, 0.25f, 2.0f, {1, 0, 0}, true},     // lands exactly on the target
        {{0, 0, 0}, {0, 3, 4}, 1.0f, 1.0f, {0, 0.6f, 0.8f}, false},  // straight on in all three axes
        {{0.95f, 0, 0}, {1, 0, 0}, 0.0f, 2.0f, {0.95f, 0, 0}, true},  // no time, but within 0.1
        {{0, 0, 0}, {1, 0, 0}, 1.0f, -1.0f, {-1, 0, 0}, false},      // a negative budget walks backwards
        {{2, 0, 2}, {2, 0, 2}, 1.0f, -1.0f, {2, 0, 2}, true},        // standing on it: there already
    };
    for (const Case& c : cases) {
        vec3 out;
        bool arrive = false;
        AvatarMoveStep::DO(c.from, c.to, c.dt, c.speed, out, arrive);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f);
        EXPECT_NEAR(out.y, c.out.y, 1e-5f);
        EXPECT_NEAR(out.z, c.out.z, 1e-5f);
        EXPECT_EQ(arrive, c.arrive);
    }
}

TEST(AvatarMoveStepTest, SightIncludesItsLimitAndIsSquared) {
    bool in = false;
    // The limit is passed as a square: 22 * 22 = 484 is just in sight, while 22.01 * 22.01 =
    // 484.44 is not.
    AvatarMoveStep::DOInSight({22, 0, 0}, {0, 0, 0}, 484.0f, in);
    EXPECT_TRUE(in);
    AvatarMoveStep::DOInSight({22.01f, 0, 0}, {0, 0, 0}, 484.0f, in);
    EXPECT_FALSE(in);
    AvatarMoveStep::DOInSight({0, 3, 4}, {0, 0, 0}, 25.0f, in);  // height counts
    EXPECT_TRUE(in);
}

class NPCTest : public AvatarWorld {
protected:
    int arrivals = 0;
    // The listener clears the event while the event is being raised, so one call to Count adds at
    // most one arrival, and the event has to cope with being emptied from inside a callback.
    void Count(NPC* n) {
        n->onArrive().AddListener([this, n] {
            ++arrivals;
            n->onArrive().RemoveAllListeners();
        });
    }
};

TEST_F(NPCTest, WalkingAListArrivesOnceAfterItsLastPoint) {
    NPC* n = Customer();
    Count(n);
    n->MoveTo(std::vector<vec3>{{1, 0, 0}});
    EXPECT_EQ(n->currentAction(), "walk");
    // At speed 2 a quarter of a second covers 0.5, so the point at x = 1 is reached in exactly two
    // steps.
    Step(0.25f);
    EXPECT_NEAR(n->transform()->position().x, 0.5f, 1e-5f);
    EXPECT_EQ(arrivals, 0);
    Step(0.25f);
    EXPECT_EQ(n->transform()->position(), vec3(1, 0, 0));
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(n->actionState, AvatarActionState::idle);
    EXPECT_EQ(n->currentAction(), "idle");
    EXPECT_FALSE(n->hasLine());
    Step(0.25f);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(NPCTest, APointSentWhileWalkingIsWalkedAfterTheRest) {
    NPC* n = Customer();
    Count(n);
    n->MoveTo(std::vector<vec3>{{1, 0, 0}});
    Step(0.25f);
    // A single point is added to the end of the route, so the corner at (1, 0, 0) is still walked
    // first and reaching it does not raise the arrival.
    n->MoveTo(vec3(1, 0, 1));
    Step(0.25f);  // reaches (1, 0, 0): not yet there
    EXPECT_EQ(arrivals, 0);
    StepUntil([&] { return arrivals > 0; }, 0.25f, 10);
    EXPECT_EQ(n->transform()->position(), vec3(1, 0, 1));
    EXPECT_EQ(arrivals, 1);
}

TEST_F(NPCTest, AnEmptyListChangesNothing) {
    NPC* n = Customer();
    n->MoveTo(std::vector<vec3>{});
    EXPECT_EQ(n->actionState, AvatarActionState::idle);
    EXPECT_FALSE(n->hasLine());
    n->MoveTo(std::vector<vec3>{{0, 0, 5}});
    n->MoveTo(std::vector<vec3>{});
    // An empty list neither cancels the walk under way nor raises an arrival; the earlier route
    // stays as it was.
    EXPECT_EQ(n->line(), (std::vector<vec3>{{0, 0, 5}}));
    EXPECT_EQ(n->actionState, AvatarActionState::move);
}

TEST_F(NPCTest, FigureOnlyWhileThePlayerIsInSight) {
    engine::GameObject* player = engine::GameObject::Create("Player");
    NPC::set_sightAnchor(player->transform());
    NPC* n = Customer();
    ASSERT_TRUE(n->figure);
    // The figure's object is remembered here because the character lets go of its figure when out
    // of sight, and the test still needs to see that object switched off.
    engine::GameObject* firstFigure = n->figure->gameObject();

    player->transform()->set_position({22, 0, 0});
    Step(0.1f);
    EXPECT_TRUE(n->figure);
    player->transform()->set_position({22.01f, 0, 0});
    Step(0.1f);
    EXPECT_FALSE(n->figure);
    EXPECT_FALSE(n->shown());
    EXPECT_FALSE(firstFigure->activeSelf());  // back in the pool

    // Walking on unseen, then coming into sight: a new figure, standing idle until told otherwise.
    n->MoveTo(vec3(-1, 0, 0));
    player->transform()->set_position({0, 0, 0});
    Step(0.1f);
    ASSERT_TRUE(n->figure);
    EXPECT_TRUE(n->shown());
    // The new figure starts with its idle animation although the character is still walking:
    // actionState belongs to the character and outlives the figure, but the animation is not
    // restored with it.
    EXPECT_EQ(n->currentAction(), "idle");
    EXPECT_EQ(n->actionState, AvatarActionState::move);
}

TEST_F(NPCTest, AnimationShowEndsWithThePopInOrAtOnceWhenHidden) {
    struct Case {
        const char* name;
        float playerX;     // where the player stands; 100 is out of sight
        int framesBefore;  // 10 ms frames after which onComplete has not run yet
        int framesAfter;   // further frames after which it has run
    };
    const std::vector<Case> cases = {
        {"hidden", 100.0f, 0, 0},
        {"shown", 0.0f, 34, 2},  // the figure's pop-in lasts 0.35 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->transform()->set_position({c.playerX, 0, 0});
        NPC::set_sightAnchor(player->transform());
        NPC* n = Customer();
        // Sight is worked out during a step, so one step is needed before the far player makes the
        // figure disappear.
        Step(0.1f);
        ASSERT_EQ(static_cast<bool>(n->figure), c.framesBefore > 0);
        int done = 0;
        // Without a figure there is no pop-in to wait for, so the callback runs inside this call.
        // That is why the hidden case runs no frames before done is checked.
        n->AnimationShow([&] { ++done; });
        if (c.framesBefore > 0) {
            EXPECT_EQ(n->actionState, AvatarActionState::action);
            // 34 frames make 0.34 s, just short of the 0.35 s pop-in, and two more make 0.36 s,
            // just past it.
            Frames(c.framesBefore, 0.01f);
            EXPECT_EQ(done, 0);
            EXPECT_EQ(n->actionState, AvatarActionState::action);
            Frames(c.framesAfter, 0.01f);
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(n->actionState, AvatarActionState::idle);
        // Another half second shows that the callback does not run a second time.
        Frames(50, 0.01f);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(NPCTest, ARoomDecidesItsWorkersSpeed) {
    struct Room : IAvatarRoom {
        NPCLevelupData level;
        RoomType avatarRoomType() const override { return RoomType::dentalRoom1; }
        void SaveRoom() override {}
        const NPCLevelupData* currentNPCLevelup() const override { return &level; }
    } room;
    room.level.moveSpeed = 7.5f;
    room.level.actionTime = 1.25f;
    NPC* n = Customer();
    EXPECT_FLOAT_EQ(n->moveSpeed(), 2.0f);
    // Until now the speed of 2 came from the settings; from here the room's level replaces it,
    // giving 7.5 and not a sum of the two.
    n->InitRoom(&room);
    EXPECT_FLOAT_EQ(n->moveSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(n->actionTime(), 1.25f);
}

// A 10 x 10 floor split by a wall along z = 5 that leaves a gap at x 8..10.
engine::NavMesh WalledFloor() {
    engine::NavMeshInput in;
    in.floors = {{0, 0, 10, 10}};
    // The wall is given by its centre (4, 5) and half sizes 4 and 0.1, so it covers x from 0 to 8.
    in.obstacles = {{4, 5, 4, 0.1f, 0}};
    engine::NavMesh mesh;
    std::string error;
    // EXPECT is used because the fatal ASSERT form cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(mesh.Build(in, &error)) << error;
    return mesh;
}

TEST_F(NPCTest, CrossingTheHospitalGoesAroundAWallAndArrivesOnce) {
    engine::NavMesh mesh = WalledFloor();
    // The agents keep a pointer to this local mesh, so it must live as long as the walk does.
    NavAgent::set_navMesh(&mesh);
    NPC* n = Customer({2, 0, 2});
    Count(n);
    n->MoveToByAI({2, 0, 8});
    ASSERT_TRUE(n->isAIMove());
    bool crossedThroughTheWall = false;
    StepUntil([&] {
        const vec3 p = n->transform()->position();
        // At speed 2 a step of 1/30 s covers about 0.07, so a walk through the wall could not jump
        // over this band, which is 0.4 deep.
        if (std::abs(p.z - 5.0f) < 0.2f && p.x < 8.0f) crossedThroughTheWall = true;
        return arrivals > 0;
    });
    EXPECT_FALSE(crossedThroughTheWall);
    EXPECT_LT(glm::distance(n->transform()->position(), vec3(2, 0, 8)), 0.2f);
    EXPECT_FALSE(n->isAIMove());
    EXPECT_FALSE(n->ai()->enabled());
    EXPECT_EQ(n->actionState, AvatarActionState::idle);
    // One search serves the whole detour; a higher number would mean the path was worked out again
    // on the way.
    EXPECT_EQ(n->ai()->pathSearches(), 1u);
    for (int i = 0; i < 30; ++i) Step(1.0f / 30.0f);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(NPCTest, ARemovedCharacterComesBackFromThePoolWithoutItsOldErrand) {
    NPC* n = Customer();
    Count(n);
    n->MoveTo(std::vector<vec3>{{5, 0, 0}, {5, 0, 5}});
    n->Remove();
    EXPECT_EQ(n->onArrive().listenerCount(), 0);
    NPC* again = Customer();
    ASSERT_EQ(again, n);  // the pool hands the same object out again
    again->MoveTo(vec3(0, 0, 1));
    // A single point is added behind whatever route is there, so finding it alone proves that
    // Remove emptied the old one.
    EXPECT_EQ(again->line(), (std::vector<vec3>{{0, 0, 1}}));
}

}  // namespace
