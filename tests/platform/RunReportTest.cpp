// The run report's own figures: memory samples on their game-time grid, the first-hour marks of
// the pools and the log, and the sections the layers hand in.
#include <gtest/gtest.h>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Prefab.h"
#include "platform/RunReport.h"
#include "EngineFixture.h"

using namespace engine;

namespace {

// The report, the log's repeat counts and the pools' high-water marks are static state shared by
// the whole process, so they are cleared both before and after each test.
class RunReportTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RunReport::Reset();
        Log::ResetRepeats();
        ObjectPools::ResetHighWaterMarks();
    }
    void TearDown() override {
        RunReport::Reset();
        Log::ResetRepeats();
        ObjectPools::ResetHighWaterMarks();
        EngineTest::TearDown();
    }
};

TEST_F(RunReportTest, SamplesMemoryEveryTenGameMinutesAndOnceMoreAtTheEnd) {
    // Frames of 0.7 s: the samples fall on the first frame at or past each multiple of 600 s.
    double t = 0;
    // With this step the samples land at about 0, 600.6, 1200.5 and 1800.4 s, and the last frame
    // is at about 1899.8 s.
    for (; t < 1900; t += 0.7) RunReport::Step(t);
    json::Value r = json::Value::object();
    RunReport::Fill(r, 1900);
    const json::Value& memory = r["memory"];
    // Four samples come from the grid and the fifth from Fill, which takes the closing one at 1900
    // s because Finish was not called.
    ASSERT_EQ(memory.size(), 5u) << memory.dump();
    const double expected[] = {0, 600, 1200, 1800};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(memory[i]["time"].get<double>(), expected[i]);
        EXPECT_LT(memory[i]["time"].get<double>(), expected[i] + 0.7);
        EXPECT_GT(memory[i]["rss_bytes"].get<std::int64_t>(), 1 << 20) << "read from /proc/self/statm";
    }
    EXPECT_EQ(memory[4]["time"].get<double>(), 1900);
    EXPECT_FALSE(r.contains("pools_first_hour")) << "the run ended before its first hour";
    for (const auto& rep : r["log_repeats"]) EXPECT_FALSE(rep.contains("first_hour"));
}

TEST_F(RunReportTest, KeepsThePoolsAndTheLogAsTheyStoodAtTheFirstHour) {
    const Prefab* bead = Prefabs::Register("Bead", [](Transform* parent) { return GameObject::Create("Bead", parent); });
    ObjectPool* pool = ObjectPools::Create("Beads");
    ASSERT_NE(pool, nullptr);
    PoolTemplateSettings s;
    s.prefab = bead;
    // With nothing preloaded, the pool's figures come from the spawns alone: one before the mark,
    // three in all.
    s.preloadAmount = 0;
    pool->AddTemplate(s);
    pool->Spawn(bead);
    Log::Warning("door 1 jammed");
    Log::Warning("door 2 jammed");
    RunReport::Step(0);
    RunReport::Step(3599.9);
    RunReport::Step(3600.0);  // the mark
    pool->Spawn(bead);
    pool->Spawn(bead);
    Log::Warning("door 3 jammed");
    Log::Error("lost the stack");
    RunReport::SetSection("stuck", json::Value::array({1, 2}));
    RunReport::SetSection("stuck", json::Value::array({3}));

    json::Value r = json::Value::object();
    // Fill gives totals for the whole run beside the values kept at the mark. Door 1 and door 2
    // came before it and door 3 after, so their shared template shows 3 in total and 2 for the
    // first hour.
    RunReport::Fill(r, 7200);
    EXPECT_EQ(r["pools"]["Beads"], 3);
    EXPECT_EQ(r["pools_first_hour"]["Beads"], 1);
    ASSERT_EQ(r["log_repeats"].size(), 2u) << r["log_repeats"].dump();
    EXPECT_EQ(r["log_repeats"][0]["template"], "door # jammed");
    EXPECT_EQ(r["log_repeats"][0]["level"], "warning");
    EXPECT_EQ(r["log_repeats"][0]["count"], 3);
    EXPECT_EQ(r["log_repeats"][0]["first_hour"], 2);
    EXPECT_EQ(r["log_repeats"][1]["level"], "error");
    // The mark was reached, so the key is present with 0; in a run that ends before the hour it is
    // left out.
    EXPECT_EQ(r["log_repeats"][1]["first_hour"], 0) << "new since the mark";
    EXPECT_EQ(r["stuck"], json::Value::array({3})) << "a section set again is replaced";
}

TEST_F(RunReportTest, TheLastSampleIsTheFrameLoopsEnd) {
    RunReport::Step(0);
    RunReport::Finish(1234.5);
    json::Value r = json::Value::object();
    RunReport::Fill(r, 2000);
    // One sample is from Step(0) and one from Finish; Fill at 2000 s adds no third.
    ASSERT_EQ(r["memory"].size(), 2u);
    EXPECT_EQ(r["memory"][1]["time"], 1234.5) << "taken at Finish, not while the report is put together";
}

TEST(ResidentBytes, ReadsThisProcesssResidentSet) {
    const std::int64_t before = ResidentBytes();
    // Filling with 1 writes to every page, and memory that is only reserved need not count as
    // resident.
    ASSERT_GT(before, 0);
    // Touching 64 MB makes it resident.
    std::vector<char> block(64u << 20, 1);
    // Storing a byte of the block in a volatile gives the buffer a visible use.
    volatile char sink = block[block.size() / 2];
    (void)sink;
    // Asks for 48 of the 64 MB, which leaves 16 MB of slack for pages that were resident already
    // or are released meanwhile. The block is still alive here.
    EXPECT_GE(ResidentBytes(), before + (48 << 20));
}

}  // namespace
