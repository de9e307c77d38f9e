/*
 * Collects coloured geometry in slots and joins them into one mesh. Primitives come in by two
 * routes: ready meshes are transformed and copied by Add, while the others are assembled from
 * Triangle and Quad, which work out winding and normal from a rough outward direction. Those two
 * give each face its own vertices, so edges look crisp. The add methods return the builder for
 * chaining, and Build copies the slots out at the end, leaving the builder usable.
 */
#include "content/models/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

using namespace platform;

namespace {

// Angles are in degrees; scale applies first, then rotation, then the move to centre.
Matrix4 Place(const Vector3& centre, const Vector3& euler, const Vector3& scale = {1, 1, 1}) {
    return math::TRS(centre, math::Euler(euler), scale);
}

// The first point is not repeated at the end, so callers wrap the index to close the loop.
std::vector<Vector3> Circle(float radius, float y, int segments, float offsetRadians) {
    std::vector<Vector3> pts(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = offsetRadians + 2 * math::Pi * static_cast<float>(i) / static_cast<float>(segments);
        pts[static_cast<size_t>(i)] = {radius * std::cos(a), y, radius * std::sin(a)};
    }
    return pts;
}

// Twice the signed area of abc, positive for a left turn: (0,0), (1,0), (0,1) gives 1.
float Cross2(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Works for either winding, as a point is outside just when the signs disagree. Points on an edge
// count as inside.
bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    float d1 = Cross2(a, b, p), d2 = Cross2(b, c, p), d3 = Cross2(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

ShapeBuilder::ShapeBuilder(int slots) : slots_(static_cast<size_t>(std::max(1, slots))) {}

// Negative slots fall back to 0 and high ones grow the list, so asking a one-slot builder for slot
// 3 leaves 1 and 2 empty. Growth can move the slots, so don't hold the reference across another
// call.
ShapeBuilder::Slot& ShapeBuilder::SlotAt(int slot) {
    if (slot < 0) slot = 0;
    if (static_cast<size_t>(slot) >= slots_.size()) slots_.resize(static_cast<size_t>(slot) + 1);
    return slots_[static_cast<size_t>(slot)];
}

size_t ShapeBuilder::vertexCount() const {
    size_t n = 0;
    for (auto& s : slots_) n += s.vertices.size();
    return n;
}

ShapeBuilder& ShapeBuilder::Add(const Mesh& shape, const Matrix4& place, const Color& color, int slot) {
    Slot& s = SlotAt(slot);
    auto base = static_cast<uint32_t>(s.vertices.size());
    glm::mat3 linear(place);
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2,1,1),
    // normal (1,1,0) turns to (0.5,1,0) before normalizing. It needs a non-zero scale on each
    // axis.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    bool mirrored = glm::determinant(linear) < 0;
    for (size_t i = 0; i < shape.vertices.size(); ++i) {
        s.vertices.push_back(math::MultiplyPoint(place, shape.vertices[i]));
        Vector3 n = i < shape.normals.size() ? shape.normals[i] : math::Up;
        s.normals.push_back(math::Normalized(normalMatrix * n));
        s.uv.push_back(i < shape.uv.size() ? shape.uv[i] : Vector2(0));
        Color c = i < shape.colors.size() ? shape.colors[i] : Color(1);
        s.colors.push_back(c * color);
    }
    for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        uint32_t a = shape.indices[i], b = shape.indices[i + 1], c = shape.indices[i + 2];
        // A mirroring transform reverses the winding, so swapping two corners turns the faces
        // outward again.
        if (mirrored) std::swap(b, c);
        s.indices.insert(s.indices.end(), {base + a, base + b, base + c});
    }
    return *this;
}

ShapeBuilder& ShapeBuilder::Box(const Vector3& centre, const Vector3& size, const Color& color, int slot,
                                const Vector3& euler) {
    static const std::shared_ptr<Mesh> unit = Mesh::Box({1, 1, 1});
    return Add(*unit, Place(centre, euler, size), color, slot);
}

ShapeBuilder& ShapeBuilder::Cylinder(const Vector3& centre, float radius, float height, int segments,
                                     const Color& color, int slot, const Vector3& euler) {
    return Frustum(centre, radius, radius, height, segments, color, slot, euler);
}

// Height is centred on centre. Four segments with a 45 degree offset make a square tapered block
// with sides along the axes; radius 1 then gives sides of about 1.41.
ShapeBuilder& ShapeBuilder::Frustum(const Vector3& centre, float bottomRadius, float topRadius, float height,
                                    int segments, const Color& color, int slot, const Vector3& euler,
                                    float angleOffsetDegrees) {
    segments = std::max(3, segments);
    Matrix4 m = Place(centre, euler);
    float h = height * 0.5f, off = angleOffsetDegrees * math::Deg2Rad;
    auto lo = Circle(bottomRadius, -h, segments, off), hi = Circle(topRadius, h, segments, off);
    auto P = [&](const Vector3& p) { return math::MultiplyPoint(m, p); };
    auto D = [&](const Vector3& d) { return math::MultiplyVector(m, d); };
    Vector3 top = P({0, h, 0}), bottom = P({0, -h, 0});
    for (size_t i = 0; i < lo.size(); ++i) {
        size_t j = (i + 1) % lo.size();
        Vector3 out = (lo[i] + lo[j]) * 0.5f;
        out.y = 0;
        // With no top radius the upper edge shrinks to a point, so the side is a triangle and the
        // top cap is left out.
        if (topRadius > 1e-5f)
            Quad(P(lo[i]), P(hi[i]), P(hi[j]), P(lo[j]), D(out), color, slot);
        else
            Triangle(P(lo[i]), top, P(lo[j]), D(out), color, slot);
        if (topRadius > 1e-5f) Triangle(top, P(hi[i]), P(hi[j]), D(math::Up), color, slot);
        if (bottomRadius > 1e-5f) Triangle(bottom, P(lo[i]), P(lo[j]), D(math::Down), color, slot);
    }
    return *this;
}

ShapeBuilder& ShapeBuilder::Cone(const Vector3& centre, float radius, float height, int segments,
                                 const Color& color, int slot, const Vector3& euler) {
    return Frustum(centre, radius, 0, height, segments, color, slot, euler);
}

ShapeBuilder& ShapeBuilder::Pyramid(const Vector3& centre, const Vector3& size, const Color& color, int slot,
                                    const Vector3& euler) {
    Matrix4 m = Place(centre, euler);
    Vector3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return math::MultiplyPoint(m, {x, y, z}); };
    Vector3 apex = P(0, h.y, 0);
    Vector3 c[4] = {P(-h.x, -h.y, -h.z), P(h.x, -h.y, -h.z), P(h.x, -h.y, h.z), P(-h.x, -h.y, h.z)};
    Vector3 mid = P(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const Vector3 &a = c[i], &b = c[(i + 1) % 4];
        // The hint combines the way to the base edge with a little of the way to the apex. Being
        // differences of placed points, it follows the rotation and ignores the position.
        Triangle(a, apex, b, (a + b) * 0.5f - mid + (apex - mid) * 0.3f, color, slot);
    }
    Quad(c[0], c[1], c[2], c[3], math::MultiplyVector(m, math::Down), color, slot);
    return *this;
}

