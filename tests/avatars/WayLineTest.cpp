#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AvatarTestWorld.h"
#include "avatars/WayLine.h"
#include "platform/Log.h"

namespace {

using avatar_test::AvatarWorld;
using glm::vec3;

class WayLineTest : public AvatarWorld {};

std::vector<int> Ids(const WayLine* line) { return line->m_Avatars(); }

TEST_F(WayLineTest, PopoutMovesEveryoneUpAndSendsThemOnePlaceForward) {
    WaitLine* q = Queue(3);
    NPC* a = Customer();
    NPC* b = Customer();
    q->Push(a, true);
    q->Push(b, true);
    EXPECT_EQ(q->GetWaitNum(), 2);
    EXPECT_FALSE(q->isFull());

    EXPECT_EQ(q->Popout(), a);
    EXPECT_EQ(Ids(q), (std::vector<int>{b->avatarID, 0, 0}));
    ASSERT_TRUE(b->hasLine());
    EXPECT_EQ(b->line().back(), vec3(0, 0, 0));
    EXPECT_EQ(b->actionState, AvatarActionState::move);
    // The one taken out is not told to walk anywhere.
    EXPECT_FALSE(a->hasLine());

    EXPECT_EQ(q->Popout(), b);
    EXPECT_EQ(q->Popout(), nullptr);  // nobody left at the front
    EXPECT_EQ(Ids(q), (std::vector<int>{0, 0, 0}));
}

TEST_F(WayLineTest, PushWalksTheRowFromTheTailToThePlaceTaken) {
    struct Case {
        int before;  // customers already waiting
        std::vector<vec3> path;
    };
    const std::vector<Case> cases = {
        {0, {{0, 0, 4}, {0, 0, 2}, {0, 0, 0}}},
        {1, {{0, 0, 4}, {0, 0, 2}}},
        {2, {{0, 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        WaitLine* q = Queue(3);
        for (int i = 0; i < c.before; ++i) q->Push(Customer(), true);
        NPC* n = Customer({0, 0, 6});
        q->Push(n, false);
        EXPECT_EQ(n->line(), c.path);
        EXPECT_EQ(q->GetDestination(n), c.path);
        EXPECT_EQ(n->actionState, AvatarActionState::move);
    }
}

TEST_F(WayLineTest, AFullQueueTakesNobodyAndAnOutsiderHasNoDestination) {
    WaitLine* q = Queue(2);
    q->Push(Customer(), true);
    q->Push(Customer(), true);
    ASSERT_TRUE(q->isFull());
    NPC* late = Customer({5, 0, 5});
    const std::vector<int> before = Ids(q);
    q->Push(late, false);
    q->AddAvatar(late);
    EXPECT_EQ(Ids(q), before);
    EXPECT_FALSE(late->hasLine());
    EXPECT_EQ(late->transform()->position(), vec3(5, 0, 5));
    EXPECT_TRUE(q->GetDestination(late).empty());
    EXPECT_TRUE(q->GetDestination(nullptr).empty());
}

TEST_F(WayLineTest, AQueueWithoutPointsIsFullAndEndsWhereItStands) {
    engine::GameObject* go = engine::GameObject::Create("Bare");
    go->transform()->set_position({3, 0, 1});
    auto* q = go->AddComponent<WaitLine>();
    q->Init(RoomType::dentalRoom1);
    EXPECT_TRUE(q->isFull());
    EXPECT_TRUE(q->isEmpty());
    EXPECT_EQ(q->GetLastPosition(), vec3(3, 0, 1));
    q->Push(Customer(), false);
    EXPECT_EQ(q->GetWaitNum(), 0);
    EXPECT_EQ(q->Popout(), nullptr);
}

TEST_F(WayLineTest, FrontIsReadyOnlyOnceItsCustomerStandsIdleThere) {
    WaitLine* q = Queue(3);
    NPC* n = Customer({0, 0, 4});
    q->Push(n, false);
    EXPECT_TRUE(q->isEmpty());  // walking toward point 0
    StepUntil([&] { return n->actionState == AvatarActionState::idle; });
    EXPECT_FALSE(q->isEmpty());
    EXPECT_EQ(q->GetFirstAvatar(), n);
    EXPECT_NEAR(glm::length(n->transform()->position()), 0.0f, 0.11f);
}

TEST_F(WayLineTest, PopoutLeavesCharactersCrossingTheHospitalAlone) {
    WaitLine* q = Queue(3);
    NPC* front = Customer();
    NPC* onTheWay = Customer({10, 0, 10});
    q->Push(front, true);
    q->Push(onTheWay, true);
    onTheWay->MoveToByAI({0, 0, 4});
    ASSERT_TRUE(onTheWay->isAIMove());
    q->Popout();
    EXPECT_EQ(Ids(q)[0], onTheWay->avatarID);
    EXPECT_FALSE(onTheWay->hasLine());
    EXPECT_TRUE(onTheWay->isAIMove());
}

TEST_F(WayLineTest, AddAvatarPlacesAtOnceFacingTheFront) {
    WaitLine* q = Queue(3);
    NPC* a = Customer({9, 0, 9});
    NPC* b = Customer({9, 0, 9});
    q->AddAvatar(a);
    q->AddAvatar(b);
    EXPECT_EQ(a->transform()->position(), vec3(0, 0, 0));
    EXPECT_EQ(b->transform()->position(), vec3(0, 0, 2));
    // Point 1 lies behind point 0 along +Z, so facing the front is facing -Z.
    EXPECT_NEAR(glm::dot(b->transform()->forward(), vec3(0, 0, -1)), 1.0f, 1e-4f);
    EXPECT_FALSE(a->hasLine());
    EXPECT_EQ(q->GetWaitNum(), 2);
}

TEST_F(WayLineTest, SavedPlacesAreReadDefensively) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"[4,6]", {4, 6, 0}},
        {"[1,2,3,4,5]", {1, 2, 3}},        // longer than the row: only as many as there are places
        {"[7,\"x\",2.5]", {7, 0, 0}},      // not a whole number: a free place
        {"not json", {0, 0, 0}},
        {"{\"a\":1}", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SaveManager::Save("G.waitLine.receptionDesk", c.text);
        WaitLine* q = Queue(3);
        q->Load();
        EXPECT_EQ(Ids(q), c.expected);
    }
}

// A damaged stored row must come back as the queue promises it: one unbroken run from the front,
// each id once, no negative id; what was left out is logged under the record's key, and a sound
// row is read without a word.
TEST_F(WayLineTest, ADamagedSavedRowComesBackAsOneRunFromTheFront) {
    struct Case {
        const char* text;
        std::vector<int> expected;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"[3,4,0,0]", {3, 4, 0, 0}, false},
        {"[5,6,7,8]", {5, 6, 7, 8}, false},
        {"[0,5,0,6]", {5, 6, 0, 0}, true},          // gaps close up
        {"[-2,5,-1,6]", {5, 6, 0, 0}, true},        // negative ids are no one's place
        {"[5,5,6,5]", {5, 6, 0, 0}, true},          // one character holds one place
        {"[5,null,1e20,\"6\",[7],6]", {5, 6, 0, 0}, true},
        {"[1,2,3,4,5,6]", {1, 2, 3, 4}, true},      // more than the row has
        {"[0,0,0,-3]", {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Log::ClearCapture();
        SaveManager::Save("G.waitLine.receptionDesk", c.text);
        WaitLine* q = Queue(4);
        q->Load();
        EXPECT_EQ(Ids(q), c.expected);
        EXPECT_EQ(engine::Log::Contains("G.waitLine.receptionDesk: the saved queue was damaged", engine::LogLevel::error),
                  c.logged);
        // What the queue's operations rely on holds: the waiting count is the run, the front
        // leaves and everyone behind moves up.
        int run = 0;
        while (run < 4 && c.expected[static_cast<std::size_t>(run)] > 0) ++run;
        EXPECT_EQ(q->GetWaitNum(), run);
        q->Popout();
        EXPECT_EQ(q->GetWaitNum(), std::max(run - 1, 0));
    }
}

TEST_F(WayLineTest, SavingFollowsTheSaveSwitchAndTheRoom) {
    WaitLine* q = Queue(3);
    EXPECT_EQ(q->m_SaveID, "G.waitLine.receptionDesk");
    q->Push(Customer(), true);
    q->Save();
    EXPECT_FALSE(SaveManager::Load("G.waitLine.receptionDesk").has_value());

    GameSettings s = avatar_test::TestSettings();
    s.useSave = true;
    GameSettings::SetInstanceForTests(s);
    q->Save();
    EXPECT_EQ(SaveManager::Load("G.waitLine.receptionDesk").value_or(""), "[1,0,0]");

    struct Room : IAvatarRoom {
        int saves = 0;
        RoomType avatarRoomType() const override { return RoomType::dentalRoom1; }
        void SaveRoom() override { ++saves; }
        const NPCLevelupData* currentNPCLevelup() const override { return nullptr; }
    } room;
    WaitLine* owned = Queue(2);
    owned->m_SaveID.clear();
    owned->Init(&room);
    EXPECT_EQ(owned->m_SaveID, "G.waitLine.dentalRoom1");
    owned->Save();
    EXPECT_EQ(room.saves, 1);
    EXPECT_FALSE(SaveManager::Load("G.waitLine.dentalRoom1").has_value());
}

}  // namespace
