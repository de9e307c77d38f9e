/*
 * Builds the pick-up objects: a flat halo on the ground and, above it, an icon extruded from a 2D
 * outline. Build creates a root and hands it to Fill, which clamps the kind and hangs the parts
 * under the root; an existing object can go straight to Fill. Face meshes are made on first use
 * and kept in statics, as is the halo, so pick-ups share them and an edit in place would show on
 * the others. Hover then moves the Icon node, leaving the Face below it with its own tilt.
 */
#include "content/models/PowerUpModels.h"

#include <array>
#include <cmath>
#include <string>

#include "content/models/BrickModels.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/ShapeBuilder.h"
#include "content/palette/Palette.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace {

using MeshPtr = std::shared_ptr<Mesh>;
// Indexed by kind, so the order must match the cases in MakeFace and the entries of
// Palette::PowerUps.
constexpr std::array<const char*, PowerUpModels::kKinds> kNames{"Health", "SpeedUp", "Shield", "Adder",
                                                                "Magnet"};
constexpr float kDepth = 0.24f;

// Samples a closed curve at 24 points, clockwise from the notch. With the 0.03 scale the notch
// lies at y = 5 * 0.03 = 0.15 and the tip, at i = 12, at -17 * 0.03 = -0.51.
std::vector<Vector2> Heart() {
    std::vector<Vector2> pts;
    for (int i = 0; i < 24; ++i) {
        float t = 2 * math::Pi * static_cast<float>(i) / 24;
        float s = std::sin(t);
        pts.push_back(Vector2(16 * s * s * s, 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) -
                                                  std::cos(4 * t)) *
                      0.03f);
    }
    return pts;
}

// Scales about the origin first and shifts afterwards, so the shift is in final units.
std::vector<Vector2> Scaled(std::vector<Vector2> pts, float k, Vector2 shift = {0, 0}) {
    for (auto& p : pts) p = p * k + shift;
    return pts;
}

std::vector<Vector2> Kite() {
    return {{-0.4f, 0.42f}, {-0.2f, 0.48f},  {0, 0.44f},  {0.2f, 0.48f},    {0.4f, 0.42f},
            {0.38f, 0.05f}, {0.26f, -0.24f}, {0, -0.52f}, {-0.26f, -0.24f}, {-0.38f, 0.05f}};
}

// arm is the reach from the centre and half is half the bar's thickness, so arm must be larger
// than half.
std::vector<Vector2> Plus(float arm, float half) {
    return {{-half, arm}, {half, arm},   {half, half},   {arm, half},   {arm, -half}, {half, -half},
            {half, -arm}, {-half, -arm}, {-half, -half}, {-arm, -half}, {-arm, half}, {-half, half}};
}

// Runs down the outer left side, round the bottom and up, then back along the inner arc. The
// second loop counts down to keep the outline from crossing itself.
std::vector<Vector2> Horseshoe() {
    std::vector<Vector2> pts;
    const float ro = 0.44f, ri = 0.2f, top = 0.36f;
    const int n = 9;
    pts.push_back({-ro, top});
    for (int i = 0; i <= n; ++i) {
        float a = math::Pi + math::Pi * static_cast<float>(i) / n;
        pts.push_back({ro * std::cos(a), ro * std::sin(a)});
    }
    pts.push_back({ro, top});
    pts.push_back({ri, top});
    for (int i = n; i >= 0; --i) {
        float a = math::Pi + math::Pi * static_cast<float>(i) / n;
        pts.push_back({ri * std::cos(a), ri * std::sin(a)});
    }
    pts.push_back({-ri, top});
    return pts;
}

