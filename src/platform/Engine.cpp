#include "platform/Engine.h"

#include <algorithm>
#include <vector>

#include "platform/RoutineScheduler.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace engine {
namespace {

struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
};

struct EngineState {
    std::vector<Hook> hooks;
    int nextHook = 1;
    bool quit = false;
    int targetFrameRate = -1;
    double fixedAccumulator = 0;
};

// Never destroyed: services that live to the end of the process (a scene kept until exit) remove
// their hooks from static destructors, after a function-local static would be gone.
EngineState& State() {
    static EngineState* s = new EngineState;
    return *s;
}

void RunHooks(FramePhase phase) {
    auto& hooks = State().hooks;
    for (size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].phase == phase && hooks[i].fn) hooks[i].fn();
}

// One pass over the behaviours that have the hook. The test per behaviour is a byte beside the
// list (World::runFlags), kept exact as behaviours change, so a change made by a behaviour in the
// pass counts from the next behaviour on, and one that does not run costs no look at it.
template <typename F>
void RunPass(World::List which, F&& f) {
    World& w = World::Get();
    const std::vector<Behaviour*>& l = w.list(which);
    const std::vector<std::uint8_t>& runs = w.runFlags(which);
    // Behaviours added during the pass wait for the next frame. Both lists may grow meanwhile
    // (and so move): they are read through the vectors each time.
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i)
        if (runs[i]) f(l[i]);
}

}  // namespace

void Engine::Frame(float unscaledDelta, double realDelta) {
    World& w = World::Get();
    Time::State& t = Time::Mutable();
    t.frameCount += 1;
    t.unscaledDeltaTime = unscaledDelta;
    t.deltaTime = std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
    t.unscaledTime += unscaledDelta;
    t.time += t.deltaTime;
    t.realtime += realDelta;

    w.RunPendingStarts();

    // Fixed steps catch up with game time.
    EngineState& st = State();
    st.fixedAccumulator += t.deltaTime;
    while (st.fixedAccumulator >= t.fixedDeltaTime - 1e-9) {
        st.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        RunPass(World::kFixedUpdateList, [](Behaviour* b) { b->FixedUpdate(); });
        RunHooks(FramePhase::fixedStep);
        t.inFixedStep = false;
    }

    w.RunPendingStarts();
    RunPass(World::kUpdateList, [](Behaviour* b) {
        if (b->started()) b->Update();
    });
    RoutineScheduler::Get().RunAfterUpdate();
    RunHooks(FramePhase::afterUpdate);
    RunPass(World::kLateUpdateList, [](Behaviour* b) {
        if (b->started()) b->LateUpdate();
    });
    RunHooks(FramePhase::afterLateUpdate);
    SceneManager::Step();

    RunPass(World::kOnGUIList, [](Behaviour* b) { b->OnGUI(); });
    RunHooks(FramePhase::render);
    RoutineScheduler::Get().RunEndOfFrame();
    w.FlushDestroyed();
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    const int id = State().nextHook++;
    State().hooks.push_back({id, phase, std::move(fn)});
    return id;
}

void Engine::RemoveHook(int id) {
    auto& h = State().hooks;
    h.erase(std::remove_if(h.begin(), h.end(), [&](const Hook& x) { return x.id == id; }), h.end());
}

void Engine::ApplicationPause(bool paused) { World::Get().SendApplicationPause(paused); }
void Engine::ApplicationFocus(bool focused) { World::Get().SendApplicationFocus(focused); }
void Engine::ApplicationQuit() { World::Get().SendApplicationQuit(); }

bool Engine::quitRequested() { return State().quit; }
void Engine::RequestQuit() { State().quit = true; }

void Engine::ResetWorld() {
    SceneManager::Reset();
    Time::Reset();
    State().quit = false;
    State().fixedAccumulator = 0;
}

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Application::isPlaying() { return true; }

}  // namespace engine
