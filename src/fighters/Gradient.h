#pragma once
#include <initializer_list>
#include <vector>

#include "platform/math/Math.h"

// Colour by position 0..1: colour keys and alpha keys, blended linearly between
// neighbours and held beyond the first and last key.
class Gradient {
public:
    struct ColorKey {
        platform::Color color{1, 1, 1, 1};
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };
    std::vector<ColorKey> colorKeys{{{1, 1, 1, 1}, 0}, {{1, 1, 1, 1}, 1}};
    std::vector<AlphaKey> alphaKeys{{1, 0}, {1, 1}};

    // Copied into the lists already there (no new blocks once they are big enough).
    void SetKeys(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas);
    platform::Color Evaluate(float time) const;
};
