#pragma once
#include "platform/math/Math.h"

namespace platform {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide look: ambient light, fog and sky. Values may change at run time.
struct RenderSettings {
    static inline Color ambientLight{0.50f, 0.53f, 0.60f, 1};
    static inline bool fog = true;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.74f, 0.88f, 0.96f, 1};
    static inline float fogDensity = 0.012f;
    static inline float fogStartDistance = 20.0f;
    static inline float fogEndDistance = 150.0f;
    // Sky gradient: overhead and at the horizon (cameras that clear to the sky).
    static inline Color skyColor{0.38f, 0.68f, 0.96f, 1};
    static inline Color skyHorizonColor{0.72f, 0.87f, 0.97f, 1};

    // Dynamic resolution: the window draws the 3D view at a scale it picks from the
    // measured frame time (down to minResolutionScale) so a frame keeps to the target
    // frame rate; the interface is always drawn at the full resolution. Off: full always.
    static inline bool dynamicResolution = true;
    static inline float minResolutionScale = 0.5f;

    // 0 (no fog) .. 1 (fog colour) at a distance, as the shaders compute it.
    static float FogFactor(float distance);
    static void Reset();
};

}  // namespace platform
