// The automatic player from a new game, headless, through the executable: it registers, treats,
// collects and buys on its own; every coin it earned or spent is accounted for; the same seed
// plays the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

class AutoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wardwalk-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    nlohmann::json Play(const std::string& name, int seconds, int seed) {
        const fs::path data = dir / (name + "-data");
        const fs::path report = dir / (name + ".json");
        const auto r = testing_support::RunWardwalk("--headless --autoplay --no-analytics --seconds " +
                                                    std::to_string(seconds) + " --seed " + std::to_string(seed) +
                                                    " --data-dir " + data.string() + " --report " + report.string());
        EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
        return testing_support::ReadJsonFile(report);
    }

    fs::path dir;
};

// The balance's measure, too: from a new game the first purchase comes within three minutes, and
// within the hour every room stands unlocked with its doctor, and the receptionist and the porter
// are hired.
TEST_F(AutoPlayerTest, ANewGamePlaysItselfToEveryRoomAndDoctorWithinTheHour) {
    const auto report = Play("a", 3600, 1);
    ASSERT_TRUE(report.is_object());
    const auto& c = report["counters"];
    for (const char* name : {"customers_served", "treatments_done", "cash_earned", "cash_spent", "rooms_unlocked",
                             "doctors_hired", "levelups", "events_completed", "drinks"})
        EXPECT_TRUE(c.contains(name)) << name;
    EXPECT_GT(c.value("customers_served", 0), 10);
    EXPECT_GT(c.value("treatments_done", 0), 10);
    EXPECT_GT(c.value("cash_spent", 0), 0);
    // The reception, the four treatment rooms (a new game starts with the first two), the rest
    // room and its store, each but the store with its doctor, receptionist or porter; patients
    // drank in the rest room.
    EXPECT_EQ(c.value("rooms_unlocked", 0), 7);
    EXPECT_EQ(c.value("doctors_hired", 0), 6);
    EXPECT_GT(c.value("drinks", 0), 0);
    // Once the porter works, a machine that runs dry is filled again within a load's round trip.
    EXPECT_LT(c.value("restroom_dry_longest", 1000), 90);
    EXPECT_GE(c.value("events_completed", 0), 8);
    EXPECT_GT(c.value("rewarded_watched", 0), 0) << "the cash box and the video looks are taken when worth it";
    // The tutorial first, played through like the rest, within two minutes.
    EXPECT_EQ(c.value("tutorial_done", 0), 1);
    EXPECT_GT(c.value("tutorial_seconds", 0), 0);
    EXPECT_LE(c.value("tutorial_seconds", 1000), 120);
    EXPECT_EQ(c.value("start_cash", -1) + c.value("cash_earned", 0) - c.value("cash_spent", 0), c.value("player_cash", -2))
        << "no money made or lost on the way";

    const auto& timeline = report["timeline"];
    ASSERT_TRUE(timeline.is_array());
    ASSERT_FALSE(timeline.empty());
    double last = 0;
    for (const auto& p : timeline) {
        EXPECT_GE(p.value("time", -1.0), last);
        last = p.value("time", -1.0);
        EXPECT_FALSE(p.value("name", std::string()).empty());
    }
    EXPECT_LE(last, 3600.0);
    // The first purchase (the timeline also holds the tutorial's end, which is none).
    const auto firstPurchase = std::find_if(timeline.begin(), timeline.end(), [](const auto& p) {
        const std::string name = p.value("name", std::string());
        return name.find(" unlocked") != std::string::npos || name.find(" hired") != std::string::npos ||
               name.find(" level ") != std::string::npos;
    });
    ASSERT_NE(firstPurchase, timeline.end());
    EXPECT_LT(firstPurchase->value("time", 1e9), 180.0) << firstPurchase->value("name", std::string());
    double lastHire = 0;
    for (const auto& p : timeline) {
        const std::string name = p.value("name", std::string());
        if (name.find("unlocked") != std::string::npos || name.find("hired") != std::string::npos)
            lastHire = p.value("time", 0.0);
    }
    EXPECT_GT(lastHire, 1800.0) << "not over within half an hour";
    EXPECT_LT(lastHire, 3600.0);
    EXPECT_GE(c.value("rooms_total", 0), c.value("rooms_unlocked", 1));
    EXPECT_GE(c.value("doctors_total", 0), c.value("doctors_hired", 1));

    // The money series for the balance report: every 10 s, ending on the counters' figures.
    const auto& balance = report["balance"];
    ASSERT_TRUE(balance.is_array());
    ASSERT_GE(balance.size(), 360u);
    for (size_t i = 1; i + 1 < balance.size(); ++i) {
        // On the 10 s grid from the player's first frame on.
        if (i >= 2) {
            EXPECT_NEAR(balance[i].value("time", 0.0) - balance[i - 1].value("time", 0.0), 10.0, 0.02) << i;
        }
        EXPECT_GE(balance[i].value("cash_earned", 0), balance[i - 1].value("cash_earned", 0));
        EXPECT_GE(balance[i].value("idle_for_cash", 0.0), balance[i - 1].value("idle_for_cash", 0.0));
    }
    const auto& end = balance.back();
    EXPECT_EQ(end.value("cash", -1), c.value("player_cash", -2));
    EXPECT_EQ(end.value("cash_earned", -1), c.value("cash_earned", -2));
    EXPECT_EQ(end.value("cash_spent", -1), c.value("cash_spent", -2));
    // A new game starts with nothing to spend: the player waits for its first purchase.
    EXPECT_GT(end.value("idle_for_cash", 0.0), 0.0);
    EXPECT_LT(end.value("idle_for_cash", 1e9), 3600.0);
    EXPECT_EQ(c.value("idle_for_cash_seconds", -1), static_cast<int>(std::lround(end.value("idle_for_cash", 0.0))));

    // What a long run is judged by: memory samples, the pools' marks, no stuck character.
    EXPECT_GE(report["memory"].size(), 7u);
    EXPECT_TRUE(report["pools"].contains("Avatar")) << report["pools"].dump();
    EXPECT_EQ(c.value("npcs_stuck", 0), 0) << report["stuck"].dump();
    EXPECT_GT(c.value("npc_longest_still_seconds", 0), 0);
}

TEST_F(AutoPlayerTest, TheSameSeedPlaysTheSameGame) {
    const auto a = Play("a", 300, 7);
    const auto b = Play("b", 300, 7);
    EXPECT_EQ(a.value("state_digest", std::string("a")), b.value("state_digest", std::string("b")));
    EXPECT_EQ(a["timeline"], b["timeline"]);
    EXPECT_EQ(a["counters"], b["counters"]);
    EXPECT_EQ(a["balance"], b["balance"]);
}

}  // namespace
