// The automatic player's money series: a 10 s grid for an hour, and for a long run a bounded one
// whose interval doubles as it fills, ending on the figures of the moment it is published.
#include <gtest/gtest.h>

#include "game/BalanceSamples.h"
#include "platform/Counters.h"
#include "platform/Json.h"
#include "platform/RunReport.h"

namespace {

class BalanceSamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BalanceSamples::Reset();
        engine::RunReport::Reset();
        engine::Counters::Reset();
    }
    void TearDown() override { SetUp(); }
    // Frames of `dt` from 0 to `until`, idle for cash in every other frame; returns the series.
    static engine::json::Value Play(double until, double dt) {
        double t = 0;
        int frame = 0;
        for (; t < until; t += dt, ++frame) {
            engine::Counters::Set("cash_earned", static_cast<std::int64_t>(t));
            BalanceSamples::Step(t, dt, frame % 100, frame % 2 == 0);
        }
        BalanceSamples::Publish(t, 7);
        engine::json::Value r = engine::json::Value::object();
        engine::RunReport::Fill(r, t);
        return r["balance"];
    }
};

TEST_F(BalanceSamplesTest, AnHourIsSampledEveryTenSeconds) {
    const auto series = Play(3600, 1.0 / 60);
    ASSERT_EQ(series.size(), 361u) << "0, 10, ..., 3590, and the end";
    for (size_t i = 0; i + 1 < series.size(); ++i)
        EXPECT_NEAR(series[i]["time"].get<double>(), 10.0 * i, 1.0 / 60) << i;
    EXPECT_EQ(series.back()["cash"], 7);
    EXPECT_NEAR(series.back()["idle_for_cash"].get<double>(), 1800, 1);
    EXPECT_EQ(engine::Counters::Get("idle_for_cash_seconds"), 1800);
}

TEST_F(BalanceSamplesTest, ADayKeepsABoundedSeriesOnAGridThatDoubles) {
    const auto series = Play(86400, 0.25);
    ASSERT_LE(series.size(), BalanceSamples::kMaxSamples + 1);
    ASSERT_GE(series.size(), 86400 / 40u);
    // One interval throughout (40 s after two halvings), from the first sample to the last.
    for (size_t i = 1; i + 1 < series.size(); ++i)
        EXPECT_NEAR(series[i]["time"].get<double>() - series[i - 1]["time"].get<double>(), 40.0, 0.3) << i;
    EXPECT_GE(series[series.size() - 2]["time"].get<double>(), 86400 - 40.5);
    for (size_t i = 0; i + 1 < series.size(); ++i)
        EXPECT_NEAR(series[i]["cash_earned"].get<double>(), series[i]["time"].get<double>(), 1.0) << i;
}

}  // namespace
