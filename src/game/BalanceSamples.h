#pragma once
// The automatic player's money over game time, for the balance report: every kEvery game seconds
// the player's cash, what has been collected and paid so far, and how long the player has stood
// idle for want of cash (nothing on offer it can pay for, no stack to pick up, no patient or
// counter to see to). The report gets them as its "balance" section.
//
// The series is bounded, so that a long run's memory measures the game rather than the measuring:
// at kMaxSamples samples every other one is dropped and the interval doubles (an hour keeps its
// 10 s grid; a game day ends on a 40 s one). The buffer is taken whole at the first sample.
#include <cstddef>
#include <vector>

class BalanceSamples {
public:
    static constexpr double kEvery = 10.0;
    static constexpr std::size_t kMaxSamples = 4096;

    // Each frame: `dt` game seconds have passed, `idleForCash` says how the player spent them.
    static void Step(double now, double dt, int cash, bool idleForCash);
    // Puts the series (with a last sample taken now) into the report and sets the counter
    // idle_for_cash_seconds.
    static void Publish(double now, int cash);
    static double idleForCash() { return s_Idle; }
    static void Reset();

private:
    struct Sample {
        double time;
        int cash;
        long long earned;
        long long spent;
        double idle;
    };
    static Sample Take(double now, int cash);
    static inline std::vector<Sample> s_Samples;
    static inline double s_Next = 0;
    static inline double s_Every = kEvery;
    static inline double s_Idle = 0;
};
