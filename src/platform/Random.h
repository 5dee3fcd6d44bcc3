#pragma once
// The game's random numbers, in two streams seeded together from the one seed of a run.
//
//   gameplay (Random::Range, Random::value): everything that changes the game: arrivals, room
//            draws, treatment draws, complaint choice, the records and figures of new customers.
//   cosmetic (Random::cosmetic()): what only shows: particles, camera shake, figure wobble.
//
// A draw from one stream never moves the other: an effect added, dropped or played longer cannot
// change what happens next in the game, so a run replays from its seed and input alone.
//
// The game relies on the range rules: the integer form excludes its upper bound, the float form
// includes both ends. The generator is the standard's 64-bit Mersenne twister, whose sequence the
// standard fixes, so a seed gives the same game on every machine and compiler.
#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : m_Engine(seed) {}
    void Seed(std::uint64_t seed) { m_Engine.seed(seed); }
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float value();  // [0, 1], both ends included

private:
    std::mt19937_64 m_Engine;
};

class Random {
public:
    // Seeds both streams: the gameplay stream with `seed` itself, the cosmetic one with a value
    // derived from it, so that the two never run in step.
    static void InitState(std::uint64_t seed);
    // The seed of the last InitState.
    static std::uint64_t seed() { return s_Seed; }

    // The gameplay stream.
    static int Range(int minInclusive, int maxExclusive) { return gameplay().Range(minInclusive, maxExclusive); }
    static float Range(float minInclusive, float maxInclusive) { return gameplay().Range(minInclusive, maxInclusive); }
    static float value() { return gameplay().value(); }
    static RandomStream& gameplay();
    // The cosmetic stream: for what a player sees but the game never reads back.
    static RandomStream& cosmetic();

private:
    static inline std::uint64_t s_Seed = 0x5eed5eedULL;
};

}  // namespace engine
