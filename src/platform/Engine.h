#pragma once
// The frame loop. A backend calls Engine::Frame once per frame with the frame's unscaled time.
//
//   starts -> fixed steps (FixedUpdate, then the fixed hooks: physics and trigger contacts)
//   -> starts -> Update -> routines -> update hooks (tweens) -> LateUpdate -> scene loading
//   -> drawing (OnGUI, render hook) -> end-of-frame routines -> destruction
#include <functional>

namespace engine {

enum class FramePhase { fixedStep, afterUpdate, afterLateUpdate, render };

class Engine {
public:
    // Runs one frame. `unscaledDelta` is the time since the last frame in seconds; `realDelta`
    // advances the real-time clock (the wall clock in a window, the frame time when headless).
    static void Frame(float unscaledDelta, double realDelta);

    // Hooks for engine services (tweens, physics, UI); run in registration order within a phase.
    static int AddHook(FramePhase phase, std::function<void()> fn);
    static void RemoveHook(int id);

    // Application events, sent to every behaviour on an active object.
    static void ApplicationPause(bool paused);
    static void ApplicationFocus(bool focused);
    static void ApplicationQuit();

    // Quitting: set by Application::Quit, read by the backend's loop.
    static bool quitRequested();
    static void RequestQuit();

    // Tears everything down (tests): objects, scenes, routines, clocks, hooks stay.
    static void ResetWorld();
};

class Application {
public:
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool isPlaying();
    static void Quit() { Engine::RequestQuit(); }
};

}  // namespace engine
