// One fixed step of the hospital's trigger world at the 1,000-character target: every walker is
// teleported to its new place, then Step brings the overlaps up to date. And the same crowd moved
// through the character controller among walls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/Log.h"
#include "platform/Physics.h"

namespace {

using engine::BodyId;
using engine::BodyKind;
using engine::PhysicsWorld;

constexpr float kSize = 60.0f;  // metres of floor
constexpr std::uint16_t kAvatarLayer = 0x2;
constexpr std::uint16_t kVolumeLayer = 0x1;

struct Walker {
    BodyId id;
    glm::vec2 pos;
    glm::vec2 vel;
};

// Deterministic scatter, so runs compare.
struct Lcg {
    std::uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

void AddRooms(PhysicsWorld& w, Lcg& rng) {
    for (int i = 0; i < 50; ++i) {  // pads, doors, action spots, stacks
        BodyId s = w.AddBody(BodyKind::sensor, {rng.Next() * kSize, rng.Next() * kSize}, 0, 1000 + i,
                             {kVolumeLayer, 0xFFFF});
        w.AddBox(s, {0, 0}, {1.0f + rng.Next(), 1.0f + rng.Next()});
    }
    for (int i = 0; i < 40; ++i) {  // walls and furniture
        BodyId s = w.AddBody(BodyKind::solid, {rng.Next() * kSize, rng.Next() * kSize}, rng.Next() * 3, 2000 + i);
        w.AddBox(s, {0, 0}, {0.1f + 2 * rng.Next(), 0.1f + 2 * rng.Next()});
    }
}

void Bounce(Walker& k, float dt) {
    k.pos += k.vel * dt;
    if (k.pos.x < 0 || k.pos.x > kSize) k.vel.x = -k.vel.x;
    if (k.pos.y < 0 || k.pos.y > kSize) k.vel.y = -k.vel.y;
}

// The measured loop: every walker moves and is placed (a still one where it is), then a step.
void StepWalkers(benchmark::State& state, PhysicsWorld& w, std::vector<Walker>& walkers) {
    w.Step(0.02f);
    std::size_t events = 0;
    for (auto _ : state) {
        for (Walker& k : walkers) {
            Bounce(k, 0.02f);
            w.SetPosition(k.id, k.pos);
        }
        w.Step(0.02f);
        events += w.Events().size();
    }
    state.counters["events/step"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
}

// range(0): 1 when walkers also report overlaps with each other, 0 when the filter keeps them to
// the volumes (as the hospital wires them).
void BM_StepWithMovingTriggerBodies(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const bool crowdPairs = state.range(0) != 0;
    PhysicsWorld w;
    Lcg rng;
    AddRooms(w, rng);
    std::vector<Walker> walkers;
    for (int i = 0; i < 1000; ++i) {
        glm::vec2 p{rng.Next() * kSize, rng.Next() * kSize};
        engine::TriggerFilter f{kAvatarLayer, static_cast<std::uint16_t>(crowdPairs ? 0xFFFF : kVolumeLayer)};
        BodyId id = w.AddBody(BodyKind::triggerBody, p, 0, i, f);
        w.AddCircle(id, {0, 0}, 0.3f);
        walkers.push_back({id, p, {rng.Next() * 6 - 3, rng.Next() * 6 - 3}});
    }
    StepWalkers(state, w, walkers);
}
BENCHMARK(BM_StepWithMovingTriggerBodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The hospital's usual crowd: most characters stand (in a queue, on a bed, at a counter) inside
// the volumes they entered, and a few walk. range(0) is the share that walks, in percent; those
// standing are placed again where they are every step, as an owner that follows its object does.
void BM_StepWithMostlyStillTriggerBodies(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const int walking = static_cast<int>(state.range(0));
    PhysicsWorld w;
    Lcg rng;
    std::vector<glm::vec2> volumes;
    for (int i = 0; i < 50; ++i) {
        const glm::vec2 at{rng.Next() * kSize, rng.Next() * kSize};
        BodyId s = w.AddBody(BodyKind::sensor, at, 0, 1000 + i, {kVolumeLayer, 0xFFFF});
        w.AddBox(s, {0, 0}, {1.0f + rng.Next(), 1.0f + rng.Next()});
        volumes.push_back(at);
    }
    std::vector<Walker> walkers;
    for (int i = 0; i < 200; ++i) {
        // Standing ones stand in a volume; every walker starts in one too.
        const glm::vec2 p = volumes[static_cast<std::size_t>(i) % volumes.size()] + glm::vec2(rng.Next() - 0.5f, rng.Next() - 0.5f);
        BodyId id = w.AddBody(BodyKind::triggerBody, p, 0, i, {kAvatarLayer, kVolumeLayer});
        w.AddCircle(id, {0, 0}, 0.3f);
        const bool walks = i * 100 < walking * 200;
        walkers.push_back({id, p, walks ? glm::vec2(rng.Next() * 6 - 3, rng.Next() * 6 - 3) : glm::vec2(0.0f)});
    }
    StepWalkers(state, w, walkers);
}
BENCHMARK(BM_StepWithMostlyStillTriggerBodies)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_MoveThousandCharacters(benchmark::State& state) {
    engine::Log::SetConsole(false);
    PhysicsWorld w;
    Lcg rng;
    AddRooms(w, rng);
    std::vector<Walker> walkers;
    for (int i = 0; i < 1000; ++i) {
        glm::vec2 p{rng.Next() * kSize, rng.Next() * kSize};
        BodyId id = w.AddCharacter(p, 0.3f, i, {kAvatarLayer, kVolumeLayer});
        walkers.push_back({id, p, {rng.Next() * 6 - 3, rng.Next() * 6 - 3}});
    }
    for (auto _ : state) {
        for (Walker& k : walkers) {
            k.pos = w.MoveCharacter(k.id, k.vel * (1.0f / 60));
            if (k.pos.x < 0 || k.pos.x > kSize) k.vel.x = -k.vel.x;
            if (k.pos.y < 0 || k.pos.y > kSize) k.vel.y = -k.vel.y;
        }
        w.Step(1.0f / 60);
    }
}
BENCHMARK(BM_MoveThousandCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
