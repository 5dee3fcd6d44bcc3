/*
 * Collects a bounded money series in static state: Step runs each frame and stores a sample once
 * the next grid time is reached, Publish copies the series into the report, and Reset clears it
 * all for another run.
 */
#include "game/BalanceSamples.h"

#include <cmath>

#include "platform/Counters.h"
#include "platform/Json.h"
#include "platform/RunReport.h"

BalanceSamples::Sample BalanceSamples::Take(double now, int cash) {
    return {now, cash, engine::Counters::Get("cash_earned"), engine::Counters::Get("cash_spent"), s_Idle};
}

void BalanceSamples::Step(double now, double dt, int cash, bool idleForCash) {
    // Counted before the early return, so frames that store no sample still add their idle time.
    if (idleForCash) s_Idle += dt;
    if (now + 1e-9 < s_Next) return;
    if (s_Samples.capacity() < kMaxSamples) s_Samples.reserve(kMaxSamples);
    if (s_Samples.size() >= kMaxSamples) {
        // Every other sample, the first kept: the series goes on at twice the interval, from the
        // last sample kept (a frame's rounding either way is the same grid point).
        std::size_t kept = 0;
        for (std::size_t i = 0; i < s_Samples.size(); i += 2) s_Samples[kept++] = s_Samples[i];
        s_Samples.resize(kept);
        s_Every *= 2;
        // With samples at 0 to 40950 s, the last kept is 40940, so the next falls at 40960, the
        // current grid point.
        s_Next = s_Samples.back().time + s_Every;
        if (now + 0.01 * s_Every < s_Next) return;
    }
    // A slow frame stores one sample: at 35 s with 10 s due, the loop below moves on to 40.
    s_Samples.push_back(Take(now, cash));
    while (s_Next <= now + 0.01 * s_Every) s_Next += s_Every;
}

void BalanceSamples::Publish(double now, int cash) {
    engine::json::Value series = engine::json::Value::array();
    auto add = [&series](const Sample& s) {
        series.push_back({{"time", s.time}, {"cash", s.cash}, {"cash_earned", s.earned}, {"cash_spent", s.spent},
                          {"idle_for_cash", s.idle}});
    };
    for (const Sample& s : s_Samples) add(s);
    add(Take(now, cash));
    engine::RunReport::SetSection("balance", std::move(series));
    engine::Counters::Set("idle_for_cash_seconds", static_cast<std::int64_t>(std::lround(s_Idle)));
}

void BalanceSamples::Reset() {
    s_Samples.clear();
    // clear() alone keeps the capacity; Step reserves again when needed.
    s_Samples.shrink_to_fit();
    s_Next = 0;
    s_Every = kEvery;
    s_Idle = 0;
}
