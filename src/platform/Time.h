#pragma once
// The clocks behaviours read. The engine loop advances them once per frame.
//
// Real time: the SDL backend reads the wall clock; the headless backend advances real time by the
// fixed frame time, so that a headless run is deterministic and real-time waits (the start-up
// slider, the loading screen) take the same number of frames as they would in a window.

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    double levelLoadTime = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime() { return s.deltaTime; }
    static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float time() { return static_cast<float>(s.time); }
    static double timeAsDouble() { return s.time; }
    static float unscaledTime() { return static_cast<float>(s.unscaledTime); }
    static float realtimeSinceStartup() { return static_cast<float>(s.realtime); }
    static double realtimeSinceStartupAsDouble() { return s.realtime; }
    static float timeSinceLevelLoad() { return static_cast<float>(s.time - s.levelLoadTime); }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(s.fixedTime); }
    static float timeScale() { return s.timeScale; }
    static void set_timeScale(float v) { s.timeScale = v < 0 ? 0 : v; }
    static float maximumDeltaTime() { return s.maximumDeltaTime; }
    static long frameCount() { return s.frameCount; }
    static bool inFixedTimeStep() { return s.inFixedStep; }

    // Engine side.
    using State = TimeState;
    static State& Mutable() { return s; }
    static void Reset() { s = State{}; }

private:
    static inline State s{};
};

}  // namespace engine
