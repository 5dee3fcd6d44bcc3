/*
 * Carries coroutines across frames. A wait writes its kind and condition into the promise and
 * suspends; each phase then asks whether the innermost routine of an entry has finished waiting,
 * and resumes it. Nested routines are chained by child and parent handles, and a finished child
 * hands control back within the same phase. Resumed code may start and stop routines, so a phase
 * works by index, and dead entries are dropped only after the outermost phase.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {
namespace detail {

namespace {

// Free blocks by size class (multiples of kGrain up to kLargest), each list linked through the
// blocks themselves. Never destroyed: a routine may end during the process's own teardown.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct FramePool {
    std::mutex lock;  // a routine is started on the main thread, but nothing here needs that
    FreeBlock* free[kClasses] = {};
};

FramePool& Frames() {
    static FramePool* pool = new FramePool;
    return *pool;
}

// Rounds up to whole grains, counted from 0: 1 to 64 bytes give class 0, 65 gives (65 + 63) / 64 -
// 1 = 1, and 4096 gives 63, the last list. A size of 0 would wrap round, so callers keep it out.
std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* RoutinePromise::operator new(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    FramePool& pool = Frames();
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        if (FreeBlock* b = pool.free[c]) {
            pool.free[c] = b->next;
            return b;
        }
    }
    // The full class size, not `size`: a 100-byte frame gets 128 bytes, so the block later fits
    // whichever frame of 65 to 128 bytes reuses it.
    return ::operator new((c + 1) * kGrain);
}

// `size` must equal what operator new was given, as it alone decides which list takes the block.
// Pooled blocks are kept for reuse and do not return to the heap.
void RoutinePromise::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    FramePool& pool = Frames();
    std::lock_guard<std::mutex> hold(pool.lock);
    FreeBlock*& head = pool.free[ClassOf(size)];
    head = new (p) FreeBlock{head};
}

Routine RoutinePromise::get_return_object() { return Routine(RoutineHandle::from_promise(*this)); }

// Swallows the exception after logging it. The coroutine then reaches final_suspend, so the
// routine ends like one that returned, and a waiting parent goes on.
void RoutinePromise::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown error");
    }
}

template <>
void RoutinePromise::Awaiter<WaitForSeconds>::await_suspend(std::coroutine_handle<>) noexcept {
    promise->wait = WaitKind::seconds;
    // Fixed when the wait begins: 0.5 s asked for at game time 10.0 gives 10.5, which Ready
    // compares with the same clock.
    promise->resumeAt = Time::timeAsDouble() + w.seconds;
}
template <>
void RoutinePromise::Awaiter<WaitForSecondsRealtime>::await_suspend(std::coroutine_handle<>) noexcept {
    promise->wait = WaitKind::realtime;
    promise->resumeAt = Time::realtimeSinceStartupAsDouble() + w.seconds;
}
template <>
void RoutinePromise::Awaiter<WaitForEndOfFrame>::await_suspend(std::coroutine_handle<>) noexcept {
    promise->wait = WaitKind::endOfFrame;
}
template <>
void RoutinePromise::Awaiter<NextFrame>::await_suspend(std::coroutine_handle<>) noexcept {
    promise->wait = WaitKind::nextFrame;
}
template <>
void RoutinePromise::Awaiter<WaitUntil>::await_suspend(std::coroutine_handle<>) noexcept {
    promise->wait = WaitKind::until;
    promise->until = std::move(w.predicate);
}

// A child that finishes without waiting is destroyed here and leaves an empty handle, which
// await_ready takes as done, so the parent goes on without suspending.
RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine&& child) {
    RoutineHandle h = child.Release();
    if (h) {
        h.resume();  // a nested routine runs up to its first wait at once
        if (h.promise().done) {
            h.destroy();
            h = {};
        }
    }
    return {this, h};
}

void RoutinePromise::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    promise->wait = WaitKind::child;
    promise->child = child;
    child.promise().parent = RoutineHandle::from_promise(*promise);
}

}  // namespace detail

RoutineScheduler& RoutineScheduler::Get() {
    static RoutineScheduler s;
    return s;
}

// Takes the frame over from `routine`. One that ends before its first wait gets no entry, yet the
// returned handle has a real id: it tests true while IsRunning says false.
Coroutine RoutineScheduler::Start(Behaviour* owner, Routine routine, std::string name) {
    detail::RoutineHandle h = routine.Release();
    if (!h) return {};
    const std::uint64_t id = m_NextId++;
    ++m_Depth;
    h.resume();
    --m_Depth;
    if (h.promise().done) {
        h.destroy();
        return {id};
    }
    m_Entries.push_back({id, owner, std::move(name), h, m_Serial, Time::frameCount(), true});
    return {id};
}

namespace {
// Destroying the outer frame does not destroy an awaited child: walk the chain.
void DestroyChain(detail::RoutineHandle h) {
    while (h) {
        // Read before the destroy, since the promise goes with its frame.
        detail::RoutineHandle child =
            h.promise().wait == WaitKind::child ? h.promise().child : detail::RoutineHandle{};
        h.destroy();
        h = child;
    }
}
}  // namespace

void RoutineScheduler::Destroy(Entry& e) {
    if (!e.alive) return;
    // Marked dead first, so code run by the frame's destructors finds no live entry to destroy
    // again.
    e.alive = false;
    // A routine that stops itself is still executing: its frame goes when it next suspends.
    if (e.id == m_RunningId) return;
    DestroyChain(e.handle);
    e.handle = {};
}

void RoutineScheduler::Stop(Behaviour* owner, const std::string& name) {
    for (auto& e : m_Entries)
        if (e.alive && e.owner == owner && e.name == name) Destroy(e);
}

void RoutineScheduler::Stop(Behaviour* owner, Coroutine c) {
    for (auto& e : m_Entries)
        if (e.alive && e.owner == owner && e.id == c.id) Destroy(e);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    for (auto& e : m_Entries)
        if (e.alive && e.owner == owner) Destroy(e);
}

bool RoutineScheduler::IsRunning(Coroutine c) const {
    for (const auto& e : m_Entries)
        if (e.alive && e.id == c.id) return true;
    return false;
}

int RoutineScheduler::CountFor(const Behaviour* owner) const {
    int n = 0;
    for (const auto& e : m_Entries)
        if (e.alive && e.owner == owner) ++n;
    return n;
}

namespace {
detail::RoutineHandle Innermost(detail::RoutineHandle h) {
    while (h.promise().wait == WaitKind::child && h.promise().child) h = h.promise().child;
    return h;
}
}  // namespace

double RoutineScheduler::NextRealtimeResume() const {
    double at = std::numeric_limits<double>::infinity();
    for (const auto& e : m_Entries) {
        if (!e.alive) continue;
        const auto& p = Innermost(e.handle).promise();
        if (p.wait == WaitKind::realtime) at = std::min(at, p.resumeAt);
    }
    return at;
}

// A routine that starts waiting for the frame's end in phase 7 keeps serial 7, so end-of-frame
// phase 8 can resume it in the same frame. NextFrame and both timed waits also need a later frame,
// so even a wait of 0 seconds lasts until the next one. WaitUntil has no frame test, and an empty
// predicate counts as true.
bool RoutineScheduler::Ready(const Entry& e, bool endOfFramePhase, std::uint64_t phaseSerial) const {
    if (e.suspendedSerial >= phaseSerial) return false;  // suspended during this very phase
    const auto& p = Innermost(e.handle).promise();
    switch (p.wait) {
        case WaitKind::endOfFrame: return endOfFramePhase;
        case WaitKind::nextFrame: return !endOfFramePhase && Time::frameCount() > e.suspendedFrame;
        case WaitKind::seconds:
            return !endOfFramePhase && Time::frameCount() > e.suspendedFrame && Time::timeAsDouble() >= p.resumeAt;
        case WaitKind::realtime:
            return !endOfFramePhase && Time::frameCount() > e.suspendedFrame &&
                   Time::realtimeSinceStartupAsDouble() >= p.resumeAt;
        case WaitKind::until: return !endOfFramePhase && (!p.until || p.until());
        default: return !endOfFramePhase;
    }
}

// Indexes m_Entries afresh each time, because resumed code can start routines and make the vector
// reallocate. A false result means either that the outermost routine finished, with the entry
// still alive, or that the routine stopped itself; RunPhase destroys the remaining frames in both
// cases.
bool RoutineScheduler::Advance(size_t index) {
    detail::RoutineHandle h = Innermost(m_Entries[index].handle);
    h.promise().wait = WaitKind::none;
    h.promise().until = nullptr;
    h.resume();
    // Finished nested routines hand control back to their parents at once.
    while (m_Entries[index].alive && h.promise().done) {
        detail::RoutineHandle parent = h.promise().parent;
        if (!parent) return false;
        h.destroy();
        // Unlinked before the parent runs, so that DestroyChain cannot reach the freed child.
        parent.promise().child = {};
        parent.promise().wait = WaitKind::none;
        h = parent;
        h.resume();
    }
    return m_Entries[index].alive;
}

void RoutineScheduler::RunPhase(bool endOfFrame) {
    const std::uint64_t phaseSerial = ++m_Serial;
    ++m_Depth;
    // Routines started during the phase are appended; they run from the next phase on.
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (!m_Entries[i].alive || !Ready(m_Entries[i], endOfFrame, phaseSerial)) continue;
        const std::uint64_t outer = m_RunningId;
        // Tells Destroy which entry is on the call stack, so that its frames are spared until it
        // suspends.
        m_RunningId = m_Entries[i].id;
        const detail::RoutineHandle top = m_Entries[i].handle;
        const bool goesOn = Advance(i);
        m_RunningId = outer;
        Entry& slot = m_Entries[i];
        if (!goesOn) {
            // Finished, or stopped from inside itself.
            if (slot.alive || slot.handle) DestroyChain(top);
            slot.alive = false;
            slot.handle = {};
            continue;
        }
        slot.suspendedSerial = m_Serial;
        slot.suspendedFrame = Time::frameCount();
    }
    --m_Depth;
    // While a phase or a Start is under way further up the stack, dead entries stay, so that the
    // outer loop's indices hold.
    if (m_Depth == 0) Compact();
}

void RoutineScheduler::RunAfterUpdate() { RunPhase(false); }
void RoutineScheduler::RunEndOfFrame() { RunPhase(true); }

void RoutineScheduler::Compact() {
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return !e.alive; }),
                    m_Entries.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : m_Entries) Destroy(e);
    m_Entries.clear();
}

}  // namespace engine