ShapeBuilder& ShapeBuilder::Prism(const Vector3& centre, const Vector3& size, const Color& color, int slot,
                                  const Vector3& euler) {
    Matrix4 m = Place(centre, euler);
    Vector3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return math::MultiplyPoint(m, {x, y, z}); };
    auto D = [&](float x, float y, float z) { return math::MultiplyVector(m, {x, y, z}); };
    Vector3 l0 = P(-h.x, -h.y, -h.z), r0 = P(h.x, -h.y, -h.z), t0 = P(0, h.y, -h.z);
    Vector3 l1 = P(-h.x, -h.y, h.z), r1 = P(h.x, -h.y, h.z), t1 = P(0, h.y, h.z);
    Triangle(l0, t0, r0, D(0, 0, -1), color, slot);
    Triangle(l1, t1, r1, D(0, 0, 1), color, slot);
    // The hint is half the slope's true normal: size (2,1) gives h = (1,0.5) and the direction
    // (-0.5,0.5), square to a 45 degree roof.
    Quad(l0, t0, t1, l1, D(-h.y, h.x * 0.5f, 0), color, slot);
    Quad(r0, t0, t1, r1, D(h.y, h.x * 0.5f, 0), color, slot);
    Quad(l0, r0, r1, l1, D(0, -1, 0), color, slot);
    return *this;
}

