#pragma once
// Timed routines: coroutines that a behaviour runs across frames.
//
//   engine::Routine Blink(Behaviour* self) {
//       co_await engine::WaitForSeconds{0.5f};   // game time (stops while time is scaled to 0)
//       co_await engine::WaitForSecondsRealtime{0.1f};
//       co_await engine::WaitForEndOfFrame{};
//       co_await engine::NextFrame{};            // one frame
//       co_await engine::WaitUntil{[] { return ready; }};
//       co_await Other();                        // runs a nested routine to its end
//   }
//   behaviour->StartCoroutine(Blink(behaviour), "Blink");
//
// A routine runs synchronously up to its first wait when started. Game-time and frame waits resume
// after the frame's updates, end-of-frame waits after drawing. A routine stops when its behaviour is
// destroyed or its object deactivated, by name, or with all the behaviour's routines.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Behaviour;

enum class WaitKind { none, seconds, realtime, endOfFrame, nextFrame, until, child };

struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitForEndOfFrame {};
struct NextFrame {};
struct WaitUntil { std::function<bool()> predicate; };

class Routine;

namespace detail {

struct RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

struct RoutinePromise {
    WaitKind wait = WaitKind::none;
    double resumeAt = 0.0;  // in the clock the wait counts on
    std::function<bool()> until;
    RoutineHandle child;  // nested routine being awaited
    RoutineHandle parent; // set on a nested routine
    bool done = false;

    // Routine frames come from kept blocks of a few sizes: a bill's flight or a particle's
    // removal starts a routine every few seconds, and a steady frame allocates nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
        done = true;
        return {};
    }
    void return_void() {}
    void unhandled_exception();

    template <typename W>
    struct Awaiter {
        RoutinePromise* promise;
        W w;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };

    Awaiter<WaitForSeconds> await_transform(WaitForSeconds w) { return {this, w}; }
    Awaiter<WaitForSecondsRealtime> await_transform(WaitForSecondsRealtime w) { return {this, w}; }
    Awaiter<WaitForEndOfFrame> await_transform(WaitForEndOfFrame w) { return {this, w}; }
    Awaiter<NextFrame> await_transform(NextFrame w) { return {this, w}; }
    Awaiter<WaitUntil> await_transform(WaitUntil w) { return {this, std::move(w)}; }
    struct ChildAwaiter {
        RoutinePromise* promise;
        RoutineHandle child;
        bool await_ready() const noexcept { return !child || child.promise().done; }
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& child);
};

}  // namespace detail

// The coroutine type. Owns its frame until handed to StartCoroutine.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    Routine() = default;
    explicit Routine(detail::RoutineHandle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    detail::RoutineHandle Release() { return std::exchange(m_Handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_Handle); }

private:
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    detail::RoutineHandle m_Handle;
};

// A started routine, as StartCoroutine returns it; compare with StopCoroutine(handle).
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
