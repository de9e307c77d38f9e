/*
 * Builds the island with its shore, the sea, and props such as rocks, trees and crates. Most
 * shapes go into a ShapeBuilder with their colours and come out as one mesh; the rock instead
 * bends a ready sphere. Variation comes from Noise, which depends on its arguments alone, so the
 * same inputs give the same model again. The island is a set of loops that Offset pushes out from
 * one outline and Band joins, which works because Offset keeps the number and order of the points.
 */
#include "content/models/WorldModels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/ShapeBuilder.h"
#include "content/palette/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace {

using MeshPtr = std::shared_ptr<Mesh>;

// A repeatable value in 0..1 from a seed and two numbers.
float Noise(uint32_t seed, float x, float y = 0) {
    // Unsigned arithmetic wraps, which the mixing relies on. The two numbers are cut to steps of
    // 1/97 and 1/89, so inputs closer than that can give the same value.
    uint32_t h = seed * 747796405u + 2891336453u;
    h ^= static_cast<uint32_t>(static_cast<int32_t>(std::floor(x * 97.0f))) * 2654435761u;
    h ^= static_cast<uint32_t>(static_cast<int32_t>(std::floor(y * 89.0f))) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

Color Vary(const Color& c, float amount, float n) {
    // n = 0.5 leaves the colour as it is; with amount 0.05, n runs the factor from 0.95 to 1.05.
    // One factor for all channels keeps the hue until one reaches 1.
    float k = 1 + amount * (n * 2 - 1);
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

Vector3 At(const Vector2& p, float y) {
    return {p.x, y, p.y};
}

// Quads between two loops of the same length (inner first), each with its own colour.
void Band(ShapeBuilder& b, const std::vector<Vector2>& inner, float yIn, const std::vector<Vector2>& outer,
          float yOut, const Color& inColor, const Color& outColor, uint32_t seed) {
    const size_t n = inner.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Vector2 mid = (outer[i] + outer[j]) * 0.5f - (inner[i] + inner[j]) * 0.5f;
        // A rough guide that is up and away from the inner loop; Triangle needs it to choose the
        // visible side, so either winding of the outline works.
        Vector3 outward{mid.x, 1.5f, mid.y};
        float t = Noise(seed, static_cast<float>(i));
        // Two triangles, so a bent band stays flat-shaded and the colours may differ a little.
        b.Triangle(At(inner[i], yIn), At(outer[i], yOut), At(outer[j], yOut), outward,
                   Vary(outColor, 0.03f, t));
        b.Triangle(At(inner[i], yIn), At(outer[j], yOut), At(inner[j], yIn), outward,
                   Vary(inColor, 0.03f, 1 - t));
    }
}

}  // namespace

// Moves every corner along the line that halves its two edge normals, far enough that the edges
// themselves move by the distance. Points keep their number and order, as Band needs; fewer than 3
// come back unchanged.
std::vector<Vector2> WorldModels::Offset(const std::vector<Vector2>& outline, float distance) {
    const size_t n = outline.size();
    std::vector<Vector2> out(n);
    if (n < 3) return outline;
    // Outward normals of a counter-clockwise outline are (dy, -dx); flip for clockwise.
    float orient = ShapeBuilder::SignedArea2(outline) >= 0 ? 1.0f : -1.0f;
    auto normal = [&](size_t a, size_t b) {
        Vector2 e = outline[b] - outline[a];
        return math::Normalized(Vector2(e.y, -e.x) * orient);
    };
    for (size_t i = 0; i < n; ++i) {
        Vector2 n1 = normal((i + n - 1) % n, i), n2 = normal(i, (i + 1) % n);
        // On a right-angled corner dot(m, n1) is 0.707, so the stretch is 1.41 and both edges
        // shift by the full distance. The cap holds it to 1 / 0.45 = 2.2, which cuts corners
        // sharper than about 53 degrees short.
        Vector2 m = math::Normalized(n1 + n2);
        if (math::Magnitude(m) < 1e-4f) m = n1;
        // Sharp corners would shoot far out; cap the stretch.
        float stretch = 1.0f / std::max(0.45f, glm::dot(m, n1));
        out[i] = outline[i] + m * distance * stretch;
    }
    return out;
}

