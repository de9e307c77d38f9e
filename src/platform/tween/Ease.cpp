/*
 * Maps linear progress to eased progress. Evaluate pins both ends first, then hands the ordinary
 * curves to tweeny over the range 0 to 1. The three flash curves instead warp t, scale it by the
 * flash count and feed it into a triangle wave.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <cstdint>

#include <tweeny/easing.h>

namespace platform::ease {

namespace {

// Triangle wave through 0 at even and 1 at odd whole numbers.
float Blink(float phase) {
    // The shift by one puts the zero at even phases: 2 gives |1 - 1| = 0 and 3 gives |0 - 1| = 1.
    return std::fabs(std::fmod(phase + 1.0f, 2.0f) - 1.0f);
}

float Flashes(float flashes) {
    // A whole count makes the wave end on 0 or 1; 2.6 becomes 3, and zero or negative counts
    // become 1.
    float n = std::round(flashes);
    return n < 1 ? 1 : n;
}

}  // namespace

float Evaluate(Ease e, float t, float flashes) {
    if (t <= 0) return 0;
    // With an even flash count the wave is back near 0 just before this point, so the last step
    // jumps to the end value.
    if (t >= 1) return 1;
    using E = tweeny::easing;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo:
            return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo:
            return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic:
            return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic:
            return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
        // Flashes at an even pace, speeding up, or slowing down.
        case Ease::Flash:
            return Blink(t * Flashes(flashes));
        case Ease::InFlash:
            return Blink(t * t * Flashes(flashes));
        case Ease::OutFlash:
            // At t = 0.5 with 3 flashes the phase is already 0.75 * 3 = 2.25, against 0.75 for
            // InFlash.
            return Blink((1 - (1 - t) * (1 - t)) * Flashes(flashes));
    }
    return t;
}

}  // namespace platform::ease
