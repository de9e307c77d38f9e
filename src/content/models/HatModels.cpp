/*
 * Builds the hat meshes out of coloured primitives and hands them out by number. HatMesh clamps
 * the number, looks in a static table and calls Make only for a slot that is still empty, so later
 * callers share the same geometry. Name reads a separate table with the same clamping, so the
 * cases in Make and the list of names have to keep the same order.
 */
#include "content/models/HatModels.h"

#include <array>

#include "content/models/ShapeBuilder.h"
#include "content/palette/Palette.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace {

constexpr Color kBlack{0.13f, 0.13f, 0.15f, 1};
constexpr Color kWhite{0.97f, 0.97f, 0.97f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.16f, 1};
constexpr Color kSteel{0.74f, 0.76f, 0.80f, 1};

// Each case adds its shapes to one builder, which turns them into a single mesh at the end,
// however many parts the hat has.
std::shared_ptr<Mesh> Make(int index) {
    ShapeBuilder b;
    switch (index) {
        case 0:  // default cap, white: the wearer's team colour tints it
            // Greys below 1 darken the team tint: the rim at 0.86 and the bobble at 0.9 come out a
            // shade deeper than the dome.
            b.Sphere({0, 0.02f, 0}, {0.29f, 0.2f, 0.29f}, 8, 4, {1, 1, 1, 1});
            b.Cylinder({0, -0.03f, 0}, 0.3f, 0.07f, 8, {0.86f, 0.86f, 0.86f, 1});
            b.Sphere({0, 0.24f, 0}, {0.075f, 0.075f, 0.075f}, 6, 4, {0.9f, 0.9f, 0.9f, 1});
            break;
        case 1:  // top hat
            b.Cylinder({0, 0.0f, 0}, 0.36f, 0.04f, 10, kBlack);
            b.Cylinder({0, 0.26f, 0}, 0.22f, 0.46f, 10, kBlack);
            // The band's radius of 0.225 is a touch more than the crown's 0.22, so its surface
            // lies outside the black one instead of coinciding with it.
            b.Cylinder({0, 0.09f, 0}, 0.225f, 0.08f, 10, Palette::Red);
            break;
        case 2:  // crown
            b.Cylinder({0, 0.05f, 0}, 0.26f, 0.14f, 8, kGold);
            // Five spikes stand 72 degrees apart on a circle of radius 0.2. The red stones reuse
            // those positions scaled by 1.32, which puts them at radius 0.264, just past the
            // band's 0.26, so they show on its outside.
            for (int i = 0; i < 5; ++i) {
                float a = 2 * math::Pi * static_cast<float>(i) / 5;
                Vector3 p{0.2f * std::cos(a), 0.2f, 0.2f * std::sin(a)};
                b.Cone(p, 0.07f, 0.2f, 4, kGold);
                b.Sphere({p.x * 1.32f, 0.06f, p.z * 1.32f}, {0.04f, 0.04f, 0.04f}, 4, 2, Palette::Red);
            }
            break;
        case 3:  // viking helmet
            b.Sphere({0, 0.0f, 0}, {0.31f, 0.26f, 0.31f}, 8, 4, kSteel);
            b.Cylinder({0, -0.02f, 0}, 0.32f, 0.07f, 8, Palette::Wood);
            b.Cone({-0.34f, 0.16f, 0}, 0.07f, 0.34f, 6, Palette::Cream, 0, {0, 0, 55});
            b.Cone({0.34f, 0.16f, 0}, 0.07f, 0.34f, 6, Palette::Cream, 0, {0, 0, -55});
            break;
        case 4:  // cowboy hat
            b.Cylinder({0, 0.0f, 0}, 0.5f, 0.04f, 10, Palette::Wood);
            b.Frustum({0, 0.14f, 0}, 0.22f, 0.18f, 0.26f, 8, Palette::Wood);
            b.Cylinder({0, 0.05f, 0}, 0.225f, 0.06f, 8, Palette::WoodDark);
            break;
        case 5:  // wizard hat
            b.Cylinder({0, 0.0f, 0}, 0.4f, 0.04f, 10, {0.26f, 0.20f, 0.62f, 1});
            b.Cone({0, 0.38f, 0}, 0.25f, 0.74f, 8, {0.26f, 0.20f, 0.62f, 1});
            b.Cylinder({0, 0.07f, 0}, 0.235f, 0.07f, 8, kGold);
            b.Sphere({0, 0.76f, 0}, {0.06f, 0.06f, 0.06f}, 4, 2, kGold);
            break;
        case 6:  // chef's hat
            b.Cylinder({0, 0.1f, 0}, 0.25f, 0.24f, 10, kWhite);
            b.Sphere({0, 0.33f, 0}, {0.32f, 0.19f, 0.32f}, 8, 4, kWhite);
            break;
        case 7:  // tricorn
            b.Sphere({0, 0.02f, 0}, {0.27f, 0.2f, 0.27f}, 8, 4, kBlack);
            // The three sides sit at 90, 210 and 330 degrees. A yaw of 90 - deg lays each box's
            // long side along the circle: the first stands at +z with no yaw, the second gets
            // -120.
            for (int i = 0; i < 3; ++i) {
                float deg = 90.0f + 120.0f * static_cast<float>(i);
                float a = deg * math::Deg2Rad;
                b.Box({0.27f * std::cos(a), 0.08f, 0.27f * std::sin(a)}, {0.5f, 0.2f, 0.05f}, kBlack, 0,
                      {-20, 90 - deg, 0});
            }
            b.Sphere({0, 0.1f, 0.3f}, {0.06f, 0.06f, 0.03f}, 4, 2, kWhite);
            break;
        case 8:  // baseball cap
            b.Sphere({0, 0.02f, 0}, {0.29f, 0.21f, 0.29f}, 8, 4, Palette::Red);
            b.Box({0, -0.01f, 0.33f}, {0.34f, 0.035f, 0.26f}, Palette::Red);
            b.Sphere({0, 0.23f, 0}, {0.04f, 0.03f, 0.04f}, 4, 2, kWhite);
            break;
        case 9:  // knight's helmet with a plume
            b.Cylinder({0, -0.08f, 0}, 0.31f, 0.42f, 8, kSteel);
            b.Sphere({0, 0.13f, 0}, {0.31f, 0.14f, 0.31f}, 8, 3, kSteel);
            b.Box({0, -0.08f, 0.3f}, {0.36f, 0.05f, 0.05f}, kBlack);
            b.Sphere({0, 0.36f, -0.06f}, {0.07f, 0.18f, 0.2f}, 6, 4, Palette::Red);
            break;
        case 10: {  // party hat, striped
            // Band i narrows from r[i] to r[i + 1], so three bands need four radii and neighbours
            // meet at equal width. Their centres are 0.16 apart, the height of one band, which
            // leaves no gap.
            const Color bands[3] = {{1, 0.4f, 0.7f, 1}, Palette::Yellow, {0.3f, 0.85f, 1, 1}};
            const float r[4] = {0.22f, 0.16f, 0.10f, 0.04f};
            for (int i = 0; i < 3; ++i)
                b.Frustum({0, 0.08f + 0.16f * static_cast<float>(i), 0}, r[i], r[i + 1], 0.16f, 8, bands[i]);
            b.Sphere({0, 0.52f, 0}, {0.07f, 0.07f, 0.07f}, 6, 3, kWhite);
            break;
        }
        case 11:  // sombrero
            b.Cylinder({0, 0.0f, 0}, 0.62f, 0.04f, 12, {0.94f, 0.80f, 0.42f, 1});
            b.Ring({0, 0.04f, 0}, 0.56f, 0.64f, 0.08f, 12, {0.94f, 0.80f, 0.42f, 1});
            b.Frustum({0, 0.18f, 0}, 0.22f, 0.13f, 0.32f, 8, {0.94f, 0.80f, 0.42f, 1});
            b.Cylinder({0, 0.06f, 0}, 0.225f, 0.07f, 8, Palette::Red);
            break;
        case 12:  // propeller beanie
            b.Sphere({0, 0.02f, 0}, {0.29f, 0.21f, 0.29f}, 8, 4, Palette::Yellow);
            b.Box({0, 0.1f, 0}, {0.6f, 0.17f, 0.08f}, Palette::Red);
            b.Box({0, 0.1f, 0}, {0.08f, 0.17f, 0.6f}, Palette::Hero);
            b.Cylinder({0, 0.29f, 0}, 0.025f, 0.14f, 4, kBlack);
            b.Box({0, 0.36f, 0}, {0.62f, 0.02f, 0.08f}, Palette::Green, 0, {0, 30, 0});
            break;
        case 13:  // bunny ears
            b.Box({0, 0.0f, 0}, {0.6f, 0.05f, 0.08f}, kBlack, 0, {0, 0, 0});
            b.Sphere({-0.12f, 0.28f, 0}, {0.08f, 0.26f, 0.05f}, 6, 4, kWhite, 0, {0, 0, 12});
            b.Sphere({0.12f, 0.28f, 0}, {0.08f, 0.26f, 0.05f}, 6, 4, kWhite, 0, {0, 0, -12});
            b.Sphere({-0.125f, 0.28f, 0.03f}, {0.04f, 0.18f, 0.03f}, 4, 3, {1, 0.62f, 0.75f, 1}, 0,
                     {0, 0, 12});
            b.Sphere({0.125f, 0.28f, 0.03f}, {0.04f, 0.18f, 0.03f}, 4, 3, {1, 0.62f, 0.75f, 1}, 0,
                     {0, 0, -12});
            break;
        case 14:  // winter hat with a bobble
            b.Frustum({0.04f, 0.2f, -0.04f}, 0.27f, 0.05f, 0.46f, 8, Palette::Red, 0, {-18, 0, -12});
            b.Ring({0, 0.0f, 0}, 0.2f, 0.32f, 0.1f, 10, kWhite);
            b.Sphere({0.1f, 0.42f, -0.12f}, {0.08f, 0.08f, 0.08f}, 6, 3, kWhite);
            break;
        // HatMesh clamps before it calls, so this is reached only if kCount grows without a new
        // case; nothing is then added to the builder.
        default:
            break;
    }
    return b.Build("Hat" + std::to_string(index));
}

// Entry i names the hat of case i in Make. A name too many fails to compile, but one too few
// leaves a null pointer at the end.
constexpr std::array<const char*, HatModels::kCount> kNames{
    "Cap",      "Top hat", "Crown",     "Viking",   "Cowboy",    "Wizard",     "Chef",      "Tricorn",
    "Ball cap", "Knight",  "Party hat", "Sombrero", "Propeller", "Bunny ears", "Winter hat"};

}  // namespace

// Returns a reference into the static table, which stays valid until the program ends.
// Out-of-range numbers give the nearest hat: -3 yields the cap, 20 the winter hat.
const std::shared_ptr<Mesh>& HatModels::HatMesh(int index) {
    static std::array<std::shared_ptr<platform::Mesh>, kCount> meshes;
    index = math::Clamp(index, 0, kCount - 1);
    auto& m = meshes[static_cast<size_t>(index)];
    if (!m) m = Make(index);
    return m;
}

// Clamped like HatMesh, so a number outside the range gets the name of the hat that is actually
// drawn.
const char* HatModels::Name(int index) {
    return kNames[static_cast<size_t>(math::Clamp(index, 0, kCount - 1))];
}