// Walks an ellipse counter-clockwise, with at least 3 points, and scales each point by 0.9 to 1.1:
// a radius of 10 comes out between 9 and 11.
std::vector<Vector2> WorldModels::BlobOutline(float radius, float depth, int points, uint32_t seed) {
    points = std::max(3, points);
    std::vector<Vector2> out;
    for (int i = 0; i < points; ++i) {
        float a = 2 * math::Pi * static_cast<float>(i) / static_cast<float>(points);
        float r = 1 + 0.1f * (Noise(seed, static_cast<float>(i)) * 2 - 1);
        out.push_back({std::cos(a) * radius * r, std::sin(a) * depth * r});
    }
    return out;
}

void WorldModels::FillIsland(GameObject& root, const std::vector<Vector2>& outline, float shoreWidth) {
    if (outline.size() < 3) return;
    // The seed depends on the point count alone (12 points give 379), so islands with equal counts
    // get the same pattern of shades; each band then adds its own offset to avoid repeating it.
    const uint32_t seed = static_cast<uint32_t>(outline.size()) * 31u + 7u;
    auto painted = ModelMaterials::VertexColored();
    // At least 0.5, so that w * 0.6 = 0.3 stays outside the lip at 0.12 and the sand strips keep
    // their order.
    const float w = std::max(0.5f, shoreWidth);
    {
        ShapeBuilder b;  // grass: the flat top and a low earth step at its edge
        std::vector<int> tris = ShapeBuilder::Triangulate(outline);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector2& p0 = outline[static_cast<size_t>(tris[i])];
            const Vector2& p1 = outline[static_cast<size_t>(tris[i + 1])];
            const Vector2& p2 = outline[static_cast<size_t>(tris[i + 2])];
            b.Triangle(At(p0, 0), At(p1, 0), At(p2, 0), math::Up,
                       Vary(Palette::Grass, 0.035f, Noise(seed, static_cast<float>(i))));
        }
        // The beach starts from this same loop, 0.12 out and 0.1 down, so grass and sand meet
        // without a gap.
        std::vector<Vector2> lip = Offset(outline, 0.12f);
        Band(b, outline, 0, lip, -0.1f, Palette::GrassDark, Palette::GrassDark, seed + 1);
        ModelKit::Part("Grass", &root.transform(), b.Build("IslandGrass"), {painted});
    }
    {
        ShapeBuilder b;  // the beach: a gentle strip, then a steeper slope into the water
        std::vector<Vector2> l0 = Offset(outline, 0.12f), l1 = Offset(outline, w * 0.6f),
                             l2 = Offset(outline, w), l3 = Offset(outline, w + 2.4f);
        Band(b, l0, -0.1f, l1, -0.2f, Palette::Sand, Palette::Sand, seed + 2);
        Band(b, l1, -0.2f, l2, -0.48f, Palette::Sand, Palette::SandWet, seed + 3);
        Band(b, l2, -0.48f, l3, -1.2f, Palette::SandWet, Palette::SandWet, seed + 4);
        ModelKit::Part("Sand", &root.transform(), b.Build("IslandSand"), {painted});
    }
    {
        ShapeBuilder b;  // light water over the sand, fading into the open sea
        std::vector<Vector2> in = Offset(outline, w * 0.62f), mid = Offset(outline, w + 1.2f),
                             out = Offset(outline, w + 4.5f);
        // A little above the open water, so the two surfaces do not lie in one plane and flicker.
        const float y = kWaterLevel + 0.015f;
        Band(b, in, y, mid, y, Palette::Shallows, Palette::Shade(Palette::Shallows, -0.08f), seed + 5);
        Band(b, mid, y, out, y, Palette::Shade(Palette::Shallows, -0.08f), Palette::Sea, seed + 6);
        ModelKit::Part("Shallows", &root.transform(), b.Build("IslandShallows"), {painted});
    }
}

