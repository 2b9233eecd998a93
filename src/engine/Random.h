#pragma once
// Seeded, platform-independent random numbers: the same seed gives the same run everywhere.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform in [0, 1].
    static float value();
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static uint64_t NextU64();

private:
    static uint64_t s[2];
};

}  // namespace engine
