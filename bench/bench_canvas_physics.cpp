// The dentist screen's trigger colliders: a tool dragged in circles over a mouth of targets, one
// headless engine frame each (the colliders follow their rectangles, the world steps, enter / stay
// / exit reach the behaviours), and the pointer-to-collider query.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace engine;

// Enter, stay and exit go into one sum, so a target that stays under the tool keeps adding to it.
struct Counter : Behaviour {
    long heard = 0;
    void OnTriggerEnter(GameObject*) override { ++heard; }
    void OnTriggerStay(GameObject*) override { ++heard; }
    void OnTriggerExit(GameObject*) override { ++heard; }
};

// Plain pointers into the world that Build fills; they are good only until the next ResetWorld.
struct Mouth {
    CanvasPhysics* physics = nullptr;
    RectTransform* tool = nullptr;
    Counter* ears = nullptr;
};

Mouth Build(int targets) {
    Engine::ResetWorld();
    Log::SetConsole(false);
    GameObject* root = CreateUIObject("Canvas");
    root->AddComponent<Canvas>();
    Mouth m;
    m.physics = root->AddComponent<CanvasPhysics>();
    for (int i = 0; i < targets; ++i) {
        GameObject* t = CreateUIObject("Target", root->transform());
        // Six targets to a row, 80 apart across and 70 between rows: target 7 is in column 1 of
        // row 1, at (480, 320).
        RectTransform::Of(t, {0, 0}, {0.5f, 0.5f}, {400.0f + 80.0f * (i % 6), 250.0f + 70.0f * (i / 6)}, {60, 70});
        t->AddComponent<RectCollider2D>();
    }
    GameObject* tool = CreateUIObject("Tool", root->transform());
    m.tool = RectTransform::Of(tool, {0, 0}, {0.5f, 0.5f}, {600, 360}, {120, 120});
    tool->AddComponent<RectCollider2D>()->kind = BodyKind::triggerBody;
    m.ears = tool->AddComponent<Counter>();
    return m;
}

void BM_FrameWithAToolDraggedOverTargets(benchmark::State& state) {
    Mouth m = Build(static_cast<int>(state.range(0)));
    float a = 0.0f;
    for (auto _ : state) {
        a += 0.05f;
        // The path is an ellipse, x from 420 to 780 and y from 240 to 480; at 0.05 radians a
        // frame, one round takes about 126 frames.
        m.tool->set_anchoredPosition({600.0f + 180.0f * std::cos(a), 360.0f + 120.0f * std::sin(a)});
        Engine::Frame(1.0f / 50.0f, 1.0f / 50.0f);  // one fixed step a frame
    }
    // kAvgIterations divides the total by the iterations, giving mean events per frame. The count
    // is read before ResetWorld, while the tool still exists.
    state.counters["events"] = benchmark::Counter(static_cast<double>(m.ears->heard), benchmark::Counter::kAvgIterations);
    Engine::ResetWorld();
}
// 6 targets make one row at y 250, 30 make five rows down to y 530.
BENCHMARK(BM_FrameWithAToolDraggedOverTargets)->Arg(6)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_PointerQuery(benchmark::State& state) {
    Mouth m = Build(30);
    float a = 0.0f;
    for (auto _ : state) {
        a += 0.05f;
        // The point sweeps along y 360 and no frame runs in the loop, so the time is the query's
        // plus one cosine.
        benchmark::DoNotOptimize(m.physics->OverlapScreenPoint({600.0f + 180.0f * std::cos(a), 360.0f}));
    }
    Engine::ResetWorld();
}
BENCHMARK(BM_PointerQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