GameObject* WorldModels::BuildIsland(const std::vector<Vector2>& outline, float shoreWidth,
                                     Transform* parent) {
    auto* g = GameObject::Create("Island", parent);
    FillIsland(*g, outline, shoreWidth);
    return g;
}

GameObject* WorldModels::BuildWater(float size, int cells, Transform* parent) {
    cells = std::clamp(cells, 1, 200);
    ShapeBuilder b;
    const float step = size / static_cast<float>(cells);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            float x0 = -size / 2 + static_cast<float>(i) * step,
                  z0 = -size / 2 + static_cast<float>(j) * step;
            Vector3 a{x0, 0, z0}, c{x0 + step, 0, z0 + step};
            Vector3 p{x0, 0, z0 + step}, q{x0 + step, 0, z0};
            float n1 = Noise(3, static_cast<float>(i), static_cast<float>(j) + 0.5f);
            float n2 = Noise(5, static_cast<float>(i) + 0.5f, static_cast<float>(j));
            b.Triangle(a, p, c, math::Up, Vary(Palette::Sea, 0.05f, n1));
            b.Triangle(a, c, q, math::Up, Vary(Palette::Sea, 0.05f, n2));
        }
    return ModelKit::Part("Water", parent, b.Build("Water"), {ModelMaterials::VertexColored()},
                          {0, kWaterLevel, 0});
}

GameObject* WorldModels::BuildRock(uint32_t seed, float size, Transform* parent) {
    auto mesh = Mesh::Sphere(0.5f, 7, 5);
    // Push every corner in or out by a repeatable amount (the same for the copies of one
    // corner that neighbouring faces keep), then flatten: a weathered boulder.
    for (auto& v : mesh->vertices) {
        float n = Noise(seed, v.x * 3.1f + v.y * 1.7f, v.z * 2.3f - v.y);
        // The factor runs from 0.78 to 1.22. The squash then brings a bottom point at y = -0.5 to
        // somewhere between -0.15 and -0.3, so the rock sits partly below its origin.
        v *= 0.78f + 0.44f * n;
        v.y = v.y * 0.68f + 0.12f;
    }
    mesh->colors.resize(mesh->vertices.size());
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        Color c = Vary(Palette::Rock, 0.08f, Noise(seed + 9, static_cast<float>(i)));
        for (size_t k = 0; k < 3; ++k) mesh->colors[mesh->indices[i + k]] = c;
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->name = "Rock";
    return ModelKit::Part("Rock", parent, mesh, {ModelMaterials::VertexColored()}, {0, 0, 0},
                          {0, Noise(seed, 1.5f) * 360, 0}, Vector3(size));
}

