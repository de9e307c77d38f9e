/*
 * Sets up the look of a battle view in two independent steps: one writes the global render
 * settings and creates the sun, the other creates a tagged camera aimed at a point.
 */
#include "content/models/BattleLook.h"

#include <cmath>

#include "content/palette/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

using namespace platform;

GameObject* BattleLook::Apply() {
    // Must come first: the reset would otherwise undo the values set below.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Palette::Ambient;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogColor = Palette::Fog;
    RenderSettings::fogDensity = 0.008f;
    RenderSettings::skyColor = Palette::Sky;
    RenderSettings::skyHorizonColor = Palette::SkyHorizon;
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({52, -32, 0});
    sun->AddComponent<Light>()->color = Palette::Sun;
    return sun;
}

Camera* BattleLook::MakeCamera(const Vector3& target, float height, float pitch, float fieldOfView) {
    auto* g = GameObject::Create("Main Camera");
    g->SetTag("MainCamera");
    // Distance behind the target that puts it on the view axis: height 30 at pitch 55 gives 30 /
    // tan(55°), about 21. Pitch must stay above 0, where the tangent is zero.
    float back = height / std::tan(pitch * math::Deg2Rad);
    g->transform().SetPosition(target + Vector3(0, height, -back));
    g->transform().SetEulerAngles({pitch, 0, 0});
    auto* cam = g->AddComponent<Camera>();
    cam->fieldOfView = fieldOfView;
    cam->farClipPlane = 500;
    return cam;
}
