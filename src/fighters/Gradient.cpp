/*
 * Turns a position into a colour by interpolating two independent key lists, one for colour and
 * one for alpha. SetKeys puts both in time order, which Sample depends on when it walks forward to
 * the pair of keys around the position.
 */
#include "fighters/Gradient.h"

#include <algorithm>

using namespace platform;

namespace {
// Stable, by time, in place (std::stable_sort takes a heap buffer every time).
template <class Key>
void SortByTime(std::vector<Key>& keys) {
    for (size_t i = 1; i < keys.size(); ++i) {
        Key moving = keys[i];
        size_t j = i;
        // The strict comparison leaves keys of equal time in the order they were given.
        for (; j > 0 && moving.time < keys[j - 1].time; --j) keys[j] = keys[j - 1];
        keys[j] = moving;
    }
}
}  // namespace

void Gradient::SetKeys(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas) {
    colorKeys.assign(colors);
    alphaKeys.assign(alphas);
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
}

namespace {
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t at 0.3 give f = 0.25.
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    Color c = Sample(colorKeys, time, Color{1, 1, 1, 1}, [](const ColorKey& k) { return k.color; });
    // Replaces the alpha blended from the colour keys, so a ColorKey's own alpha has no effect.
    c.a = Sample(alphaKeys, time, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return c;
}
