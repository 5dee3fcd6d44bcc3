/*
 * Drives coroutines on a Host component through whole frames and checks at which point each one
 * runs, waits and ends. Each test starts routines through the host, steps the engine with Frames
 * and then reads what they wrote. The routines report through raw pointers to a log or counter in
 * the test body, so those locals must outlive every step the routine still takes. StartCoroutine
 * already runs a routine up to its first wait, so the expected counts include one step before any
 * frame.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/RoutineScheduler.h"
#include "platform/Time.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

class Routines : public testing_support::EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

// Passes through three kinds of wait in turn; the log entry after each one shows when that wait
// let go.
Routine Steps(std::vector<std::string>* log) {
    log->push_back("start");
    co_await NextFrame{};
    log->push_back("frame");
    co_await WaitForSeconds{0.5f};
    log->push_back("seconds");
    co_await WaitForEndOfFrame{};
    log->push_back("end");
}

TEST_F(Routines, RunsToFirstWaitAtOnceThenAcrossFrames) {
    std::vector<std::string> log;
    Coroutine c = host->StartCoroutine(Steps(&log), "steps");
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Frames(1, 0.1f);
    EXPECT_EQ(log.back(), "frame");
    Frames(4, 0.1f);  // 0.4 s: not yet
    EXPECT_EQ(log.back(), "frame");
    Frames(1, 0.1f);  // 0.5 s, then the end of that same frame
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame", "seconds", "end"}));
    // The handle outlives the routine and can still be asked about after the last step.
    EXPECT_FALSE(RoutineScheduler::Get().IsRunning(c));
}

Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame{};
    }
}

TEST_F(Routines, StopByNameAllAndWithTheObject) {
    int a = 0, b = 0, c = 0;
    host->StartCoroutine(Forever(&a), "a");
    host->StartCoroutine(Forever(&b), "b");
    Frames(2);
    host->StopCoroutine("a");
    Frames(2);
    // One tick at the start plus two frames make 3, and the stop by name keeps the later frames
    // from adding more. b runs through all four frames: 1 + 4 = 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    host->StopAllCoroutines();
    Frames(2);
    EXPECT_EQ(b, 5);
    host->StartCoroutine(Forever(&c));
    host->gameObject()->SetActive(false);  // deactivating an object stops its routines
    host->gameObject()->SetActive(true);
    Frames(3);
    // The single tick is the one made at the start. Activating the object again does not bring the
    // stopped routine back, so three more frames add nothing.
    EXPECT_EQ(c, 1);
}

Routine GameVsRealTime(int* game, int* real) {
    co_await WaitForSeconds{1.0f};
    ++*game;
    (void)real;
}
Routine RealOnly(int* real) {
    co_await WaitForSecondsRealtime{1.0f};
    ++*real;
}

// At time scale 0 the 90 frames are enough for the real-time second, while the game-time wait
// makes no progress. The scale must go back to 1 before the second half, where 61 frames complete
// the game-time second.
TEST_F(Routines, GameTimeWaitsStopWithTimeScaleRealTimeWaitsDoNot) {
    int game = 0, real = 0;
    host->StartCoroutine(GameVsRealTime(&game, &real));
    host->StartCoroutine(RealOnly(&real));
    Time::set_timeScale(0);
    Frames(90);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::set_timeScale(1);
    Frames(61);
    EXPECT_EQ(game, 1);
}

Routine SelfStopping(Behaviour* self, std::vector<std::string>* log) {
    log->push_back("before");
    co_await NextFrame{};
    // The call comes from inside the running routine. C++ allows a coroutine frame to be destroyed
    // only while it is suspended, so this frame has to last until the next co_await.
    self->StopAllCoroutines();
    log->push_back("same step goes on");  // stopping takes effect at the next wait
    co_await NextFrame{};
    log->push_back("never");
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child");
    co_await NextFrame{};
    log->push_back("child done");
}
Routine Parent(std::vector<std::string>* log) {
    // The child's first step runs inside the parent's start, and the parent goes on in the same
    // frame in which the child ends. That is why one frame yields both "child done" and "parent
    // after child".
    co_await Child(log);
    log->push_back("parent after child");
}

TEST_F(Routines, StoppingItselfAndNestedRoutines) {
    std::vector<std::string> log;
    host->StartCoroutine(SelfStopping(host, &log));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "same step goes on"}));
    log.clear();
    host->StartCoroutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent after child"}));
}

TEST_F(Routines, WaitUntilChecksEveryFrame) {
    bool ready = false;
    int done = 0;
    // The pointers are parameters, not captures: parameters are copied into the coroutine frame,
    // while captures would live in the lambda object, a temporary that is gone once this statement
    // ends.
    host->StartCoroutine([](bool* r, int* d) -> Routine {
        co_await WaitUntil{[r] { return *r; }};
        ++*d;
    }(&ready, &done));
    Frames(5);
    EXPECT_EQ(done, 0);
    ready = true;
    Frames(1);
    EXPECT_EQ(done, 1);
}

}  // namespace

namespace {

// A routine whose frame holds `N` ints, filled with its own seed and checked after each wait: a
// frame handed out twice, or one of the wrong size, would show as another routine's numbers.
template <int N>
Routine Holds(int seed, int* ok) {
    // The array is used on both sides of the wait, so it has to be stored in the coroutine frame,
    // and N sets how large that frame is.
    int mine[N];
    // Different seeds give different numbers at the same index: seed 1 starts at 31, seed 2 at 62.
    for (int i = 0; i < N; ++i) mine[i] = seed * 31 + i;
    for (int round = 0; round < 3; ++round) {
        co_await NextFrame{};
        bool same = true;
        for (int i = 0; i < N; ++i) same = same && mine[i] == seed * 31 + i;
        if (same) ++*ok;
    }
}

TEST_F(Routines, FramesOfEverySizeKeepTheirOwnStateAsTheyComeAndGo) {
    int ok = 0, expected = 0;
    for (int wave = 0; wave < 6; ++wave) {
        // Routines of several frame sizes live at once; those of the last wave ended already, so
        // their frames are handed out again.
        for (int k = 0; k < 5; ++k) {
            const int seed = wave * 100 + k;
            host->StartCoroutine(Holds<2>(seed, &ok));
            host->StartCoroutine(Holds<40>(seed + 1, &ok));
            host->StartCoroutine(Holds<300>(seed + 2, &ok));
            host->StartCoroutine(Holds<2000>(seed + 3, &ok));  // beyond the kept sizes
            expected += 4 * 3;
        }
        // Even waves stop before any frame has passed, so none of their checks run. Odd waves need
        // three frames for their three rounds and get four.
        if (wave % 2 == 0) host->StopAllCoroutines();  // frames freed before their end, too
        else Frames(4);
        // Takes back the whole wave: 20 routines of 3 checks, the 60 added above. Waves 1, 3 and 5
        // remain, so the final count is 180.
        if (wave % 2 == 0) expected -= 20 * 3;
    }
    Frames(4);
    EXPECT_EQ(ok, expected);
}

}  // namespace
