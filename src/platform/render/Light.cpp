/*
 * Tracks enabled lights in a shared registry, from which the sun is picked, and turns a distance
 * into a fog amount from 0 (clear) to 1 (fully fogged).
 */
#include "platform/render/Light.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Registry.h"
#include "platform/render/RenderSettings.h"

namespace platform {

Light* Light::sun() {
    for (auto* l : render::Registry<Light>::Items())
        if (l->isActiveAndEnabled()) return l;
    // Callers must handle null: no light may be enabled.
    return nullptr;
}

Vector3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    render::Registry<Light>::Add(this);
}
void Light::OnDisable() {
    render::Registry<Light>::Remove(this);
}

float RenderSettings::FogFactor(float d) {
    if (!fog) return 0;
    d = std::max(0.0f, d);
    switch (fogMode) {
        case FogMode::Linear:
            // The floor avoids dividing by zero when both distances are equal. With the Reset
            // distances, d = 85 gives 65 / 130 = 0.5.
            return math::Clamp01((d - fogStartDistance) / std::max(1e-3f, fogEndDistance - fogStartDistance));
        case FogMode::Exponential:
            return 1 - std::exp(-fogDensity * d);
        case FogMode::ExponentialSquared:
            // With the Reset density, d = 100 gives 1 - exp(-1.44), about 0.76.
            return 1 - std::exp(-(fogDensity * d) * (fogDensity * d));
    }
    return 0;
}

void RenderSettings::Reset() {
    ambientLight = {0.50f, 0.53f, 0.60f, 1};
    fog = true;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.74f, 0.88f, 0.96f, 1};
    fogDensity = 0.012f;
    fogStartDistance = 20.0f;
    fogEndDistance = 150.0f;
    skyColor = {0.38f, 0.68f, 0.96f, 1};
    skyHorizonColor = {0.72f, 0.87f, 0.97f, 1};
}

}  // namespace platform
