#pragma once
// What a run's --report file holds besides its counters: the process's resident memory sampled over
// game time, each pool's high-water mark, the warnings and errors counted by template, and
// sections that the layers above fill (the stuck characters, the automatic player's cash series).
// A long unattended run is judged from these alone, so each figure is also kept as it stood at
// the end of the first game hour, when the hospital has settled: what grows after that mark is
// what would grow without bound.
#include <cstdint>
#include <map>
#include <string>

#include "platform/Json.h"

namespace engine {

class RunReport {
public:
    // Game seconds between two memory samples, and the end of the settling hour.
    static constexpr double kSampleEvery = 600.0;
    static constexpr double kSettledAt = 3600.0;
    // How many templates of warnings and errors the report lists.
    static constexpr std::size_t kListedRepeats = 20;

    // Called by the frame loop after each frame with the game time: samples when one is due (the
    // first frame, then every kSampleEvery), and keeps the pools' marks and the log's counts at
    // kSettledAt.
    static void Step(double gameSeconds);

    // The frame loop's end: the last memory sample, taken before the report is put together (whose
    // own documents would count otherwise).
    static void Finish(double gameSeconds);

    // A section of the report, replaced when set again.
    static void SetSection(const std::string& name, json::Value value);

    // Writes "memory" ([{time, rss_bytes}], ending on Finish's sample, or one taken now without it), "pools" (name -> mark),
    // "pools_first_hour", "log_repeats" ([{level, template, count, first_hour}], most frequent
    // first; first_hour only once the run got there) and every section into `report`.
    static void Fill(json::Value& report, double gameSeconds);

    static void Reset();
};

// The resident memory of this process in bytes (from /proc/self/statm), or -1 where that cannot
// be read.
std::int64_t ResidentBytes();

}  // namespace engine
