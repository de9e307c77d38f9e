#pragma once
#include <cstdint>

#include "platform/math/Math.h"

namespace platform {

// The one seeded generator of a run: the same seed and the same input give the
// same battle. Our own distributions, so results do not depend on the library.
class Random {
public:
    explicit Random(uint64_t seed = 0x5EEDu) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint64_t NextU64();
    // Whole numbers from a to b, both ends included (order of a and b does not matter).
    int Range(int a, int b);
    // Floats from a to b, both included.
    float Range(float a, float b);
    float Value();  // 0..1 inclusive
    bool Chance(float probability);
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();

    // The engine's generator; game code draws everything from it.
    static Random& Get();

private:
    uint64_t seed_ = 0;
    uint64_t s_[4]{};
};

}  // namespace platform
