/*
 * Draws every number from one shared 128-bit state, which InitState fills from a seed. Each value
 * takes at most one NextU64 step, so results depend on the order of all earlier draws.
 */
#include "engine/Random.h"

namespace engine {

uint64_t Random::s[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    s[0] = SplitMix(x);
    s[1] = SplitMix(x);
    // From an all-zero state NextU64 would return zero forever.
    if (!s[0] && !s[1]) s[1] = 1;
}

// xorshift128+
uint64_t Random::NextU64() {
    uint64_t a = s[0];
    const uint64_t b = s[1];
    s[0] = b;
    a ^= a << 23;
    s[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
    return s[1] + b;
}

float Random::value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1); }

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without a draw, leaving the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first: the span from INT_MIN to INT_MAX overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextU64() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
