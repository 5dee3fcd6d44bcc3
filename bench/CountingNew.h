#pragma once
// Replaces the global operator new of one benchmark program so that a benchmark can show how many
// heap allocations a warmed-up frame makes. Include it from exactly one source file of a program.
//
// It can also say where they come from: between StartSites() and StopSites() every allocation's
// call stack is kept (in tables of its own, so the counting allocates nothing), CommitSites() after
// each frame counts that frame's stacks or forgets them, and PrintSites() lists the busiest stacks
// with file and line. A benchmark does it when
// WARDWALK_ALLOC_SITES is set in the environment.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <dlfcn.h>
#include <execinfo.h>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench_support {
inline std::atomic<long long> g_Allocations{0};
inline long long Allocations() { return g_Allocations.load(std::memory_order_relaxed); }

struct Site {
    std::uint64_t hash;
    long long count;
    int depth;
    void* frames[20];
};
constexpr int kSiteSlots = 4096;
inline Site g_Sites[kSiteSlots];
inline bool g_Recording = false;
inline thread_local bool g_InRecord = false;
inline long long g_SitesLost = 0;
// A frame's stacks wait here until the benchmark says whether the frame counts (CommitSites).
constexpr int kFrameSlots = 1024;
inline Site g_FrameSites[kFrameSlots];
inline int g_FrameSiteCount = 0;


inline bool SitesWanted() { return std::getenv("WARDWALK_ALLOC_SITES") != nullptr; }

inline void StartSites() {
    void* warm[2];
    ::backtrace(warm, 2);  // its first call loads the unwinder, which allocates
    std::memset(static_cast<void*>(g_Sites), 0, sizeof g_Sites);
    g_SitesLost = 0;
    g_FrameSiteCount = 0;
    g_Recording = true;
}
inline void StopSites() { g_Recording = false; }

__attribute__((noinline)) inline void RecordSite() {
    g_InRecord = true;
    if (g_FrameSiteCount < kFrameSlots) {
        Site& s = g_FrameSites[g_FrameSiteCount++];
        s.depth = ::backtrace(s.frames, 20);
        std::uint64_t h = 14695981039346656037ull;
        for (int i = 2; i < s.depth; ++i) {  // from the caller of operator new up (0: here, 1: new)
            h ^= reinterpret_cast<std::uintptr_t>(s.frames[i]);
            h *= 1099511628211ull;
        }
        s.hash = h | 1;
    } else {
        ++g_SitesLost;
    }
    g_InRecord = false;
}

// Adds the stacks recorded since the last call to the table when `keep`, else forgets them.
inline void CommitSites(bool keep) {
    for (int k = 0; keep && k < g_FrameSiteCount; ++k) {
        const Site& s = g_FrameSites[k];
        for (int probe = 0; probe < kSiteSlots; ++probe) {
            Site& slot = g_Sites[(s.hash + static_cast<std::uint64_t>(probe)) % kSiteSlots];
            if (slot.hash == s.hash) {
                ++slot.count;
                break;
            }
            if (slot.hash == 0) {
                slot = s;
                slot.count = 1;
                break;
            }
            if (probe == kSiteSlots - 1) ++g_SitesLost;
        }
    }
    g_FrameSiteCount = 0;
}

// The `top` busiest stacks, each frame as function and file:line (through addr2line).
inline void PrintSites(int top, std::FILE* out = stderr) {
    StopSites();
    long long total = 0;
    for (const Site& s : g_Sites) total += s.count;
    std::fprintf(out, "allocation sites: %lld allocations (%lld in stacks not kept)\n", total, g_SitesLost);
    for (int n = 0; n < top; ++n) {
        Site* best = nullptr;
        for (Site& s : g_Sites)
            if (s.count > 0 && (!best || s.count > best->count)) best = &s;
        if (!best) break;
        std::fprintf(out, "%lld allocations:\n", best->count);
        for (int i = 2; i < best->depth; ++i) {
            Dl_info info{};
            if (!::dladdr(best->frames[i], &info) || !info.dli_fname) continue;
            const auto offset = reinterpret_cast<std::uintptr_t>(best->frames[i]) -
                                reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
            char address[32];
            std::snprintf(address, sizeof address, "%#llx", static_cast<unsigned long long>(offset));
            const std::string cmd =
                "addr2line -f -C -i -p -e '" + std::string(info.dli_fname) + "' " + address + " 2>/dev/null";
            std::string line;
            if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
                char buf[512];
                while (std::fgets(buf, sizeof buf, p)) line += buf;
                ::pclose(p);
            }
            std::fprintf(out, "    %s", line.empty() ? "?\n" : line.c_str());
        }
        best->count = 0;
    }
}
}  // namespace bench_support

void* operator new(std::size_t size) {
    bench_support::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench_support::g_Recording && !bench_support::g_InRecord) bench_support::RecordSite();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
