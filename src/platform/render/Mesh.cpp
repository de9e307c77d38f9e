/*
 * Builds flat-shaded meshes on the CPU and computes their bounds and normals. The round shapes
 * sample points with Circle, and Builder joins them into faces, turning each one towards an
 * outward hint so the generators need not track winding. Sphere and Capsule stack circles from
 * pole to pole and leave the joining to Lathe. FromTriangles and Combine fill the arrays directly
 * and keep the winding they are given. Finish comes last in each generator, because the bounds
 * need the complete vertex list.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/render/GpuResources.h"

namespace platform {

namespace {

// Appends flat triangles; each is turned so its normal agrees with `outward`.
struct Builder {
    Mesh& m;
    void Tri(Vector3 a, Vector3 b, Vector3 c, const Vector3& outward) {
        // The cross product's length is twice the triangle's area, so it serves both as the
        // degenerate test and as the divisor that makes the normal unit length.
        Vector3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;  // degenerate, e.g. at a pole
        if (glm::dot(n, outward) < 0) {
            // Swapping two corners reverses the winding, and the normal is negated to match it.
            std::swap(b, c);
            n = -n;
        }
        n /= len;
        // Taken before the insert, so it is the index of the first new vertex.
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {a, b, c});
        m.normals.insert(m.normals.end(), {n, n, n});
        m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 0)});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    // Corners in order around a flat quad: four vertices shared by its two
    // triangles (fewer vertices to shade than two separate triangles).
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
              const Vector3& outward) {
        Vector3 n = glm::cross(b - a, c - a);
        // If a, b and c lie on one line or two of them coincide, the other triangle, a, c, d, may
        // still have an area to take the normal from.
        if (glm::length(n) < 1e-12f) n = glm::cross(c - a, d - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;
        bool flip = glm::dot(n, outward) < 0;
        n = (flip ? -n : n) / len;
        // Swapping b and d walks the corners the other way round while a and c stay on the
        // diagonal that splits the quad. The uvs below swap with them, so each corner keeps its
        // texture coordinate.
        const Vector3 p[4] = {a, flip ? d : b, c, flip ? b : d};
        const Vector2 t[4] = {
            {0, 0}, flip ? Vector2(1, 0) : Vector2(0, 1), {1, 1}, flip ? Vector2(0, 1) : Vector2(1, 0)};
        auto base = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i < 4; ++i) {
            m.vertices.push_back(p[i]);
            m.normals.push_back(n);
            m.uv.push_back(t[i]);
        }
        // Both triangles share the diagonal from base to base + 2. With base 8 the indices are 8,
        // 9, 10 and 8, 10, 11.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

// Points start on +x and turn towards +z. The first point is not repeated at the end, so callers
// close the loop with (i + 1) % n. A radius of 0 gives coinciding points, which Lathe recognises
// as a pole.
std::vector<Vector3> Circle(float radius, float y, int segments) {
    std::vector<Vector3> pts(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = 2 * math::Pi * static_cast<float>(i) / static_cast<float>(segments);
        pts[static_cast<size_t>(i)] = {radius * std::cos(a), y, radius * std::sin(a)};
    }
    return pts;
}

// Call once the arrays are filled: the bounds are computed from the vertices as they stand, and
// the new version tells the renderer to refresh its GPU copy.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

// Rings of a sphere-like body between two latitudes, centred at `centre`.
void Lathe(Builder& b, const std::vector<std::vector<Vector3>>& rings, const std::vector<Vector3>& centres) {
    // Neighbouring rings are joined point by point, so they must have the same number of points,
    // and there must be one centre per ring.
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const auto& lo = rings[r];
        const auto& hi = rings[r + 1];
        size_t n = lo.size();
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            Vector3 mid = (lo[i] + lo[j] + hi[i] + hi[j]) * 0.25f;
            Vector3 c = (centres[r] + centres[r + 1]) * 0.5f;
            // Outward runs from the midpoint between the two ring centres to the middle of the
            // face. For a capsule's straight side the centres are -half and +half, their midpoint
            // is the origin, and the direction comes out horizontal.
            Vector3 out = mid - c;
            // At a pole the ring's points coincide and the face shrinks to a triangle. The exact
            // comparison works because the callers pass a radius of exactly 0 there.
            if (lo[i] == lo[j]) {
                b.Tri(lo[i], hi[i], hi[j], out);
            } else if (hi[i] == hi[j]) {
                b.Tri(lo[i], lo[j], hi[i], out);
            } else {
                b.Quad(lo[i], hi[i], hi[j], lo[j], out);
            }
        }
    }
}

}  // namespace

Mesh::~Mesh() {
    render::ReleaseMeshGpu(gpu_);
}

Mesh::SubMesh Mesh::GetSubMesh(int i) const {
    // Without sub-meshes the whole index list is returned whatever i is. With them, an index out
    // of range gives an empty range, so there is nothing to draw.
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {0, 0};
    return subMeshes[static_cast<size_t>(i)];
}

// The centre is the middle of the bounding box and the radius reaches the farthest vertex from it,
// so the sphere holds all vertices but need not be the smallest possible. A 1x1x1 box gives
// sqrt(0.75), about 0.87.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsCenter_ = {0, 0, 0};
        boundsRadius_ = 0;
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    boundsCenter_ = (lo + hi) * 0.5f;
    float r2 = 0;
    // Compares squared distances so that one square root at the end is enough.
    for (auto& v : vertices) r2 = std::max(r2, glm::dot(v - boundsCenter_, v - boundsCenter_));
    boundsRadius_ = std::sqrt(r2);
}

void Mesh::RecalculateNormals() {
    // Vertices that no triangle uses keep this upward normal.
    normals.assign(vertices.size(), Vector3(0, 1, 0));
    // The bound stops before an incomplete last triple of indices.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = vertices[indices[i]];
        const Vector3& b = vertices[indices[i + 1]];
        const Vector3& c = vertices[indices[i + 2]];
        Vector3 n = math::Normalized(glm::cross(b - a, c - a));
        // Normals are overwritten, not averaged: a vertex shared by several triangles ends up with
        // the normal of the last one.
        for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<size_t>(k)]] = n;
    }
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    Vector3 h = size * 0.5f;
    // Makes one face per axis and sign. For axis 0 and s = 1 the face lies at x = h.x, with u = 1
    // (y) and v = 2 (z) spanning it. Six quads of four vertices make 24 vertices and 36 indices.
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.0f, 1.0f}) {
            Vector3 n(0);
            n[axis] = s;
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            auto corner = [&](float cu, float cv) {
                Vector3 p;
                p[axis] = s * h[axis];
                p[u] = cu * h[u];
                p[v] = cv * h[v];
                return p;
            };
            b.Quad(corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1), n);
        }
    }
    return Finish(m, "Box");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    // Fewer than three segments enclose no area, and fewer than two rings would leave just the two
    // poles.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    std::vector<std::vector<Vector3>> lat;
    for (int r = 0; r <= rings; ++r) {
        // Latitude runs from -90 to 90 degrees. With 8 rings the step is 22.5 degrees and there
        // are 9 circles, the poles included.
        float phi = -math::Pi / 2 + math::Pi * static_cast<float>(r) / static_cast<float>(rings);
        float y = radius * std::sin(phi);
        // The poles are set to exactly 0 because the cosine of a float near pi / 2 is not quite
        // zero, and Lathe's pole test needs coinciding points.
        float rr = (r == 0 || r == rings) ? 0.0f : radius * std::cos(phi);
        lat.push_back(Circle(rr, r == 0 ? -radius : r == rings ? radius : y, segments));
    }
    Lathe(b, lat, std::vector<Vector3>(lat.size(), Vector3(0)));
    return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    // Half the length of the straight part, which is also the height of the cap centres. The
    // defaults give 2 * 0.5 - 0.5 = 0.5, so the poles sit at y = -1 and 1. A height below the
    // diameter gives 0, and the shape becomes a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    std::vector<std::vector<Vector3>> lat;
    std::vector<Vector3> centres;
    for (int r = 0; r <= capRings; ++r) {  // lower cap, pole to equator
        float phi = -math::Pi / 2 + (math::Pi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        float rr = r == 0 ? 0.0f : radius * std::cos(phi);
        lat.push_back(Circle(rr, -half + radius * std::sin(phi), segments));
        centres.push_back({0, -half, 0});
    }
    // The equator is added a second time, now at +half, and Lathe joins the two equators into the
    // straight side. When half is 0 they coincide and Quad drops those zero-area faces.
    for (int r = 0; r <= capRings; ++r) {  // upper cap, equator to pole
        float phi = (math::Pi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        float rr = r == capRings ? 0.0f : radius * std::cos(phi);
        lat.push_back(Circle(rr, half + radius * std::sin(phi), segments));
        centres.push_back({0, half, 0});
    }
    Lathe(b, lat, centres);
    return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    float h = height * 0.5f;
    auto lo = Circle(radius, -h, segments), hi = Circle(radius, h, segments);
    Vector3 top(0, h, 0), bottom(0, -h, 0);
    for (size_t i = 0; i < lo.size(); ++i) {
        size_t j = (i + 1) % lo.size();
        Vector3 out = (lo[i] + lo[j]) * 0.5f;
        // The midpoint lies at the bottom edge, so its height is cleared to leave a purely
        // sideways direction.
        out.y = 0;
        b.Quad(lo[i], hi[i], hi[j], lo[j], out);
        // The caps are fans around a centre point. They do not share vertices with the side, which
        // keeps the rim a hard edge.
        b.Tri(top, hi[i], hi[j], math::Up);
        b.Tri(bottom, lo[i], lo[j], math::Down);
    }
    return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    float h = height * 0.5f;
    auto lo = Circle(radius, -h, segments);
    Vector3 tip(0, h, 0), bottom(0, -h, 0);
    for (size_t i = 0; i < lo.size(); ++i) {
        size_t j = (i + 1) % lo.size();
        Vector3 mid = (lo[i] + lo[j]) * 0.5f;
        // A horizontal hint is enough for the sloping side, since Builder uses just the sign of
        // its dot product with the face normal.
        b.Tri(tip, lo[i], lo[j], Vector3(mid.x, 0, mid.z));
        b.Tri(bottom, lo[i], lo[j], math::Down);
    }
    return Finish(m, "Cone");
}

std::shared_ptr<Mesh> Mesh::Ring(float innerRadius, float outerRadius, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    float h = height * 0.5f;
    auto il = Circle(innerRadius, -h, segments), ih = Circle(innerRadius, h, segments);
    auto ol = Circle(outerRadius, -h, segments), oh = Circle(outerRadius, h, segments);
    for (size_t i = 0; i < il.size(); ++i) {
        size_t j = (i + 1) % il.size();
        Vector3 radial = (ol[i] + ol[j]) * 0.5f;
        radial.y = 0;
        // Each segment adds four quads: outer wall, inner wall, top and bottom. The inner wall
        // takes the negated direction because it faces the axis.
        b.Quad(ol[i], oh[i], oh[j], ol[j], radial);
        b.Quad(il[i], ih[i], ih[j], il[j], -radial);
        b.Quad(ih[i], oh[i], oh[j], ih[j], math::Up);
        b.Quad(il[i], ol[i], ol[j], il[j], math::Down);
    }
    return Finish(m, "Ring");
}

std::shared_ptr<Mesh> Mesh::Disc(float radius, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    auto rim = Circle(radius, 0, segments);
    Vector3 c(0);
    for (size_t i = 0; i < rim.size(); ++i) {
        size_t j = (i + 1) % rim.size();
        // The same triangle is added twice with opposite hints, so each side has its own winding
        // and normal and the disc shows from above and below.
        b.Tri(c, rim[i], rim[j], math::Up);
        b.Tri(c, rim[i], rim[j], math::Down);
    }
    return Finish(m, "Disc");
}

std::shared_ptr<Mesh> Mesh::Quad(float size) {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    float h = size * 0.5f;
    b.Quad({-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, math::Back);
    return Finish(m, "Quad");
}

std::shared_ptr<Mesh> Mesh::FromTriangles(const std::vector<Vector3>& positions,
                                          const std::vector<Color>& colors) {
    auto m = std::make_shared<Mesh>();
    // Rounds down to whole triangles: 8 positions give n = 6 and the last two are ignored.
    size_t n = positions.size() / 3 * 3;
    m->vertices.assign(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(n));
    m->uv.assign(n, Vector2(0));
    // Colours are taken when there is one for each kept position; a shorter list is dropped
    // entirely and the mesh stays white.
    if (colors.size() >= n) m->colors.assign(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(n));
    m->indices.resize(n);
    for (size_t i = 0; i < n; ++i) m->indices[i] = static_cast<uint32_t>(i);
    // Must follow the index loop, since the normals are found through the indices. They follow the
    // winding of the input.
    m->RecalculateNormals();
    return Finish(m, "Triangles");
}

std::shared_ptr<Mesh> Mesh::Combine(const std::vector<std::pair<const Mesh*, Matrix4>>& parts,
                                    bool keepSubMeshes) {
    auto m = std::make_shared<Mesh>();
    // If one part has colours, the merged mesh needs one for each vertex, so parts without them
    // are filled with white below.
    bool anyColors =
        std::any_of(parts.begin(), parts.end(), [](auto& p) { return p.first && !p.first->colors.empty(); });
    for (auto& [src, mat] : parts) {
        // A null part takes no sub-mesh, so the parts after it move down one material slot.
        if (!src) continue;
        auto base = static_cast<uint32_t>(m->vertices.size());
        auto firstIndex = static_cast<uint32_t>(m->indices.size());
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven
        // scaling, where the plain matrix would tilt them.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(mat)));
        for (size_t i = 0; i < src->vertices.size(); ++i) {
            m->vertices.push_back(math::MultiplyPoint(mat, src->vertices[i]));
            m->normals.push_back(i < src->normals.size() ? math::Normalized(nm * src->normals[i]) : math::Up);
            m->uv.push_back(i < src->uv.size() ? src->uv[i] : Vector2(0));
            if (anyColors) m->colors.push_back(i < src->colors.size() ? src->colors[i] : Color(1));
        }
        // Indices shift by the vertices already present: after a 24-vertex part, the next part's
        // index 0 becomes 24.
        for (uint32_t idx : src->indices) m->indices.push_back(base + idx);
        // The range spans all of the part's indices, so sub-meshes inside a source mesh merge into
        // one.
        if (keepSubMeshes)
            m->subMeshes.push_back({firstIndex, static_cast<uint32_t>(m->indices.size()) - firstIndex});
    }
    return Finish(m, "Combined");
}

}  // namespace platform