// A kind below 0 counts as 0 and one above 2 as 2, for the shape and the name alike. The seed sets
// the scale, 0.85 to 1.15, and the turn.
GameObject* WorldModels::BuildTree(int kind, uint32_t seed, Transform* parent) {
    ShapeBuilder b;
    float k = 0.85f + 0.3f * Noise(seed, 2.5f);
    float turn = Noise(seed, 4.5f) * 360;
    switch (std::clamp(kind, 0, 2)) {
        case 0:
            b.Cylinder({0, 0.35f, 0}, 0.16f, 0.7f, 6, Palette::WoodDark);
            // Each cone starts below the tip of the last (0.58 to 1.73, 1.2 to 2.2, 1.78 to 2.63),
            // so no gap shows. A 25 degree step is about half of a 7-sided cone's 51, which
            // staggers the edges.
            b.Cone({0, 1.15f, 0}, 0.95f, 1.15f, 7, Palette::Foliage, 0, {0, turn, 0});
            b.Cone({0, 1.7f, 0}, 0.72f, 1.0f, 7, Palette::FoliageLight, 0, {0, turn + 25, 0});
            b.Cone({0, 2.2f, 0}, 0.48f, 0.85f, 7, Palette::Foliage, 0, {0, turn + 50, 0});
            break;
        case 1:
            b.Frustum({0, 0.55f, 0}, 0.2f, 0.13f, 1.1f, 6, Palette::Wood);
            b.Sphere({0, 1.65f, 0}, {0.8f, 0.7f, 0.8f}, 7, 5, Palette::FoliageLight, 0, {0, turn, 0});
            b.Sphere({0.45f, 1.35f, 0.25f}, {0.5f, 0.45f, 0.5f}, 6, 4, Palette::Foliage, 0, {0, turn, 0});
            b.Sphere({-0.4f, 1.4f, -0.25f}, {0.5f, 0.45f, 0.5f}, 6, 4, Palette::Foliage, 0, {0, turn, 0});
            break;
        default: {
            // A leaning palm: its trunk in bent segments, its fronds drooping all round.
            Vector3 p{0, 0, 0};
            for (int i = 0; i < 5; ++i) {
                float lean = 6.0f + 5.0f * static_cast<float>(i);
                Vector3 dir = math::Rotate(math::Euler(lean, 0, 0), math::Up);
                // Pieces are 0.5 long but advance 0.48, so they overlap at the bends. Leaning from
                // 6 to 26 degrees towards +z, they leave p at about (0, 2.29, 0.66), where the
                // fronds are fixed.
                b.Frustum(p + dir * 0.24f, 0.15f - 0.015f * static_cast<float>(i),
                          0.13f - 0.015f * static_cast<float>(i), 0.5f, 6,
                          i % 2 ? Palette::Wood : Palette::WoodDark, 0, {lean, 0, 0});
                p += dir * 0.48f;
            }
            for (int i = 0; i < 6; ++i) {
                float yaw = 60.0f * static_cast<float>(i) + turn;
                Vector3 out = math::Rotate(math::Euler(0, yaw, 0), math::Forward);
                b.Box(p + out * 0.45f + Vector3(0, -0.08f, 0), {0.28f, 0.04f, 0.95f},
                      i % 2 ? Palette::Foliage : Palette::FoliageLight, 0, {22, yaw, 0});
            }
            for (float a : {0.0f, 120.0f, 240.0f}) {
                Vector3 out = math::Rotate(math::Euler(0, a, 0), math::Forward) * 0.12f;
                b.Sphere(p + out + Vector3(0, -0.12f, 0), {0.09f, 0.09f, 0.09f}, 5, 3, Palette::WoodDark);
            }
            break;
        }
    }
    const char* names[] = {"Pine", "Tree", "Palm"};
    return ModelKit::Part(names[std::clamp(kind, 0, 2)], parent, b.Build(names[std::clamp(kind, 0, 2)]),
                          {ModelMaterials::VertexColored()}, {0, 0, 0}, {0, 0, 0}, Vector3(k));
}

GameObject* WorldModels::BuildFence(const Vector3& from, const Vector3& to, Transform* parent) {
    ShapeBuilder b;
    Vector3 d = to - from;
    // The height difference is dropped: the fence stays level at the height of from, which is also
    // the part's position, so the points below are relative to it.
    d.y = 0;
    float len = math::Magnitude(d);
    // Posts stand about 1 apart: a length of 3.4 gives 4 posts, 1.13 apart. The minimum of 2 also
    // keeps posts - 1 from being 0 in the division below.
    int posts = std::max(2, static_cast<int>(std::round(len / 1.0f)) + 1);
    float yaw = std::atan2(d.x, d.z) * math::Rad2Deg;
    for (int i = 0; i < posts; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(posts - 1);
        b.Box({d.x * t, 0.36f, d.z * t}, {0.13f, 0.72f, 0.13f}, Palette::Wood, 0, {0, yaw, 0});
        b.Pyramid({d.x * t, 0.77f, d.z * t}, {0.15f, 0.1f, 0.15f}, Palette::Wood, 0, {0, yaw, 0});
    }
    for (float y : {0.28f, 0.54f})
        b.Box({d.x * 0.5f, y, d.z * 0.5f}, {0.06f, 0.09f, len}, Palette::WoodDark, 0, {0, yaw, 0});
    return ModelKit::Part("Fence", parent, b.Build("Fence"), {ModelMaterials::VertexColored()}, from);
}

