#pragma once

namespace platform {

// Easing curves of a tween's progress. Flash eases blink between start and end;
// a tween always finishes on its end value, smoothly when the flash count is odd.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    Flash,
    InFlash,
    OutFlash,
};

namespace ease {

inline constexpr float DefaultFlashes = 3;

// Progress t in [0, 1] mapped through the ease; 0 and 1 map exactly to 0 and 1
// (so a finished tween lands on its end value). `flashes` only matters to Flash eases.
float Evaluate(Ease ease, float t, float flashes = DefaultFlashes);

}  // namespace ease
}  // namespace platform
