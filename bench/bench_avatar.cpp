// The pure per-frame steps of a thousand characters: the walk toward a point, the turn toward the
// way walked, the facing of that way and the sight test; the character base's own frame step
// (animation check, buffs, turning) for a thousand characters with figures, to see what the base
// adds around the steps; and a thousand figures' animators, headless and drawn.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "CountingNew.h"
#include "avatars/Avatar.h"
#include "avatars/AvatarFigureBuilder.h"
#include "avatars/AvatarMoveStep.h"
#include "avatars/AvatarRotateStep.h"
#include "data/GameSettings.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"

namespace {

constexpr int kAvatars = 1000;

struct Walkers {
    std::vector<glm::vec3> position, target;
    std::vector<glm::quat> rotation, facing;
    Walkers() {
        engine::Random::InitState(7);
        for (int i = 0; i < kAvatars; ++i) {
            position.emplace_back(engine::Random::Range(-30.0f, 30.0f), 0.0f, engine::Random::Range(-30.0f, 30.0f));
            target.emplace_back(engine::Random::Range(-30.0f, 30.0f), 0.0f, engine::Random::Range(-30.0f, 30.0f));
            rotation.push_back(engine::QuatFromEuler({0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f}));
            facing.push_back(engine::QuatFromEuler({0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f}));
        }
    }
};

void BM_WalkStep(benchmark::State& state) {
    Walkers w;
    int arrived = 0;
    for (auto _ : state) {
        for (int i = 0; i < kAvatars; ++i) {
            bool arrive = false;
            AvatarMoveStep::DO(w.position[i], w.target[i], 1.0f / 60.0f, 3.0f, w.position[i], arrive);
            arrived += arrive;
        }
        benchmark::DoNotOptimize(w.position.data());
    }
    benchmark::DoNotOptimize(arrived);
    state.SetItemsProcessed(state.iterations() * kAvatars);
}
BENCHMARK(BM_WalkStep)->Unit(benchmark::kMicrosecond);

void BM_TurnStep(benchmark::State& state) {
    Walkers w;
    for (auto _ : state) {
        for (int i = 0; i < kAvatars; ++i)
            AvatarRotateStep::DO(w.rotation[i], w.facing[i], 1.0f / 60.0f, 10.0f, w.rotation[i]);
        benchmark::DoNotOptimize(w.rotation.data());
        // Keep them turning: once reached, the target swaps with a fresh start.
        for (int i = 0; i < kAvatars; i += 97) std::swap(w.rotation[i], w.facing[(i + 1) % kAvatars]);
    }
    state.SetItemsProcessed(state.iterations() * kAvatars);
}
BENCHMARK(BM_TurnStep)->Unit(benchmark::kMicrosecond);

void BM_SightTest(benchmark::State& state) {
    Walkers w;
    const glm::vec3 player(3.0f, 0.0f, -2.0f);
    int seen = 0;
    for (auto _ : state) {
        for (int i = 0; i < kAvatars; ++i) {
            bool inSight = false;
            AvatarMoveStep::DOInSight(player, w.position[i], 22.0f * 22.0f, inSight);
            seen += inSight;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kAvatars);
}
BENCHMARK(BM_SightTest)->Unit(benchmark::kMicrosecond);

// The facing of the way walked, as a thousand walkers ask for it each frame from the step they
// just took: arg 0 works it out every time (LookRotation), arg 1 through each walker's memo.
void BM_Facing(benchmark::State& state) {
    Walkers w;
    const bool memo = state.range(0) != 0;
    std::vector<engine::LookRotationMemo> memos(kAvatars);
    std::vector<glm::vec3> way(kAvatars);
    for (int i = 0; i < kAvatars; ++i) {
        const glm::vec3 d = w.target[static_cast<size_t>(i)] - w.position[static_cast<size_t>(i)];
        way[static_cast<size_t>(i)] = glm::length(d) > 0 ? d / glm::length(d) * 0.05f : glm::vec3(0.05f, 0, 0);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < kAvatars; ++i) {
            const glm::vec3 next = w.position[i] + way[i];
            const glm::vec3 moved = next - w.position[i];
            const glm::vec3 flat(moved.x, 0.0f, moved.z);
            w.facing[i] = memo ? memos[i](flat) : engine::LookRotation(flat);
            w.position[i] = next;
        }
        benchmark::DoNotOptimize(w.facing.data());
    }
    state.SetItemsProcessed(state.iterations() * kAvatars);
}
BENCHMARK(BM_Facing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A thousand figures walking, one engine frame each (their animators' steps): arg 0 writes the
// joints on every step, arg 1 is a headless frame of picture-only figures (no picture), arg 2 a
// window's (a picture each frame).
void BM_FigureAnimators(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine::ResetWorld();
    const int mode = static_cast<int>(state.range(0));
    for (int i = 0; i < kAvatars; ++i) {
        engine::GameObject* f = AvatarFigureBuilder::Build(AvatarFigureBuilder::LookFor("customer_a"), nullptr);
        auto* animator = f->GetComponent<engine::Animator>();
        animator->set_pictureOnly(mode != 0);
        animator->Play("walk", static_cast<float>(i % 10) / 10.0f);
    }
    engine::Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);
    for (auto _ : state) {
        engine::Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);
        if (mode == 2) engine::Animator::PoseForPicture();
    }
    state.SetItemsProcessed(state.iterations() * kAvatars);
    engine::Engine::ResetWorld();
}
BENCHMARK(BM_FigureAnimators)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Walks straight on in `move`, so the base turns it every frame.
struct Strider : Avatar {
    glm::vec3 step{0.0f};
    void OnUpdate(float) override { transform()->Translate(step); }
};

// Arg 0: no figures; arg 1: every character with a figure and its animator (the player's
// neighbourhood; far characters have none).
void BM_AvatarFrameStep(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine::ResetWorld();
    GameSettings s;
    s.useSave = false;
    GameSettings::SetInstanceForTests(s);
    const bool figures = state.range(0) != 0;
    std::vector<Strider*> crowd;
    Walkers w;
    for (int i = 0; i < kAvatars; ++i) {
        auto* a = engine::GameObject::Create("A")->AddComponent<Strider>();
        a->transform()->set_position(w.position[static_cast<size_t>(i)]);
        a->Init();
        if (figures) a->figure = AvatarFigureBuilder::Build(AvatarFigureBuilder::LookFor("customer_a"), a->transform())
                                     ->GetComponent<AvatarFigure>();
        a->actionState = AvatarActionState::move;
        a->FigureMove();
        const glm::vec3 d = w.target[static_cast<size_t>(i)] - w.position[static_cast<size_t>(i)];
        a->step = glm::length(d) > 0 ? d / glm::length(d) * 0.05f : glm::vec3(0.05f, 0, 0);
        crowd.push_back(a);
    }
    for (Strider* a : crowd) a->DoUpdate(1.0f / 60.0f);
    engine::Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);  // animators take their triggers
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        for (Strider* a : crowd) a->DoUpdate(1.0f / 60.0f);
        allocations += bench_support::Allocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kAvatars);
    engine::Engine::ResetWorld();
    GameSettings::ResetForTests();
}
BENCHMARK(BM_AvatarFrameStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