MeshPtr MakeFace(int kind) {
    ShapeBuilder b;
    const Color c = Palette::PowerUps[static_cast<size_t>(kind)];
    const Color white{1, 1, 1, 1};
    switch (kind) {
        case 0:
            b.Extrude(Heart(), kDepth, {0, 0, 0}, c);
            // The viewer is on the -z side. This glint spans z -0.165 to -0.115, so its back sinks
            // 0.005 into the heart's front at -0.12 and leaves no gap.
            b.Extrude(Scaled(Heart(), 0.35f, {-0.14f, 0.12f}), 0.05f, {0, 0, -kDepth * 0.5f - 0.02f}, white);
            break;
        case 1:
            b.Extrude({{0.12f, 0.58f},
                       {-0.3f, -0.02f},
                       {-0.03f, -0.02f},
                       {-0.16f, -0.58f},
                       {0.3f, 0.08f},
                       {0.03f, 0.08f}},
                      kDepth, {0, 0, 0}, c);
            break;
        case 2:
            b.Extrude(Kite(), kDepth, {0, 0, 0}, c);
            b.Extrude(Scaled(Kite(), 0.62f, {0, 0.02f}), 0.06f, {0, 0, -kDepth * 0.5f - 0.03f}, white);
            // Spans z -0.21 to -0.17, overlapping the white panel, whose front is at -0.18.
            b.Extrude(Plus(0.2f, 0.05f), 0.04f, {0, 0.02f, -kDepth * 0.5f - 0.07f}, c);
            break;
        case 3:
            b.Extrude(Plus(0.36f, 0.12f), kDepth, {0, 0.14f, 0}, c);
            // Bricks 0.12 high at a pitch of 0.13 leave thin gaps. Being 0.3 deep against 0.24,
            // they hide the lower arm of the plus that runs down into them.
            for (int i = 0; i < 3; ++i)
                b.Box({0, -0.32f + 0.13f * static_cast<float>(i), 0.0f}, {0.5f, 0.12f, 0.3f},
                      Palette::BrickSkins[0] * (i % 2 ? 0.9f : 1.0f));
            break;
        default:
            b.Extrude(Horseshoe(), kDepth, {0, 0, 0}, c);
            // The legs are centred on x = 0.32, halfway between radii 0.2 and 0.44. The extra 0.02
            // of depth keeps the tips' faces clear of the legs' faces.
            for (float x : {-0.32f, 0.32f})
                b.Box({x, 0.44f, 0}, {0.25f, 0.17f, kDepth + 0.02f}, {0.80f, 0.84f, 0.92f, 1});
            break;
    }
    return b.Build(std::string("PowerUp") + kNames[static_cast<size_t>(kind)]);
}

// Expects a kind already clamped, since it indexes the array directly.
const MeshPtr& Face(int kind) {
    static std::array<MeshPtr, PowerUpModels::kKinds> faces;
    auto& f = faces[static_cast<size_t>(kind)];
    if (!f) f = MakeFace(kind);
    return f;
}

}  // namespace

int PowerUpModels::ClampKind(int kind) {
    return math::Clamp(kind, 0, kKinds - 1);
}

const char* PowerUpModels::Name(int kind) {
    return kNames[static_cast<size_t>(ClampKind(kind))];
}

void PowerUpModels::Fill(GameObject& root, int kind) {
    kind = ClampKind(kind);
    const Color c = Palette::PowerUps[static_cast<size_t>(kind)];
    auto faceMat = ModelMaterials::Shared(std::string("Models/PowerUp") + kNames[static_cast<size_t>(kind)],
                                          {1, 1, 1, 1});
    faceMat->SetEmission(c * 0.16f);
    // The halo: a solid ring in the kind's colour round a faint white glow, so the
    // colour stays true over grass or sand.
    auto ringMat = ModelMaterials::Shared(std::string("Models/HaloRing") + kNames[static_cast<size_t>(kind)],
                                          Palette::Shade(c, 0.15f), ShaderKind::Unlit);
    auto glowMat = ModelMaterials::Shared("Models/HaloGlow", {1, 1, 1, 0.35f}, ShaderKind::Unlit);
    // The disc ends at 0.52, where the ring begins. Slot 0 is the ring and slot 1 the disc, and
    // the material list passed with the mesh has to keep that order.
    static const MeshPtr halo = [] {
        ShapeBuilder b(2);
        b.Ring({0, 0, 0}, 0.52f, 0.7f, 0.02f, 20, {1, 1, 1, 1}, 0);
        b.Cylinder({0, -0.005f, 0}, 0.52f, 0.01f, 20, {1, 1, 1, 1}, 1);
        return b.Build("PowerUpHalo");
    }();
    ModelKit::Part("Halo", &root.transform(), halo, {ringMat, glowMat}, {0, 0.03f, 0});
    auto* icon = ModelKit::Node("Icon", &root.transform(), {0, 0.95f, 0});
    auto* hover = icon->AddComponent<Hover>();
    // Puts neighbouring kinds out of step: kind 2 starts 2.6 radians ahead of kind 0.
    hover->phase = static_cast<float>(kind) * 1.3f;
    // Leaning back towards the high battle camera, so the shape faces it.
    ModelKit::Part("Face", &icon->transform(), Face(kind), {faceMat}, {0, 0, 0}, {40, 0, 0});
}

GameObject* PowerUpModels::Build(int kind, Transform* parent) {
    auto* g = GameObject::Create(std::string("PowerUp") + Name(kind), parent);
    Fill(*g, kind);
    return g;
}

// The icon must be at its resting place before this runs, because Update sets the position from
// rest_ and overwrites later moves.
void Hover::Start() {
    rest_ = transform().localPosition();
}

void Hover::Update() {
    float t = GameTime().time();
    transform().SetLocalPosition(rest_ + Vector3(0, bobHeight * std::sin(t * bobSpeed + phase), 0));
    // Replaces the node's whole rotation, which is why the lean towards the camera sits on the
    // Face child.
    transform().SetLocalEulerAngles({0, swayDegrees * std::sin(t * swaySpeed + phase), 0});
}
