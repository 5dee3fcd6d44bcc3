#pragma once
// The one random source of the game. Seedable so that a headless run with the same seed and input
// gives the same result. The game relies on its range rules: the integer form
// excludes its upper bound, the float form includes both ends.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1], both ends included
};

}  // namespace engine
