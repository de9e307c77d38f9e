#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

// Triangles with per-vertex normals, uvs and colours. The generators build
// flat-shaded, low-poly shapes: every face has its own vertices, so each
// triangle keeps its face normal.
class Mesh {
public:
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;  // empty: white
    std::vector<uint32_t> indices;
    // Index ranges drawn with the renderer's material slots; empty: one range, every index.
    std::vector<SubMesh> subMeshes;

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int i) const;
    // Call after changing the arrays so the GPU copy follows.
    void MarkChanged() { ++version_; }
    uint32_t version() const { return version_; }
    // Centre and radius of a sphere around every vertex (for culling).
    Vector3 boundsCenter() const { return boundsCenter_; }
    float boundsRadius() const { return boundsRadius_; }
    void RecalculateBounds();
    // Face normals for every triangle (vertices should not be shared between faces).
    void RecalculateNormals();

    // Procedural shapes, centred on the origin unless said otherwise.
    static std::shared_ptr<Mesh> Box(const Vector3& size = {1, 1, 1});
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // Along y, total height including the caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12,
                                         int capRings = 3);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12);
    // Base at y = -height/2, tip at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    // A flat annulus with thickness, lying in the xz plane.
    static std::shared_ptr<Mesh> Ring(float innerRadius = 0.35f, float outerRadius = 0.5f,
                                      float height = 0.1f, int segments = 24);
    // A two-sided flat disc in the xz plane.
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 24);
    // A unit quad in the xy plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Quad(float size = 1.0f);
    // Free triangles: every three positions are one triangle (clockwise seen from the front, as
    // the other shapes). Optional colours, one per position.
    static std::shared_ptr<Mesh> FromTriangles(const std::vector<Vector3>& positions,
                                               const std::vector<Color>& colors = {});
    // Several meshes merged into one, each keeping its own sub-mesh (material slot).
    static std::shared_ptr<Mesh> Combine(const std::vector<std::pair<const Mesh*, Matrix4>>& parts,
                                         bool keepSubMeshes = true);

    // Internal to the renderer: the GPU copy.
    struct Gpu {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint32_t version = ~0u;
        size_t vertexCapacity = 0, indexCapacity = 0;
    };
    Gpu& gpu() const { return gpu_; }

private:
    uint32_t version_ = 0;
    Vector3 boundsCenter_{0, 0, 0};
    float boundsRadius_ = 0;
    mutable Gpu gpu_;
};

}  // namespace platform
