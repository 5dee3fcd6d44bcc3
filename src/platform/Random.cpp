#include "platform/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x5eed5eedULL);
    return engine;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Engine()() % span));
}

float Random::value() {
    // 24 bits of mantissa, divided by 2^24 - 1 so that 1 itself can come out.
    const auto bits = static_cast<std::uint32_t>(Engine()() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
