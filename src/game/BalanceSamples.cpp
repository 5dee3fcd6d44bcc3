#include "game/BalanceSamples.h"

#include <cmath>

#include "platform/Counters.h"
#include "platform/Json.h"
#include "platform/RunReport.h"

BalanceSamples::Sample BalanceSamples::Take(double now, int cash) {
    return {now, cash, engine::Counters::Get("cash_earned"), engine::Counters::Get("cash_spent"), s_Idle};
}

void BalanceSamples::Step(double now, double dt, int cash, bool idleForCash) {
    if (idleForCash) s_Idle += dt;
    if (now + 1e-9 < s_Next) return;
    s_Samples.push_back(Take(now, cash));
    while (s_Next <= now + 1e-9) s_Next += kEvery;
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
    s_Next = 0;
    s_Idle = 0;
}
