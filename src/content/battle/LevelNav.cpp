/*
 * Turns a level record into the flat polygons and boxes that the navigation mesh is baked from.
 * Sources lays down the island and the extra walkable areas at height 0, and adds obstacles for
 * blocked areas, carving props and, on request, castles. Flat and Pose shape the single pieces,
 * and Settings gives the agent size and grid for the bake. The result depends only on the
 * arguments, so equal records give equal sources.
 */
#include "content/battle/LevelNav.h"

#include "content/models/CastleModel.h"
#include "content/models/ShapeBuilder.h"

using namespace platform;

namespace {

// A flat polygon at height y as a triangle mesh.
NavMeshSource Flat(NavMeshSource::Kind kind, const std::vector<Vector2>& outline, float y) {
    std::vector<Vector3> vertices;
    vertices.reserve(outline.size());
    for (const Vector2& p : outline) vertices.push_back({p.x, y, p.y});
    std::vector<int> tris = ShapeBuilder::Triangulate(outline);
    // Recast reads the walkable side from the winding: every face must point up.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector3& a = vertices[static_cast<size_t>(tris[i])];
        const Vector3& b = vertices[static_cast<size_t>(tris[i + 1])];
        const Vector3& c = vertices[static_cast<size_t>(tris[i + 2])];
        // With a at the origin, b one along x and c one along z, the cross product's y is -1, so b
        // and c change places and the face turns up.
        if (math::Cross(b - a, c - a).y < 0) std::swap(tris[i + 1], tris[i + 2]);
    }
    return NavMeshSource::Mesh(kind, Matrix4(1.0f), std::move(vertices), std::move(tris));
}

Matrix4 Pose(const Vector3& at, float yaw) {
    return math::TRS(at, LevelNav::Yaw(yaw), math::One);
}

}  // namespace

Quaternion LevelNav::Yaw(float degrees) {
    return math::Euler(0, degrees, 0);
}

NavMeshBuildSettings LevelNav::Settings() {
    // The bake pulls the mesh back from obstacles by agentRadius, so a gap of about 0.9 or less
    // between two of them closes.
    NavMeshBuildSettings s;
    s.agentRadius = 0.45f;
    s.agentHeight = 1.8f;
    s.agentClimb = 0.35f;
    s.cellSize = 0.25f;
    s.cellHeight = 0.1f;
    s.tileSize = 48;
    s.maxAgents = 16;
    s.maxObstacles = 128;
    return s;
}

// Scale stretches the square: a rock of scale 2 covers 2.2 by 2.2. A fence ignores scale and gives
// only its thickness, because Sources takes its length from its two ends.
float LevelNav::PropFootprint(const LevelData::Prop& prop) {
    switch (prop.kind) {
        case LevelData::PropKind::Rock:
            return 1.1f * prop.scale;
        case LevelData::PropKind::Pine:
        case LevelData::PropKind::Tree:
            return 1.5f * prop.scale;
        case LevelData::PropKind::Palm:
            return 0.7f * prop.scale;
        case LevelData::PropKind::Barrel:
            return 0.8f * prop.scale;
        case LevelData::PropKind::Fence:
            return 0.3f;
    }
    return 1;
}

std::vector<NavMeshSource> LevelNav::Sources(const LevelData& level, bool castleFootprints) {
    std::vector<NavMeshSource> out;
    out.push_back(Flat(NavMeshSource::Kind::Walkable, level.island.outline, 0));
    for (const auto& a : level.navAreas) {
        if (a.kind == LevelData::NavArea::Kind::Walkable)
            out.push_back(Flat(NavMeshSource::Kind::Walkable, a.outline, 0));
        else
            // A roof below head height: nothing can stand under it.
            out.push_back(Flat(NavMeshSource::Kind::Obstacle, a.outline, 1.0f));
    }
    for (const auto& p : level.props) {
        if (!p.carvesNavMesh) continue;
        if (p.kind == LevelData::PropKind::Fence) {
            Vector3 d = p.to - p.pose.position;
            float length = math::Magnitude(d);
            // The box is long in z, so the yaw turns z onto the fence. From (2, 0, 1) to (6, 0, 1)
            // the length is 4, the yaw 90 degrees and the middle (4, 0, 1).
            float yaw = std::atan2(d.x, d.z) * math::Rad2Deg;
            out.push_back(NavMeshSource::Box(NavMeshSource::Kind::Obstacle, Pose((p.pose.position + p.to) * 0.5f, yaw),
                                             {0, 0.6f, 0}, {0.3f, 1.2f, length}));
            continue;
        }
        float side = PropFootprint(p);
        // The centre is lifted by half the height, so the box stands on the pose instead of being
        // sunk halfway below it.
        out.push_back(NavMeshSource::Box(NavMeshSource::Kind::Obstacle, Pose(p.pose.position, p.pose.yaw),
                                         {0, 1.0f, 0}, {side, 2.0f, side}));
    }
    if (castleFootprints)
        for (const auto& c : level.castles) {
            // HalfSize runs from the centre to a side, so it is doubled to give the full width.
            float side = 2 * CastleModel::HalfSize(1);
            out.push_back(NavMeshSource::Box(NavMeshSource::Kind::Obstacle, Pose(c.pose.position, c.pose.yaw),
                                             {0, 1.5f, 0}, {side, 3.0f, side}));
        }
    return out;
}
