#include "platform/Random.h"

namespace engine {
namespace {

// One step of splitmix64: turns a seed into a well-mixed other one.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(m_Engine() % span));
}

float RandomStream::value() {
    // 24 bits of mantissa, divided by 2^24 - 1 so that 1 itself can come out.
    const auto bits = static_cast<std::uint32_t>(m_Engine() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

RandomStream& Random::gameplay() {
    static RandomStream stream(0x5eed5eedULL);
    return stream;
}

RandomStream& Random::cosmetic() {
    static RandomStream stream(Mix(0x5eed5eedULL));
    return stream;
}

void Random::InitState(std::uint64_t seed) {
    s_Seed = seed;
    gameplay().Seed(seed);
    cosmetic().Seed(Mix(seed));
}

}  // namespace engine