ShapeBuilder& ShapeBuilder::Sphere(const Vector3& centre, const Vector3& radii, int segments, int rings,
                                   const Color& color, int slot, const Vector3& euler) {
    auto unit = Mesh::Sphere(1, segments, rings);
    return Add(*unit, Place(centre, euler, radii), color, slot);
}

ShapeBuilder& ShapeBuilder::Ring(const Vector3& centre, float innerRadius, float outerRadius, float height,
                                 int segments, const Color& color, int slot, const Vector3& euler) {
    auto ring = Mesh::Ring(innerRadius, outerRadius, height, segments);
    return Add(*ring, Place(centre, euler), color, slot);
}

// Takes a simple outline of either winding, concave allowed, and centres the depth on centre. Both
// caps use the same triangulation; the opposite hints make Triangle wind them in opposite ways.
// Fewer than three points add nothing.
ShapeBuilder& ShapeBuilder::Extrude(const std::vector<Vector2>& outline, float depth, const Vector3& centre,
                                    const Color& color, int slot, const Vector3& euler) {
    if (outline.size() < 3) return *this;
    Matrix4 m = Place(centre, euler);
    auto P = [&](const Vector2& p, float z) { return math::MultiplyPoint(m, {p.x, p.y, z}); };
    Vector3 front = math::MultiplyVector(m, {0, 0, -1}), back = -front;
    float h = depth * 0.5f;
    std::vector<int> tris = Triangulate(outline);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 &a = outline[static_cast<size_t>(tris[i])],
                      &b = outline[static_cast<size_t>(tris[i + 1])],
                      &c = outline[static_cast<size_t>(tris[i + 2])];
        Triangle(P(a, -h), P(b, -h), P(c, -h), front, color, slot);
        Triangle(P(a, h), P(b, h), P(c, h), back, color, slot);
    }
    // For a counter-clockwise outline (e.y, -e.x) points outward: the bottom edge (1,0) gives
    // (0,-1). A clockwise outline needs the opposite sign.
    float orient = SignedArea2(outline) >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector2 &a = outline[i], &b = outline[(i + 1) % outline.size()];
        Vector2 e = b - a;
        Vector3 out = math::MultiplyVector(m, Vector3(e.y, -e.x, 0) * orient);
        Quad(P(a, -h), P(b, -h), P(b, h), P(a, h), out, color, slot);
    }
    return *this;
}

ShapeBuilder& ShapeBuilder::Merlons(const Vector3& from, const Vector3& to, int count, const Vector3& size,
                                    const Color& color, int slot) {
    if (count <= 0) return *this;
    Vector3 d = to - from;
    // Turns the box's z axis along the line, so size.z runs along the wall and size.x through it.
    // Height is ignored, which keeps the boxes upright on a sloping line.
    float yaw = std::atan2(d.x, d.z) * math::Rad2Deg;
    for (int i = 0; i < count; ++i) {
        // The end boxes are centred on from and to: a count of 3 gives 0, 0.5 and 1. A single box
        // goes in the middle, which also avoids dividing by zero.
        float t = count == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1);
        Vector3 p = from + d * t + Vector3(0, size.y * 0.5f, 0);
        Box(p, size, color, slot, {0, yaw, 0});
    }
    return *this;
}

// outward needs no exact length or angle; it just has to lie on the correct side of the face.
// Slivers with almost no area are dropped before a slot is touched, since their normal can't be
// normalized.
ShapeBuilder& ShapeBuilder::Triangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                     const Vector3& outward, const Color& color, int slot) {
    Vector3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-12f) return *this;
    Vector3 p1 = b, p2 = c;
    if (glm::dot(n, outward) < 0) {
        std::swap(p1, p2);
        n = -n;
    }
    n /= len;
    Slot& s = SlotAt(slot);
    auto base = static_cast<uint32_t>(s.vertices.size());
    s.vertices.insert(s.vertices.end(), {a, p1, p2});
    s.normals.insert(s.normals.end(), {n, n, n});
    s.uv.insert(s.uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 0)});
    s.colors.insert(s.colors.end(), {color, color, color});
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2});
    return *this;
}

