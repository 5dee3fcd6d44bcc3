// The watchdog: a character with no progress for the limit is reported once; walking, a new
// action or animation is progress; staff at their post with nowhere to go are not stuck.
#include <gtest/gtest.h>

#include "AvatarTestWorld.h"
#include "avatars/AvatarWatchdog.h"
#include "platform/Counters.h"
#include "platform/RunReport.h"

namespace {

using avatar_test::AvatarWorld;
using glm::vec3;

class AvatarWatchdogTest : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        engine::RunReport::Reset();
    }
    void TearDown() override {
        engine::RunReport::Reset();
        AvatarWorld::TearDown();
    }
    // Checks once a second from `from` to `to` game seconds, calling `each` before every check.
    template <typename F>
    void Watch(double from, double to, F each) {
        for (double t = from; t <= to + 1e-9; t += 1.0) {
            each(t);
            dog.Step(t, manager().m_Avatars());
        }
    }
    void Watch(double from, double to) {
        Watch(from, to, [](double) {});
    }
    AvatarWatchdog dog;
};

TEST_F(AvatarWatchdogTest, ReportsACustomerStandingStillOnceAtTheLimit) {
    NPC* still = Customer({3, 0, 4});
    Watch(0, AvatarWatchdog::kStuckAfter - 1);
    EXPECT_TRUE(dog.stuck().empty());
    EXPECT_EQ(engine::Counters::Get("npcs_stuck"), 0);
    Watch(AvatarWatchdog::kStuckAfter, AvatarWatchdog::kStuckAfter + 100);
    ASSERT_EQ(dog.stuck().size(), 1u);
    EXPECT_EQ(dog.stuck()[0].avatarID, still->avatarID);
    EXPECT_EQ(dog.stuck()[0].stillSince, 0);
    EXPECT_EQ(engine::Counters::Get("npcs_stuck"), 1) << "reported once";
    EXPECT_TRUE(engine::Log::Contains("has made no progress for 600.0 s at (3.0, 4.0)", engine::LogLevel::warning));
    EXPECT_GE(engine::Counters::Get("npc_longest_still_seconds"), AvatarWatchdog::kStuckAfter + 100);

    engine::json::Value report = engine::json::Value::object();
    engine::RunReport::Fill(report, 0);
    ASSERT_EQ(report["stuck"].size(), 1u);
    EXPECT_EQ(report["stuck"][0]["id"], still->avatarID);
    EXPECT_EQ(report["stuck"][0]["type"], "customer");
}

TEST_F(AvatarWatchdogTest, WalkingOrANewActionIsProgress) {
    NPC* walker = Customer({0, 0, 0});
    NPC* busy = Customer({5, 0, 0});
    NPC* shuffler = Customer({9, 0, 0});
    const double limit = AvatarWatchdog::kStuckAfter;
    Watch(0, limit * 3, [&](double t) {
        // Slow walking, a quarter metre every 100 s.
        if (static_cast<int>(t) % 100 == 0) walker->transform()->set_position({t / 400.0, 0, 0});
        // Lying down, getting up, lying down: the action changes now and then.
        if (static_cast<int>(t) % 200 == 0)
            busy->actionState = busy->actionState == AvatarActionState::action ? AvatarActionState::idle
                                                                               : AvatarActionState::action;
        // Stepping to and fro by less than the progress distance is no progress.
        shuffler->transform()->set_position({9.0f + 0.1f * (static_cast<int>(t) % 2), 0, 0});
    });
    ASSERT_EQ(dog.stuck().size(), 1u);
    EXPECT_EQ(dog.stuck()[0].avatarID, shuffler->avatarID);
}

TEST_F(AvatarWatchdogTest, StaffAtTheirPostWaitButStaffThatCannotWalkAreStuck) {
    NPC* waiting = Customer({0, 0, 0});
    waiting->avatarType = AvatarType::doctor;
    NPC* blocked = Customer({4, 0, 0});
    blocked->avatarType = AvatarType::doctor;
    blocked->MoveTo(vec3(20, 0, 0));  // somewhere to go, never stepped there
    Watch(0, AvatarWatchdog::kStuckAfter + 1);
    ASSERT_EQ(dog.stuck().size(), 1u);
    EXPECT_EQ(dog.stuck()[0].avatarID, blocked->avatarID);
    EXPECT_EQ(dog.stuck()[0].type, AvatarType::doctor);
}

TEST_F(AvatarWatchdogTest, ACharacterThatLeftIsForgottenAndTheCheckRunsOnceASecond) {
    NPC* gone = Customer();
    Watch(0, AvatarWatchdog::kStuckAfter / 2);
    manager().RemoveAvatar(gone->avatarID);
    Step(0.1f);
    Watch(AvatarWatchdog::kStuckAfter / 2 + 1, AvatarWatchdog::kStuckAfter * 2);
    EXPECT_TRUE(dog.stuck().empty());

    // Within one second of the last check nothing is looked at: a character created now is first
    // seen at the next check.
    Customer();
    dog.Step(AvatarWatchdog::kStuckAfter * 2 + 0.5, manager().m_Avatars());
    dog.Step(AvatarWatchdog::kStuckAfter * 3 + 1.5, manager().m_Avatars());
    EXPECT_TRUE(dog.stuck().empty()) << "first seen at the second call";
}

}  // namespace
