/*
 * Checks how the avatar manager hands out ids, removes avatars, sends customers to a queue or to
 * the exit, and how named way points are looked up. The characters come from the fixture's
 * Customer(), which asks the manager for them, and time passes only when a test calls Step.
 * Removal has two halves: RemoveAvatar leaves a mark, and the next step carries it out, so tests
 * check the live count after stepping. Characters come from a pool, so a pointer may stand for a
 * later customer, while the id tells the two apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AvatarTestWorld.h"
#include "avatars/WayPointManager.h"

namespace {

using avatar_test::AvatarWorld;
using glm::vec3;

class AvatarManagerTest : public AvatarWorld {};

TEST_F(AvatarManagerTest, IdsStartAtOneAndThePlayerKeepsZero) {
    // The exact ids and counter values hold because SetUp resets both the manager and the counters
    // before each test.
    EXPECT_EQ(Customer()->avatarID, 1);
    EXPECT_EQ(Customer()->avatarID, 2);
    EXPECT_EQ(Customer()->avatarID, 3);
    EXPECT_EQ(AvatarManager::GetPlayerID(), 0);
    EXPECT_EQ(manager().GetAvatar(0), nullptr);
    EXPECT_EQ(engine::Counters::Get("avatars_created"), 3);
    EXPECT_EQ(engine::Counters::Get("avatars_live"), 3);
}

TEST_F(AvatarManagerTest, CustomersNeedAFigureAndATemplate) {
    GameSettings s = avatar_test::TestSettings();
    s.m_CustomerProperty->figureIDs = {""};
    // s is a local copy, so the edited record takes effect only once it is installed as the
    // settings instance.
    GameSettings::SetInstanceForTests(s);
    EXPECT_EQ(manager().CreateACustomer(), nullptr);
    EXPECT_EQ(manager().CreateAvatar("NoSuchTemplate", "fig", AvatarProperty{}, AvatarType::customer), nullptr);
    EXPECT_EQ(manager().liveCount(), 0);
}

TEST_F(AvatarManagerTest, RemovalWaitsForTheEndOfTheStep) {
    NPC* first = Customer();
    NPC* second = Customer({0, 0, 0});
    // The first arrives in the first step and dismisses the second, which is stepped after it.
    first->onArrive().AddListener([&] { manager().RemoveAvatar(second->avatarID); });
    // The target is 0.05 away and one step of 0.5 s at speed 2 can cover 1.0, so the first
    // customer arrives within this single step and its listener runs.
    first->MoveTo(vec3(0, 0, 0.05f));
    second->MoveTo(vec3(10, 0, 0));
    // The first is marked before the step, yet it must still be stepped, or its arrival would not
    // dismiss the second. Marking it twice must count as one removal: the counter below ends at 2,
    // one for each customer.
    manager().RemoveAvatar(first->avatarID);
    manager().RemoveAvatar(first->avatarID);
    Step(0.5f);
    EXPECT_NEAR(second->transform()->position().x, 1.0f, 1e-5f);  // still stepped in that frame
    EXPECT_EQ(manager().liveCount(), 0);
    EXPECT_TRUE(manager().m_Removes().empty());
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_EQ(engine::Counters::Get("avatars_removed"), 2);
    EXPECT_EQ(engine::Counters::Get("avatars_live"), 0);
    // A mark for an id that is no longer live is dropped.
    manager().RemoveAvatar(first->avatarID);
    Step(0.1f);
    EXPECT_EQ(engine::Counters::Get("avatars_removed"), 2);
    EXPECT_TRUE(manager().m_Removes().empty());
}

TEST_F(AvatarManagerTest, IdsAreNotReusedAndAPooledObjectIsSteppedOnce) {
    NPC* a = Customer();
    const int firstId = a->avatarID;
    a->Remove();  // a room sends it back itself, without the manager
    NPC* b = Customer();
    // The pool returns the very object that a gave back, so the manager must not keep stepping it
    // under the old id as well.
    ASSERT_EQ(b, a);
    EXPECT_GT(b->avatarID, firstId);
    EXPECT_EQ(manager().liveCount(), 1);
    b->MoveTo(vec3(10, 0, 0));
    Step(0.5f);
    // One step gives 2 * 0.5 = 1.0. If the object were still listed under both ids it would be
    // stepped twice and stand at 2.0.
    EXPECT_NEAR(b->transform()->position().x, 1.0f, 1e-5f);
}

TEST_F(AvatarManagerTest, QueueingUpFindsThePlaceHeldOnArrival) {
    // The three places lie at z = 0, 2 and 4, with place 0 at the head of the queue.
    WaitLine* q = Queue(3);
    NPC* front = Customer();
    NPC* second = Customer();
    q->AddAvatar(front);
    q->AddAvatar(second);
    NPC* late = Customer({6, 0, 12});
    manager().QueueupRoom(late, q, false);
    EXPECT_EQ(q->m_Avatars()[2], late->avatarID);  // reserved at once
    EXPECT_TRUE(late->isAIMove());

    // The queue moves up twice while the late one crosses the hospital.
    Step(0.5f);
    // Each Popout moves the others up one place, so the late customer's reservation goes from
    // index 2 to 1 here and to 0 after the second call.
    q->Popout();
    Step(0.5f);
    q->Popout();
    EXPECT_EQ(q->m_Avatars()[0], late->avatarID);
    EXPECT_FALSE(late->hasLine());  // not told on the way

    StepUntil([&] { return late->hasLine(); });  // arrived at the tail: walks the row
    // The walk along the row must end at the place held now, (0, 0, 0), and not at (0, 0, 4),
    // which was reserved when the errand began.
    EXPECT_EQ(late->line().back(), vec3(0, 0, 0));
    StepUntil([&] { return late->actionState == AvatarActionState::idle; });
    // A walk counts as arrived within 0.1 of its target, so the customer may stop slightly short;
    // 0.11 allows for that and for rounding.
    EXPECT_LT(glm::length(late->transform()->position()), 0.11f);
    EXPECT_FALSE(q->isEmpty());
    // The errand's own arrival listener must be gone, or a later walk would set it off again.
    EXPECT_EQ(late->onArrive().listenerCount(), 0);
}

TEST_F(AvatarManagerTest, LeavingCustomersVanishInTheFrameTheyReachTheExit) {
    engine::GameObject* points = engine::GameObject::Create("WayPoints");
    engine::GameObject* exit = engine::GameObject::Create("Exit", points->transform());
    exit->transform()->set_position({3, 0, 0});
    auto* registry = points->AddComponent<WayPointManager>();
    // The exit is found by name, so it is entered under the manager's own constant, and the list
    // is filled before Init reads it.
    registry->m_WayPoints.push_back({AvatarManager::kExitPointName, exit->transform()});
    registry->Init();

    NPC* n = Customer();
    manager().LeaveHospital(n);
    int frames = StepUntil([&] { return manager().liveCount() == 0; }, 0.1f, 100);
    // Three units at speed 2 take about 15 frames of 0.1 s. More than 10 shows that the customer
    // walked there instead of being removed at once.
    EXPECT_GT(frames, 10);
    EXPECT_FALSE(n->gameObject()->activeSelf());
    // The object is inactive by now but keeps its last position, which shows where it was removed.
    EXPECT_LT(glm::distance(n->transform()->position(), vec3(3, 0, 0)), 0.2f);
    EXPECT_EQ(engine::Counters::Get("avatars_removed"), 1);
}

TEST_F(AvatarManagerTest, LeavingWithoutAnExitStillLeaves) {
    NPC* n = Customer();
    // No way point is registered in this test, so there is nowhere to walk: the customer goes in
    // the next step and the missing name is logged as an error.
    manager().LeaveHospital(n);
    Step(0.1f);
    EXPECT_EQ(manager().liveCount(), 0);
    EXPECT_TRUE(engine::Log::Contains(AvatarManager::kExitPointName, engine::LogLevel::error));
}

TEST_F(AvatarManagerTest, WayPointsKeepTheFirstOfTwoNamesAndMoveOnlyXZ) {
    engine::GameObject* root = engine::GameObject::Create("WayPoints");
    engine::GameObject* a = engine::GameObject::Create("A", root->transform());
    engine::GameObject* b = engine::GameObject::Create("B", root->transform());
    a->transform()->set_position({1, 5, 2});
    b->transform()->set_position({9, 0, 9});
    auto* registry = root->AddComponent<WayPointManager>();
    registry->m_WayPoints = {{"spawn", a->transform()}, {"spawn", b->transform()}};
    registry->Init();
    engine::GameObject* target = engine::GameObject::Create("T");
    target->transform()->set_position({0, 3, 0});
    const WayPointProperty* p = registry->GetProperty("spawn", target->transform());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->point, a->transform());
    // x and z come from A at (1, 5, 2), while the target keeps its own height of 3. B at (9, 0, 9)
    // would show if the second entry had replaced the first.
    EXPECT_EQ(target->transform()->position(), vec3(1, 3, 2));
    EXPECT_EQ(registry->GetProperty("nowhere", target->transform()), nullptr);
    EXPECT_TRUE(engine::Log::Contains("spawn", engine::LogLevel::error));
}

}  // namespace
