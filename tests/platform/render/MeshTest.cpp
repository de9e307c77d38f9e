/*
 * Checks generated meshes by their geometry instead of comparing them with stored vertex lists.
 * IsClosed reduces vertex positions to rounded keys and counts directed edges, which shows holes
 * and flipped triangles whatever the vertex layout. The tests run it over the basic shapes and
 * over a combined mesh, and add checks of normals, sizes and submesh ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "platform/render/Mesh.h"

using namespace platform;

namespace {

using Key = std::tuple<long, long, long>;
// Rounds to a ten-thousandth of a unit, so corners duplicated for flat shading share a key despite
// small float differences: 0.5 and 0.50001 both give 5000. Features finer than that grid would
// merge.
Key Quantise(const Vector3& v) {
    return {std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4)};
}

// Closed and consistently wound: every directed edge is met once by its reverse.
::testing::AssertionResult IsClosed(const Mesh& m) {
    // Keyed by position, not by index, because neighbouring flat-shaded faces do not share
    // vertices and index edges would all look open.
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            Key a = Quantise(m.vertices[m.indices[i + k]]);
            // The modulo closes the triangle: its edges are 0-1, 1-2 and 2-0.
            Key b = Quantise(m.vertices[m.indices[i + (k + 1) % 3]]);
            ++edges[{a, b}];
        }
    for (auto& [e, n] : edges) {
        auto rev = edges.find({e.second, e.first});
        // A missing reverse counts as 0, so a lone triangle fails with 1 vs 0. Equal counts above
        // 1 pass, which allows parts that touch along an edge.
        int back = rev == edges.end() ? 0 : rev->second;
        if (n != back)
            return ::testing::AssertionFailure()
                   << "open or badly wound edge (" << n << " vs " << back << ")";
    }
    return ::testing::AssertionSuccess();
}

struct Shape {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    // Turns on the outward check. The ring must leave it off, because the wall of its hole faces
    // the centre.
    bool convex;
};

TEST(MeshGenerators, ClosedFlatShadedAndFacingOutwards) {
    const Shape shapes[] = {
        {"box",
         [] {
             return Mesh::Box({2, 1, 0.5f});
         },
         true},
        {"sphere", [] { return Mesh::Sphere(0.5f, 10, 6); }, true},
        {"capsule", [] { return Mesh::Capsule(0.4f, 2.0f, 8, 3); }, true},
        {"cylinder", [] { return Mesh::Cylinder(0.5f, 1.0f, 7); }, true},
        {"cone", [] { return Mesh::Cone(0.5f, 1.5f, 9); }, true},
        {"ring", [] { return Mesh::Ring(0.3f, 0.5f, 0.1f, 16); }, false},
        {"disc", [] { return Mesh::Disc(0.5f, 6); }, false},
    };
    for (auto& s : shapes) {
        SCOPED_TRACE(s.name);
        auto m = s.make();
        // An empty mesh has no edges and would pass IsClosed, so it is ruled out first.
        ASSERT_GT(m->indices.size(), 0u);
        EXPECT_EQ(m->indices.size() % 3, 0u);
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        EXPECT_TRUE(IsClosed(*m));
        Vector3 centre = m->boundsCenter();
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vector3& a = m->vertices[m->indices[i]];
            const Vector3& b = m->vertices[m->indices[i + 1]];
            const Vector3& c = m->vertices[m->indices[i + 2]];
            // Normal implied by the winding. A zero-area triangle yields NaN here, which fails the
            // comparison below as well.
            Vector3 face = glm::normalize(glm::cross(b - a, c - a));
            for (int k = 0; k < 3; ++k) {
                const Vector3& n = m->normals[m->indices[i + k]];
                ASSERT_NEAR(glm::dot(n, face), 1.0f, 1e-4f) << "triangle " << i / 3;
            }
            if (s.convex) {
                // The direction from the bounds centre to the triangle's centroid must agree with
                // the face normal; this catches a mesh wound consistently but inside out.
                ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0) << "triangle " << i / 3;
            }
        }
    }
}

TEST(MeshGenerators, SizesAndBounds) {
    auto box = Mesh::Box({2, 4, 6});
    EXPECT_EQ(box->vertices.size(), 24u);  // flat: every face has its own four vertices
    EXPECT_EQ(box->indices.size(), 36u);
    Vector3 lo(1e9f), hi(-1e9f);
    for (auto& v : box->vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
    EXPECT_EQ(lo, Vector3(-1, -2, -3));
    EXPECT_EQ(hi, Vector3(1, 2, 3));
    // Half the diagonal: the half sizes 1, 2, 3 give sqrt(1 + 4 + 9).
    EXPECT_NEAR(box->boundsRadius(), std::sqrt(14.0f), 1e-4f);

    auto capsule = Mesh::Capsule(0.5f, 3.0f);
    float top = -1e9f;
    for (auto& v : capsule->vertices) top = std::max(top, v.y);
    EXPECT_NEAR(top, 1.5f, 1e-5f);  // the height includes the caps
}

TEST(MeshGenerators, FreeTrianglesAndCombinedSlots) {
    // One triangle, clockwise seen from -z, so it faces -z.
    auto tri = Mesh::FromTriangles({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}}, {});
    ASSERT_EQ(tri->vertices.size(), 3u);  // the incomplete triangle is dropped
    // (0, 1, 0) x (1, 0, 0) = (0, 0, -1), the same winding rule as for the generators.
    EXPECT_NEAR(glm::distance(tri->normals[0], Vector3(0, 0, -1)), 0, 1e-6f);

    auto box = Mesh::Box();
    auto cone = Mesh::Cone();
    auto both = Mesh::Combine(
        {{box.get(), Matrix4(1)}, {cone.get(), math::TRS({0, 1, 0}, math::Identity, math::One)}});
    ASSERT_EQ(both->subMeshCount(), 2);
    EXPECT_EQ(both->GetSubMesh(0).indexCount, box->indices.size());
    EXPECT_EQ(both->GetSubMesh(1).firstIndex, box->indices.size());
    EXPECT_EQ(both->GetSubMesh(1).indexCount, cone->indices.size());
    EXPECT_EQ(both->GetSubMesh(5).indexCount, 0u);
    // Passes only if the cone's indices were shifted past the box's vertices when the two were
    // joined.
    EXPECT_TRUE(IsClosed(*both));
}

}  // namespace
