#pragma once
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshSource.h"

namespace platform {

class NavMeshAgent;
class NavMeshObstacle;

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;   // highest step an agent walks up
    float agentSlope = 45.0f;  // steepest walkable ground, degrees
    float cellSize = 0.2f;     // voxel size across
    float cellHeight = 0.1f;   // voxel size up
    int tileSize = 48;         // voxels per tile side
    int maxObstacles = 256;
    int maxAgents = 64;
    // How far from the mesh a point may be to count as on it (half extents).
    Vector3 sampleExtents{1.5f, 2.0f, 1.5f};
};

// The level's navigation: a tiled mesh baked by Recast into a DetourTileCache (so
// obstacles carve at run time) and a DetourCrowd that moves the agents. Updated once
// a frame after Update; agents write their poses to their transforms.
class NavMesh final : public EngineSystem {
public:
    NavMesh();
    ~NavMesh() override;

    // The running engine's navigation, added to it if missing.
    static NavMesh& Get();

    // Replaces the mesh. False (with a log line) when nothing walkable was given.
    bool Bake(const std::vector<NavMeshSource>& sources, const NavMeshBuildSettings& settings = {});
    // Bakes from every active NavMeshModifier.
    bool BakeFromScene(const NavMeshBuildSettings& settings = {});
    void Clear();
    bool isBaked() const;
    const NavMeshBuildSettings& settings() const;
    int polygonCount() const;

    // The nearest point of the mesh within `maxDistance`.
    bool SamplePosition(const Vector3& point, Vector3& hit, float maxDistance) const;
    // Corner points of the path from `from` to `to`; false when no complete path exists.
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const;

    SystemPhase phase() const override { return SystemPhase::Navigation; }
    void OnAnimate(float deltaTime) override;
    void OnShutdown() override;

    // Room for n obstacles carving at once, taken at load so enabling them grows nothing.
    void ReserveObstacles(size_t n);

    // Used by the components.
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AgentChanged(NavMeshAgent& a);
    bool SetAgentDestination(NavMeshAgent& a, const Vector3& target);
    void SetAgentStopped(NavMeshAgent& a, bool stopped);
    bool WarpAgent(NavMeshAgent& a, const Vector3& position);
    void ResetAgentPath(NavMeshAgent& a);
    float AgentRemainingDistance(const NavMeshAgent& a) const;
    Vector3 AgentVelocity(const NavMeshAgent& a) const;
    bool AgentOnMesh(const NavMeshAgent& a) const;
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    // Applies pending obstacle changes to the mesh now.
    void UpdateObstacles();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
