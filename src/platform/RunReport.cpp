/*
 * Gathers figures during a run and turns them into JSON. Step samples memory on a fixed grid of
 * game time and, once the settling mark is reached, copies the pool marks and log counts; Fill
 * later sets those copies beside the current figures. The samples, copies and sections sit in one
 * static State, which Reset replaces, while the pools and the log keep their own counts.
 */
#include "platform/RunReport.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/ObjectPool.h"

namespace engine {
namespace {

struct MemorySample {
    double time;
    std::int64_t rssBytes;
};

struct State {
    std::vector<MemorySample> memory;
    std::optional<MemorySample> end;
    double nextSample = 0;
    bool settled = false;
    std::map<std::string, int> poolsSettled;
    std::map<std::string, std::int64_t> repeatsSettled;  // level name + ' ' + template
    std::map<std::string, json::Value> sections;
};

State& S() {
    static State s;
    return s;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug: return "debug";
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "?";
}

// The level names hold no space, so the same text logged at two levels keeps two separate keys.
std::string RepeatKey(const LogRepeat& r) { return std::string(LevelName(r.level)) + ' ' + r.templateText; }

}  // namespace

std::int64_t ResidentBytes() {
    // statm: total program size, then the resident set, both in pages.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0) return -1;
    return static_cast<std::int64_t>(resident) * page;
}

void RunReport::Step(double gameSeconds) {
    State& s = S();
    // The small margin lets a time that rounding left just under the mark count as reached. After
    // a jump from 590 to 1250 one sample is taken, and nextSample moves from 600 to 1800.
    if (gameSeconds + 1e-9 >= s.nextSample) {
        s.memory.push_back({gameSeconds, ResidentBytes()});
        // The next multiple of the interval, so the samples keep their grid whatever the frame rate.
        while (s.nextSample <= gameSeconds + 1e-9) s.nextSample += kSampleEvery;
    }
    if (!s.settled && gameSeconds + 1e-9 >= kSettledAt) {
        s.settled = true;
        s.poolsSettled = ObjectPools::HighWaterMarks();
        // Keeps templates beyond the listed number too, since one that is rare now may rank among
        // the listed ones at the end.
        for (const LogRepeat& r : Log::Repeats()) s.repeatsSettled[RepeatKey(r)] = r.count;
    }
}

void RunReport::Finish(double gameSeconds) { S().end = MemorySample{gameSeconds, ResidentBytes()}; }

void RunReport::SetSection(const std::string& name, json::Value value) { S().sections[name] = std::move(value); }

void RunReport::Fill(json::Value& report, double gameSeconds) {
    State& s = S();
    json::Value memory = json::Value::array();
    for (const MemorySample& m : s.memory) memory.push_back({{"time", m.time}, {"rss_bytes", m.rssBytes}});
    const MemorySample end = s.end ? *s.end : MemorySample{gameSeconds, ResidentBytes()};
    memory.push_back({{"time", end.time}, {"rss_bytes", end.rssBytes}});
    report["memory"] = std::move(memory);

    json::Value pools = json::Value::object();
    for (const auto& [name, mark] : ObjectPools::HighWaterMarks()) pools[name] = mark;
    report["pools"] = std::move(pools);
    if (s.settled) {
        json::Value settled = json::Value::object();
        for (const auto& [name, mark] : s.poolsSettled) settled[name] = mark;
        report["pools_first_hour"] = std::move(settled);
    }

    json::Value repeats = json::Value::array();
    const std::vector<LogRepeat> all = Log::Repeats();
    for (size_t i = 0; i < all.size() && i < kListedRepeats; ++i) {
        json::Value r = {{"level", LevelName(all[i].level)}, {"template", all[i].templateText}, {"count", all[i].count}};
        if (s.settled) {
            auto it = s.repeatsSettled.find(RepeatKey(all[i]));
            // A template without an entry had not been reported by the settling mark, hence 0.
            r["first_hour"] = it == s.repeatsSettled.end() ? 0 : it->second;
        }
        repeats.push_back(std::move(r));
    }
    report["log_repeats"] = std::move(repeats);

    // Written last, so a section named like a built-in entry, such as "pools", replaces it.
    for (const auto& [name, value] : s.sections) report[name] = value;
}

// Puts nextSample back to 0 as well, so the next Step samples at once.
void RunReport::Reset() { S() = State{}; }

}  // namespace engine
