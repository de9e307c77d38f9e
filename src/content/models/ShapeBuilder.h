#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Mesh;
}

// Builds one flat-shaded mesh from many simple shapes, each placed and coloured
// per vertex, sorted into material slots. A whole castle level or tree is then one
// mesh with a slot or two: few draw calls, and copies share it (instancing).
class ShapeBuilder {
public:
    using Vector2 = platform::Vector2;
    using Vector3 = platform::Vector3;
    using Color = platform::Color;
    using Mesh = platform::Mesh;

    explicit ShapeBuilder(int slots = 1);

    // Any mesh, placed by a matrix; a mirroring matrix keeps the faces outward.
    ShapeBuilder& Add(const Mesh& shape, const platform::Matrix4& place, const Color& color = {1, 1, 1, 1},
                      int slot = 0);
    // The shapes below are centred on `centre` (their bounding box's middle) and turned
    // by `euler` degrees about that centre.
    ShapeBuilder& Box(const Vector3& centre, const Vector3& size, const Color& color, int slot = 0,
                      const Vector3& euler = {0, 0, 0});
    // Upright (along y) unless turned.
    ShapeBuilder& Cylinder(const Vector3& centre, float radius, float height, int segments,
                           const Color& color, int slot = 0, const Vector3& euler = {0, 0, 0});
    // A frustum: radius at the bottom and at the top (a top of 0 is a cone).
    ShapeBuilder& Frustum(const Vector3& centre, float bottomRadius, float topRadius, float height,
                          int segments, const Color& color, int slot = 0, const Vector3& euler = {0, 0, 0},
                          float angleOffsetDegrees = 0);
    ShapeBuilder& Cone(const Vector3& centre, float radius, float height, int segments, const Color& color,
                       int slot = 0, const Vector3& euler = {0, 0, 0});
    // A square pyramid lined up with the axes (a hip roof).
    ShapeBuilder& Pyramid(const Vector3& centre, const Vector3& size, const Color& color, int slot = 0,
                          const Vector3& euler = {0, 0, 0});
    // A ridge roof: a triangle of width x and height y, running along z.
    ShapeBuilder& Prism(const Vector3& centre, const Vector3& size, const Color& color, int slot = 0,
                        const Vector3& euler = {0, 0, 0});
    ShapeBuilder& Sphere(const Vector3& centre, const Vector3& radii, int segments, int rings,
                         const Color& color, int slot = 0, const Vector3& euler = {0, 0, 0});
    // A flat ring in the xz plane.
    ShapeBuilder& Ring(const Vector3& centre, float innerRadius, float outerRadius, float height,
                       int segments, const Color& color, int slot = 0, const Vector3& euler = {0, 0, 0});
    // A polygon in the xy plane (any simple outline, either winding) given depth along z.
    ShapeBuilder& Extrude(const std::vector<Vector2>& outline, float depth, const Vector3& centre,
                          const Color& color, int slot = 0, const Vector3& euler = {0, 0, 0});
    // Battlements: `count` merlons evenly along a wall from `from` to `to` (tops of the wall).
    ShapeBuilder& Merlons(const Vector3& from, const Vector3& to, int count, const Vector3& size,
                          const Color& color, int slot = 0);

    // One face; turned so that its normal points along `outward`.
    ShapeBuilder& Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward,
                           const Color& color, int slot = 0);
    ShapeBuilder& Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                       const Vector3& outward, const Color& color, int slot = 0);

    int slotCount() const { return static_cast<int>(slots_.size()); }
    size_t vertexCount() const;
    bool empty() const { return vertexCount() == 0; }
    // The mesh, one sub-mesh per slot when there is more than one.
    std::shared_ptr<Mesh> Build(std::string name) const;

    // Triangle indices over a simple polygon (ear clipping); empty for fewer than 3 points.
    static std::vector<int> Triangulate(const std::vector<Vector2>& polygon);
    // Twice the signed area (positive counter-clockwise in x-right, y-up terms).
    static float SignedArea2(const std::vector<Vector2>& polygon);

private:
    struct Slot {
        std::vector<Vector3> vertices, normals;
        std::vector<Vector2> uv;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
    };
    Slot& SlotAt(int slot);
    std::vector<Slot> slots_;
};