void WorldModels::FillCrate(GameObject& root, float size) {
    // One panel, in the xy plane facing -z: boards, a frame and a diagonal brace.
    static const MeshPtr panel = [] {
        ShapeBuilder b;
        b.Box({0, 0, 0}, {1, 1, 0.08f}, Palette::Wood);
        for (float y : {-0.25f, 0.25f}) b.Box({0, y, -0.045f}, {0.96f, 0.015f, 0.02f}, Palette::WoodDark);
        for (float s : {-0.44f, 0.44f}) {
            b.Box({s, 0, -0.06f}, {0.12f, 1.0f, 0.06f}, Palette::WoodDark);
            b.Box({0, s, -0.06f}, {1.0f, 0.12f, 0.06f}, Palette::WoodDark);
        }
        b.Box({0, 0, -0.06f}, {0.12f, 1.2f, 0.05f}, Palette::WoodDark, 0, {0, 0, 45});
        return b.Build("CratePanel");
    }();
    auto painted = ModelMaterials::VertexColored();
    const float h = size * 0.5f;
    // Each pair is a face's centre and the turn that takes the panel's -z outwards, for a cube
    // that stands on y = 0; 90 about y, for one, turns -z to -x.
    const std::pair<Vector3, Vector3> faces[6] = {
        {{0, h, -h}, {0, 0, 0}},  {{0, h, h}, {0, 180, 0}},   {{-h, h, 0}, {0, 90, 0}},
        {{h, h, 0}, {0, -90, 0}}, {{0, size, 0}, {90, 0, 0}}, {{0, 0, 0}, {-90, 0, 0}},
    };
    for (int i = 0; i < 6; ++i) {
        // Each panel sits a little in, so the edges overlap rather than leave cracks.
        Vector3 inward = math::Normalized(Vector3(0, h, 0) - faces[i].first) * 0.04f * size;
        // The 0.04 shift is half the boards' thickness, so their outer face is flush with the cube
        // while the frame stands out by 0.05 of the size.
        ModelKit::Part("Panel" + std::to_string(i), &root.transform(), panel, {painted},
                       faces[i].first + inward, faces[i].second, {size, size, size});
    }
}

GameObject* WorldModels::BuildCrate(float size, Transform* parent) {
    auto* g = GameObject::Create("Crate", parent);
    FillCrate(*g, size);
    return g;
}

GameObject* WorldModels::BuildBarrel(Transform* parent) {
    static const MeshPtr mesh = [] {
        ShapeBuilder b;
        b.Frustum({0, 0.2f, 0}, 0.34f, 0.4f, 0.4f, 9, Palette::Wood);
        b.Frustum({0, 0.6f, 0}, 0.4f, 0.34f, 0.4f, 9, Palette::Wood);
        // The wall's radius is about 0.36 at these heights, so hoops of 0.385 stand out; the same
        // 9 sides keep their facets in line with it.
        for (float y : {0.12f, 0.68f}) b.Cylinder({0, y, 0}, 0.385f, 0.06f, 9, Palette::Iron);
        b.Cylinder({0, 0.805f, 0}, 0.3f, 0.02f, 9, Palette::WoodDark);
        return b.Build("Barrel");
    }();
    return ModelKit::Part("Barrel", parent, mesh, {ModelMaterials::VertexColored()});
}