// Corners must go round the edge in order and lie in one plane, because one normal serves all
// four.
ShapeBuilder& ShapeBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                                 const Vector3& outward, const Color& color, int slot) {
    Vector3 n = glm::cross(b - a, c - a);
    // If a, b and c are in line, the other half of the quad can still supply the normal.
    if (glm::length(n) < 1e-12f) n = glm::cross(c - a, d - a);
    float len = glm::length(n);
    if (len < 1e-12f) return *this;
    bool flip = glm::dot(n, outward) < 0;
    n = (flip ? -n : n) / len;
    // Flipping swaps b and d, which reverses the winding but keeps the a-c diagonal. The texture
    // coordinates are swapped too, so they stay with their corners.
    const Vector3 p[4] = {a, flip ? d : b, c, flip ? b : d};
    const Vector2 t[4] = {
        {0, 0}, flip ? Vector2(1, 0) : Vector2(0, 1), {1, 1}, flip ? Vector2(0, 1) : Vector2(1, 0)};
    Slot& s = SlotAt(slot);
    auto base = static_cast<uint32_t>(s.vertices.size());
    for (int i = 0; i < 4; ++i) {
        s.vertices.push_back(p[i]);
        s.normals.push_back(n);
        s.uv.push_back(t[i]);
        s.colors.push_back(color);
    }
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return *this;
}

std::shared_ptr<Mesh> ShapeBuilder::Build(std::string name) const {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    for (auto& s : slots_) {
        auto base = static_cast<uint32_t>(m->vertices.size());
        auto first = static_cast<uint32_t>(m->indices.size());
        m->vertices.insert(m->vertices.end(), s.vertices.begin(), s.vertices.end());
        m->normals.insert(m->normals.end(), s.normals.begin(), s.normals.end());
        m->uv.insert(m->uv.end(), s.uv.begin(), s.uv.end());
        m->colors.insert(m->colors.end(), s.colors.begin(), s.colors.end());
        // Slot indices count from 0 within their slot and must be shifted past the vertices
        // already joined.
        for (uint32_t i : s.indices) m->indices.push_back(base + i);
        // Empty slots get an entry too, so submesh numbers keep matching slot numbers. Slots of 36
        // and 6 indices give {0,36} and {36,6}.
        if (slots_.size() > 1)
            m->subMeshes.push_back({first, static_cast<uint32_t>(m->indices.size()) - first});
    }
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

// Twice the enclosed area, positive when counter-clockwise; a unit square gives 2. Callers here
// use just the sign.
float ShapeBuilder::SignedArea2(const std::vector<Vector2>& polygon) {
    float a = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 &p = polygon[i], &q = polygon[(i + 1) % polygon.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// Ear clipping: cuts off a convex corner whose triangle holds no other point, then repeats on what
// remains. The result indexes the polygon as passed in, even if the working order was reversed. A
// counter-clockwise square gives (3,0,1), then (1,2,3).
std::vector<int> ShapeBuilder::Triangulate(const std::vector<Vector2>& polygon) {
    std::vector<int> out;
    const int n = static_cast<int>(polygon.size());
    if (n < 3) return out;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
    // Work counter-clockwise so a convex corner has a positive turn.
    if (SignedArea2(polygon) < 0) std::reverse(idx.begin(), idx.end());
    auto at = [&](int i) -> const Vector2& { return polygon[static_cast<size_t>(i)]; };
    int guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            if (Cross2(at(a), at(b), at(c)) <= 1e-9f) continue;  // reflex or flat corner
            bool inside = false;
            for (size_t k = 0; k < m && !inside; ++k) {
                int p = idx[k];
                // Skips by index, not position, so a separate point lying on a corner still blocks
                // the ear.
                if (p == a || p == b || p == c) continue;
                inside = InTriangle(at(p), at(a), at(b), at(c));
            }
            if (inside) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // A degenerate outline has no clean ear left: cut the rest as a fan.
        if (!clipped) break;
    }
    // Also emits the normal last triangle, when three corners remain.
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}
