/*
 * Bakes level geometry into Detour tiles, carves obstacles out of them and moves agents over the
 * result. Bake collects triangles, rasterizes them tile by tile into the tile cache, builds mesh
 * tiles from that, then starts the crowd, carves the registered obstacles and places the
 * registered agents. Each OnAnimate brings the carving up to date, steps the crowd and writes
 * positions back to the transforms. Components are held by plain pointers and carry their own
 * Detour handles: index_ -1 or ref_ 0 means not entered. Positions cross into Detour through
 * ToCrowd and back through FromCrowd.
 */
#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBlocks.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshModifier.h"
#include "platform/nav/NavMeshObstacle.h"

namespace platform {

namespace {

constexpr unsigned short WalkFlag = 1;  // Detour finds nothing on polygons without flags
// Sizes the tile cache and mesh in Bake and also caps the layers RasterizeTile adds, so the two
// stay in step.
constexpr int MaxLayersPerTile = 4;
// Size of the fixed path buffers, in polygons and in corners. A route through more polygons comes
// back without its goal and counts as unreachable.
constexpr int MaxPath = 256;

// Tiles are small and few: store layers as they are.
struct RawCompressor : dtTileCacheCompressor {
    // Output is exactly as long as input, so this bound is exact and the copies below need no more
    // room.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE;
        std::memcpy(compressed, buffer, bufferSize);
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE;
        std::memcpy(buffer, compressed, compressedSize);
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// The tile cache calls this for each mesh tile it builds, including rebuilds after a carve, so
// recarved polygons get their flags again.
struct FlagProcess : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = WalkFlag;
        }
    }
};

// Triangle soup in world space. Each triangle has three entries in tris, one in areas and two (x,
// then z) in triMin and triMax, all in the same order; Bake fills the bounds once all sources are
// in.
struct Tris {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<float> triMin, triMax;  // per-triangle xz bounds, for picking a tile's share
};

// Corner i takes its signs from its bits: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is
// +x, -y, +z. Each corner is transformed on its own, which keeps rotation and scale.
void AddBox(const NavMeshSource& s, std::vector<float>& verts, std::vector<int>& tris) {
    // Taken before the corners are appended, so the face indices point at this box's vertices in
    // the shared list.
    const int base = static_cast<int>(verts.size() / 3);
    const Vector3 h = s.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vector3 local = s.center + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        Vector3 w = math::MultiplyPoint(s.toWorld, local);
        verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    // Wound so the top face's normal points up (Recast's walkable test reads it).
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                     {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (auto& f : faces) tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
}

// Heading in radians, from +z towards +x: a forward of (1, 0, 0) gives half of Pi. Pitch doesn't
// count as heading, because only x and z are used.
float Yaw(const Matrix4& m) {
    Vector3 fwd = math::MultiplyVector(m, math::Forward);
    return std::atan2(fwd.x, fwd.z);
}

}  // namespace

// Owns the Detour objects; cache, mesh, query and crowd are all null until a bake and again after
// Free. The agent and obstacle lists don't own their entries and outlive a bake, so a new mesh can
// take them in again.
struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    rcContext ctx{false};
    RawCompressor compressor;
    FlagProcess process;
    // The cache keeps pointers to alloc, compressor and process, so they must outlive it. The
    // destructor calls Free before the members go.
    dtTileCacheAlloc alloc;
    dtTileCache* cache = nullptr;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    bool shuttingDown = false;

    Impl() {
        // Must come before the first Detour allocation, since a block has to be released by the
        // allocator that made it.
        detail::InstallNavBlocks();
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
    ~Impl() { Free(); }

    // The crowd and the query refer to the mesh, so they go first. Detour's free functions accept
    // null, and clearing the pointers makes a second call harmless.
    void Free() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        dtFreeTileCache(cache);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        cache = nullptr;
    }

    // Snaps p to the closest polygon within a box of half-size extents. Detour reports success
    // with a zero ref when the box holds no polygon, so the ref is tested as well as the status.
    bool Nearest(const Vector3& p, dtPolyRef& ref, float* out, const Vector3& extents) const {
        if (!query) return false;
        const float ext[3] = {extents.x, extents.y, extents.z};
        const float pos[3] = {p.x, p.y, p.z};
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(pos, ext, &filter, &ref, out)) || !ref) return false;
        return true;
    }

    // Runs Recast over one tile and stores the resulting layers in the cache; no mesh is made yet.
    // The tile is voxelized with a border around it, which is cut off again when the layers are
    // built.
    bool RasterizeTile(const Tris& in, int tx, int ty, const float* bmin, const float* bmax,
                       const std::vector<NavMeshSource>& boxes) {
        const auto& s = settings;
        rcConfig cfg{};
        cfg.cs = s.cellSize;
        cfg.ch = s.cellHeight;
        cfg.walkableSlopeAngle = s.agentSlope;
        // Height and radius round up and climb rounds down, so voxel rounding never lets an agent
        // through where its real size wouldn't fit. A radius of 0.5 with cells of 0.2 is 2.5 cells
        // and becomes 3.
        cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.tileSize = s.tileSize;
        // Erosion and the ledge filter look at neighbouring cells, so the tile needs ground past
        // its edge or seams would show. With a radius of 3 cells and tileSize 48, the border is 6
        // and the grid is 60 wide.
        cfg.borderSize = cfg.walkableRadius + 3;
        cfg.width = cfg.tileSize + cfg.borderSize * 2;
        cfg.height = cfg.tileSize + cfg.borderSize * 2;
        const float tcs = cfg.tileSize * cfg.cs;
        rcVcopy(cfg.bmin, bmin);
        rcVcopy(cfg.bmax, bmax);
        // Only x and z are narrowed to the tile; y keeps the bounds of the whole bake, so all
        // tiles measure height from the same base.
        cfg.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
        cfg.bmin[2] = bmin[2] + ty * tcs - cfg.borderSize * cfg.cs;
        cfg.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
        cfg.bmax[2] = bmin[2] + (ty + 1) * tcs + cfg.borderSize * cfg.cs;

        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = nullptr;
        rcHeightfieldLayerSet* lset = nullptr;
        bool ok = false;
        // Runs once; each break on failure leads to the shared cleanup below with ok still false.
        do {
            if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
                break;
            // Walkable ground first, obstacles after: a merged span keeps the obstacle's
            // (unwalkable) top.
            const int nt = static_cast<int>(in.tris.size() / 3);
            const int nv = static_cast<int>(in.verts.size() / 3);
            for (int pass = 0; pass < 2; ++pass) {
                for (int t = 0; t < nt; ++t) {
                    const bool walkable = in.areas[t] != RC_NULL_AREA;
                    if (walkable != (pass == 0)) continue;
                    // Compared with the bounds including the border, so a triangle that touches
                    // only the border is still rasterized.
                    if (in.triMax[t * 2] < cfg.bmin[0] || in.triMin[t * 2] > cfg.bmax[0] ||
                        in.triMax[t * 2 + 1] < cfg.bmin[2] || in.triMin[t * 2 + 1] > cfg.bmax[2])
                        continue;
                    rcRasterizeTriangles(&ctx, in.verts.data(), nv, &in.tris[t * 3], &in.areas[t], 1, *solid,
                                         cfg.walkableClimb);
                }
            }
            // The order matters: this filter can make spans walkable again, for low steps such as
            // kerbs, so it comes before the two that take walkability away.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
            chf = rcAllocCompactHeightfield();
            if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) break;
            // Static obstacle boxes clear the ground they stand on before erosion, so agents
            // keep their radius away from them.
            for (const auto& b : boxes) {
                const Vector3 h = b.size * 0.5f;
                float poly[12];
                float ymin = 1e9f, ymax = -1e9f;
                for (int i = 0; i < 4; ++i) {
                    // The signs run (-,-), (+,-), (+,+), (-,+), round the footprint, because the
                    // marking call needs the corners in outline order.
                    Vector3 local =
                        b.center + Vector3{(i == 1 || i == 2) ? h.x : -h.x, 0, (i >= 2) ? h.z : -h.z};
                    Vector3 w = math::MultiplyPoint(b.toWorld, local);
                    poly[i * 3] = w.x;
                    poly[i * 3 + 1] = w.y;
                    poly[i * 3 + 2] = w.z;
                }
                for (int i = 0; i < 8; ++i) {
                    Vector3 local = b.center + Vector3{0, (i & 1) ? h.y : -h.y, 0};
                    float y = math::MultiplyPoint(b.toWorld, local).y;
                    ymin = std::min(ymin, y);
                    ymax = std::max(ymax, y);
                }
                // The range reaches below the box by the climb and above it by the agent's height.
                // A box from y 0 to 2 with climb 0.4 and height 1.8 clears ground from -0.4 to
                // 3.8.
                rcMarkConvexPolyArea(&ctx, poly, 4, ymin - s.agentClimb, ymax + s.agentHeight, RC_NULL_AREA,
                                     *chf);
            }
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) break;
            lset = rcAllocHeightfieldLayerSet();
            if (!rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) break;
            ok = true;
            // Layers beyond the cap are left out, which matters only where many floors overlap
            // within one tile.
            for (int i = 0; i < std::min(lset->nlayers, MaxLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                // Layer sizes are stored in single bytes; they fit because Bake limits tileSize to
                // 240.
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                         layer.cons, &data, &size))) {
                    ok = false;
                    break;
                }
                // On success the cache owns data and frees it with the tile; on failure it is
                // still ours to free.
                if (dtStatusFailed(cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    ok = false;
                    break;
                }
            }
        } while (false);
        rcFreeHeightfieldLayerSet(lset);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightField(solid);
        return ok;
    }

    // The agent's crowd parameters from its component.
    static dtCrowdAgentParams Params(const NavMeshAgent& a) {
        dtCrowdAgentParams p{};
        p.radius = a.radius();
        p.height = a.height();
        p.maxAcceleration = a.acceleration();
        p.maxSpeed = a.speed();
        // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and
        // 15 ahead to shorten its path.
        p.collisionQueryRange = a.radius() * 12.0f;
        p.pathOptimizationRange = a.radius() * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // Slot 1 holds the avoidance settings that Bake writes, not Detour's default slot 0.
        p.obstacleAvoidanceType = 1;
        p.separationWeight = 2.0f;
        return p;
    }

    // Where the crowd keeps the agent for a transform position (the mesh floats a voxel up).
    Vector3 ToCrowd(const Vector3& p) const { return p + Vector3{0, settings.cellHeight, 0}; }
    // Exact inverse of ToCrowd. Using one without the other would shift an agent by a cellHeight
    // on each round trip.
    Vector3 FromCrowd(const float* p) const { return {p[0], p[1] - settings.cellHeight, p[2]}; }

    // Enters the agent into the crowd at its transform's position. It does nothing without a crowd
    // or when the agent is already in, so callers needn't check.
    void Place(NavMeshAgent& a) {
        if (!crowd || a.index_ >= 0) return;
        Vector3 pos = ToCrowd(a.transform().position());
        dtPolyRef ref;
        float snapped[3];
        // Placed only where there is mesh; otherwise retried each frame.
        if (!Nearest(pos, ref, snapped, settings.sampleExtents)) return;
        dtCrowdAgentParams p = Params(a);
        a.index_ = crowd->addAgent(snapped, &p);
        if (a.index_ < 0) {
            log::Warn("navigation: too many agents, '" + a.gameObject().name() + "' does not move");
            return;
        }
        // Marks the transform as not yet written by the crowd. OnAnimate skips its
        // moved-by-someone test on this value, since snapping to the mesh would otherwise look
        // like a move.
        a.version_ = ~0u;
        // An agent that was taken out and put back, as by a new bake, resumes its old journey
        // here.
        if (a.hasTarget_ && !a.stopped_ && !a.arrived_) Request(a);
    }

    // Leaves the target fields alone, so Place can pick the journey up again.
    void Unplace(NavMeshAgent& a) {
        if (crowd && a.index_ >= 0) crowd->removeAgent(a.index_);
        a.index_ = -1;
    }

    // Sends the stored destination to the crowd. The polygon is looked up anew because a rebuilt
    // tile can invalidate earlier refs.
    bool Request(NavMeshAgent& a) {
        if (!crowd || a.index_ < 0) return false;
        dtPolyRef ref;
        float p[3];
        if (!Nearest(ToCrowd(a.destination_), ref, p, settings.sampleExtents)) return false;
        return crowd->requestMoveTarget(a.index_, ref, p);
    }

    // Dropping the target alone would let the agent slow down at its acceleration; zeroing the
    // velocities stops it at once.
    void Halt(NavMeshAgent& a) {
        if (!crowd || a.index_ < 0) return;
        crowd->resetMoveTarget(a.index_);
        if (dtCrowdAgent* ag = crowd->getEditableAgent(a.index_)) {
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
        }
    }

    // Distance left along the corners the crowd currently knows, or the straight line when there
    // is no valid path to follow. Without a target it is 0, so test hasTarget_ before reading 0 as
    // arrival.
    float Remaining(const NavMeshAgent& a) const {
        if (!a.hasTarget_) return 0;
        Vector3 pos = a.transform().position();
        if (!crowd || a.index_ < 0 || a.arrived_ || a.stopped_) return math::Distance(pos, a.destination_);
        const dtCrowdAgent* ag = crowd->getAgent(a.index_);
        if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
            return math::Distance(pos, a.destination_);
        float d = 0;
        Vector3 prev = FromCrowd(ag->npos);
        for (int i = 0; i < ag->ncorners; ++i) {
            Vector3 c = FromCrowd(&ag->cornerVerts[i * 3]);
            d += math::Distance(prev, c);
            prev = c;
        }
        // The crowd looks only a few corners ahead. If the last one isn't the end of the path, the
        // rest is estimated as a straight line: corners covering 3 units with 4 more to the
        // destination give 7.
        if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            d += math::Distance(prev, a.destination_);
        return d;
    }

    // Re-carves each obstacle that is new, dirty or has moved at least its threshold since the
    // last carve. Smaller moves are ignored, because each carve rebuilds the tiles it touches.
    void SyncObstacles() {
        if (!cache) return;
        for (NavMeshObstacle* o : obstacles) {
            Vector3 c = o->transform().TransformPoint(o->center_);
            if (o->ref_ && !o->dirty_ && math::Distance(c, o->carvedAt_) < o->carvingMoveThreshold) continue;
            if (o->ref_) cache->removeObstacle(o->ref_);
            // Cleared before the new request, so if that fails the obstacle counts as not carved
            // and the next call tries again.
            o->ref_ = 0;
            Vector3 scale = glm::abs(o->transform().lossyScale());
            dtObstacleRef ref = 0;
            dtStatus st;
            if (o->shape_ == NavMeshObstacleShape::Cylinder) {
                // Carving happens on ground that is already eroded, so the agent's radius is added
                // here to keep its clearance. Radius 0.5, scale (2, 1, 1) and agentRadius 0.5 give
                // 1.5.
                float r = o->radius_ * std::max(scale.x, scale.z) + settings.agentRadius;
                float h = o->height_ * scale.y;
                // Detour wants the cylinder's base. It drops by the climb and the height grows by
                // as much, so the top stays put: centre 1, height 2 and climb 0.4 give base -0.4
                // and top 2.
                float pos[3] = {c.x, c.y - h * 0.5f - settings.agentClimb, c.z};
                st = cache->addObstacle(pos, r, h + settings.agentClimb, &ref);
            } else {
                Vector3 he = math::Scale(o->size_, scale) * 0.5f +
                             Vector3{settings.agentRadius, settings.agentClimb, settings.agentRadius};
                float center[3] = {c.x, c.y, c.z};
                float half[3] = {he.x, he.y, he.z};
                // Detour's rotated box turns only about the vertical axis, so only the yaw is
                // passed on.
                st = cache->addBoxObstacle(center, half, Yaw(o->transform().localToWorldMatrix()), &ref);
            }
            if (dtStatusFailed(st)) continue;  // request queue full: retried next frame
            o->ref_ = ref;
            o->dirty_ = false;
            o->carvedAt_ = c;
        }
        // One update call rebuilds at most one tile, so this repeats until the cache is up to date
        // and later path queries see the new holes. The bound keeps one call from running without
        // end.
        bool upToDate = false;
        for (int i = 0; i < 1024 && !upToDate; ++i)
            if (dtStatusFailed(cache->update(0, mesh, &upToDate))) break;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

// Components may outlive this system, so their back pointers and handles are cleared before impl_
// frees what they refer to.
NavMesh::~NavMesh() {
    for (auto* a : impl_->agents) {
        a->index_ = -1;
        a->nav_ = nullptr;
    }
    for (auto* o : impl_->obstacles) {
        o->ref_ = 0;
        o->nav_ = nullptr;
    }
}

// Creates the system on first use; the engine owns it from then on.
NavMesh& NavMesh::Get() {
    Engine& e = Engine::Get();
    if (auto* n = e.GetSystem<NavMesh>()) return *n;
    return e.AddSystem<NavMesh>();
}

bool NavMesh::isBaked() const {
    return impl_->mesh != nullptr;
}
const NavMeshBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}

int NavMesh::polygonCount() const {
    const dtNavMesh* m = impl_->mesh;
    if (!m) return 0;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // Tile slots that hold nothing have no header.
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// Drops the mesh but keeps the registered agents and obstacles. Agents leave while the crowd still
// exists; obstacle handles are simply reset, because their cache is about to go.
void NavMesh::Clear() {
    for (auto* a : impl_->agents) impl_->Unplace(*a);
    for (auto* o : impl_->obstacles) {
        o->ref_ = 0;
        o->dirty_ = true;
    }
    impl_->Free();
}

bool NavMesh::BakeFromScene(const NavMeshBuildSettings& settings) {
    std::vector<NavMeshSource> sources;
    for (auto* m : Engine::Get().FindObjectsOfType<NavMeshModifier>()) sources.push_back(m->ToSource());
    return Bake(sources, settings);
}

// The previous mesh is cleared first, so a bake that fails leaves the level without one. The steps
// build on each other: bounds need every source, the tile grid needs the bounds, and the crowd
// needs the mesh.
bool NavMesh::Bake(const std::vector<NavMeshSource>& sources, const NavMeshBuildSettings& settings) {
    Clear();
    Impl& d = *impl_;
    d.settings = settings;
    // The lower limits also keep the later divisions by tile and cell size away from zero.
    d.settings.tileSize = std::clamp(settings.tileSize, 8, 240);
    d.settings.cellSize = std::max(0.01f, settings.cellSize);
    d.settings.cellHeight = std::max(0.01f, settings.cellHeight);

    Tris in;
    std::vector<NavMeshSource> obstacleBoxes;
    bool anyWalkable = false;
    for (const auto& s : sources) {
        const int firstTri = static_cast<int>(in.tris.size() / 3);
        if (s.vertices.empty()) {
            AddBox(s, in.verts, in.tris);
            if (s.kind == NavMeshSource::Kind::Obstacle) obstacleBoxes.push_back(s);
        } else {
            const int base = static_cast<int>(in.verts.size() / 3);
            for (const auto& v : s.vertices) {
                Vector3 w = math::MultiplyPoint(s.toWorld, v);
                in.verts.insert(in.verts.end(), {w.x, w.y, w.z});
            }
            const int nv = static_cast<int>(s.vertices.size());
            // An incomplete triangle at the end of the list is ignored.
            for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
                int a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
                if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
                    log::Warn("navigation bake: a mesh source has an index out of range; triangle skipped");
                    continue;
                }
                in.tris.insert(in.tris.end(), {base + a, base + b, base + c});
            }
        }
        const int nt = static_cast<int>(in.tris.size() / 3) - firstTri;
        // Triangles start as obstacles. Only those of a walkable source that are no steeper than
        // agentSlope are marked walkable, so a cliff in the ground mesh blocks like a wall.
        std::vector<unsigned char> areas(nt, RC_NULL_AREA);
        if (s.kind == NavMeshSource::Kind::Walkable && nt > 0) {
            rcMarkWalkableTriangles(&d.ctx, d.settings.agentSlope, in.verts.data(),
                                    static_cast<int>(in.verts.size() / 3), &in.tris[firstTri * 3], nt,
                                    areas.data());
            anyWalkable =
                anyWalkable || std::any_of(areas.begin(), areas.end(), [](unsigned char a) { return a; });
        }
        in.areas.insert(in.areas.end(), areas.begin(), areas.end());
    }
    if (!anyWalkable) {
        log::Warn("navigation bake: no walkable ground given; the level has no navigation mesh");
        return false;
    }
    // Only walkable triangles widen these bounds, so a distant obstacle doesn't add empty tiles to
    // the grid.
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    const int nt = static_cast<int>(in.tris.size() / 3);
    in.triMin.resize(nt * 2);
    in.triMax.resize(nt * 2);
    for (int t = 0; t < nt; ++t) {
        float mnx = 1e30f, mnz = 1e30f, mxx = -1e30f, mxz = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &in.verts[in.tris[t * 3 + k] * 3];
            mnx = std::min(mnx, v[0]);
            mxx = std::max(mxx, v[0]);
            mnz = std::min(mnz, v[2]);
            mxz = std::max(mxz, v[2]);
            if (in.areas[t] != RC_NULL_AREA) {
                for (int j = 0; j < 3; ++j) {
                    bmin[j] = std::min(bmin[j], v[j]);
                    bmax[j] = std::max(bmax[j], v[j]);
                }
            }
        }
        in.triMin[t * 2] = mnx;
        in.triMin[t * 2 + 1] = mnz;
        in.triMax[t * 2] = mxx;
        in.triMax[t * 2 + 1] = mxz;
    }
    // Room above the ground for agents and obstacles standing on it.
    bmax[1] += d.settings.agentHeight + 1;
    bmin[1] -= 1;

    const auto& s = d.settings;
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
    // Rounds up so the last partial tile is covered: 100 cells with tileSize 48 make 3 tiles.
    const int tw = (gw + s.tileSize - 1) / s.tileSize;
    const int th = (gh + s.tileSize - 1) / s.tileSize;

    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, bmin);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = s.tileSize;
    tcp.height = s.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tw * th * MaxLayersPerTile;
    tcp.maxObstacles = std::max(1, s.maxObstacles);

    // A 32-bit polygon ref shares its bits between tile, polygon and salt; 22 for the first two
    // leave the 10 Detour requires for salt. A 5 by 5 grid needs 100 tiles, so 7 bits: 128 tiles
    // of up to 32768 polygons. At the cap of 14 bits a tile has room for 256.
    const int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(tw * th * MaxLayersPerTile))), 14);
    dtNavMeshParams nmp{};
    rcVcopy(nmp.orig, bmin);
    nmp.tileWidth = s.tileSize * s.cellSize;
    nmp.tileHeight = s.tileSize * s.cellSize;
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << (22 - tileBits);

    d.cache = dtAllocTileCache();
    d.mesh = dtAllocNavMesh();
    d.query = dtAllocNavMeshQuery();
    d.crowd = dtAllocCrowd();
    if (!d.cache || !d.mesh || !d.query || !d.crowd ||
        dtStatusFailed(d.cache->init(&tcp, &d.alloc, &d.compressor, &d.process)) ||
        dtStatusFailed(d.mesh->init(&nmp)) || dtStatusFailed(d.query->init(d.mesh, 4096))) {
        log::Error("navigation bake: could not set up the mesh");
        d.Free();
        return false;
    }
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) d.RasterizeTile(in, x, y, bmin, bmax, obstacleBoxes);
    // Builds mesh tiles from the layers now in the cache; the obstacles are carved further down.
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) d.cache->buildNavMeshTilesAt(x, y, d.mesh);

    if (!d.crowd->init(std::max(1, s.maxAgents), std::max(2.0f, s.agentRadius * 2), d.mesh)) {
        log::Error("navigation bake: could not set up the crowd");
        d.Free();
        return false;
    }
    // Starts from Detour's defaults in slot 0 and stores the changed copy in slot 1, the one
    // Params selects.
    dtObstacleAvoidanceParams oap = *d.crowd->getObstacleAvoidanceParams(0);
    oap.velBias = 0.5f;
    oap.adaptiveDivs = 5;
    oap.adaptiveRings = 2;
    oap.adaptiveDepth = 2;
    d.crowd->setObstacleAvoidanceParams(1, &oap);
    d.crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    d.crowd->getEditableFilter(0)->setExcludeFlags(0);

    // Obstacles are carved before agents are placed, so no agent is snapped to ground that is
    // about to disappear.
    for (auto* o : d.obstacles) o->dirty_ = true;
    d.SyncObstacles();
    for (auto* a : d.agents) d.Place(*a);
    // False also when walkable ground was given but none of it survived the filters and erosion;
    // isBaked is true even then.
    return polygonCount() > 0;
}

bool NavMesh::SamplePosition(const Vector3& point, Vector3& hit, float maxDistance) const {
    dtPolyRef ref;
    float p[3];
    Vector3 ext{maxDistance, maxDistance, maxDistance};
    if (!impl_->Nearest(impl_->ToCrowd(point), ref, p, ext)) return false;
    hit = impl_->FromCrowd(p);
    // The search box reaches further at its corners than maxDistance: with 1, a point off by 0.9
    // in both x and z is found but lies about 1.27 away. In that case hit has been written
    // although the result is false.
    return math::Distance(hit, point) <= maxDistance;
}

// Gives the corners from start to goal, both snapped to the mesh. A false result leaves corners
// empty.
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const {
    corners.clear();
    Impl& d = *impl_;
    dtPolyRef a, b;
    float pa[3], pb[3];
    if (!d.Nearest(d.ToCrowd(from), a, pa, d.settings.sampleExtents) ||
        !d.Nearest(d.ToCrowd(to), b, pb, d.settings.sampleExtents))
        return false;
    dtPolyRef path[MaxPath];
    int n = 0;
    d.query->findPath(a, b, pa, pb, &d.filter, path, &n, MaxPath);
    // For a goal it can't reach, Detour still returns a path to the closest polygon it found, so
    // the last polygon shows whether the goal was reached.
    if (n == 0 || path[n - 1] != b) return false;
    float straight[MaxPath * 3];
    int ns = 0;
    d.query->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, MaxPath);
    for (int i = 0; i < ns; ++i) corners.push_back(d.FromCrowd(&straight[i * 3]));
    return true;
}

void NavMesh::UpdateObstacles() {
    impl_->SyncObstacles();
}

// Carving comes first, so the crowd steps over current ground. Agents without a place are retried,
// moved ones are re-entered, and after the step the results go to the transforms.
void NavMesh::OnAnimate(float deltaTime) {
    Impl& d = *impl_;
    if (!d.crowd) return;
    d.SyncObstacles();
    for (auto* a : d.agents) {
        if (a->index_ < 0) {
            d.Place(*a);
            continue;
        }
        // Someone moved the object: the agent continues from there.
        if (a->transform().version() != a->version_ && a->version_ != ~0u) {
            // The version also changes when the object only turned, so the positions are compared
            // before the agent is taken out. If there is no mesh at the new spot, it stays out and
            // is retried next frame.
            const dtCrowdAgent* ag = d.crowd->getAgent(a->index_);
            if (ag && math::Distance(d.FromCrowd(ag->npos), a->transform().position()) > 0.01f) {
                d.Unplace(*a);
                d.Place(*a);
            }
        }
    }
    // Long frames would throw agents through walls.
    const float dt = std::clamp(deltaTime, 0.0f, 0.1f);
    if (dt > 0) d.crowd->update(dt, nullptr);
    for (auto* a : d.agents) {
        if (a->index_ < 0) continue;
        const dtCrowdAgent* ag = d.crowd->getAgent(a->index_);
        if (!ag || !ag->active) continue;
        Transform& t = a->transform();
        t.SetPosition(d.FromCrowd(ag->npos));
        // Height is dropped so the agent stays upright on slopes. Below a speed of 0.01 it keeps
        // its heading, since the direction of a tiny velocity means little.
        Vector3 v{ag->vel[0], 0, ag->vel[2]};
        if (a->updateRotation && math::SqrMagnitude(v) > 1e-4f) {
            Quaternion want = math::LookRotation(math::Normalized(v));
            t.SetRotation(math::RotateTowards(t.rotation(), want, a->angularSpeed_ * dt));
        }
        // Read after both writes above, or the crowd's own move would look like someone else's
        // next frame.
        a->version_ = t.version();
        // The 0.05 floor lets an agent with stopping distance 0 arrive without hitting the point
        // exactly.
        if (a->hasTarget_ && !a->stopped_ && !a->arrived_ &&
            d.Remaining(*a) <= std::max(a->stoppingDistance_, 0.05f)) {
            a->arrived_ = true;
            // With a stopping distance the target is dropped so the agent brakes here; without one
            // it is kept and the agent settles onto the point.
            if (a->stoppingDistance_ > 0) d.crowd->resetMoveTarget(a->index_);
        }
    }
}

void NavMesh::OnShutdown() {
    // Tells RemoveObstacle to stop rebuilding tiles from now on.
    impl_->shuttingDown = true;
}

// Adding twice keeps a single entry. The agent is registered even when it can't be placed yet, and
// OnAnimate tries again.
void NavMesh::AddAgent(NavMeshAgent& a) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &a) == impl_->agents.end())
        impl_->agents.push_back(&a);
    impl_->Place(a);
}

void NavMesh::RemoveAgent(NavMeshAgent& a) {
    impl_->Unplace(a);
    auto& v = impl_->agents;
    v.erase(std::remove(v.begin(), v.end(), &a), v.end());
}

// An agent outside the crowd needs no update, because Place reads its parameters afresh.
void NavMesh::AgentChanged(NavMeshAgent& a) {
    if (!impl_->crowd || a.index_ < 0) return;
    dtCrowdAgentParams p = Impl::Params(a);
    impl_->crowd->updateAgentParameters(a.index_, &p);
}

// Accepts a target only if a complete path leads there; on false the agent keeps its earlier
// destination.
bool NavMesh::SetAgentDestination(NavMeshAgent& a, const Vector3& target) {
    Impl& d = *impl_;
    if (!d.crowd || a.index_ < 0) return false;
    const dtCrowdAgent* ag = d.crowd->getAgent(a.index_);
    if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID) return false;
    dtPolyRef to;
    float tp[3];
    if (!d.Nearest(d.ToCrowd(target), to, tp, d.settings.sampleExtents)) return false;
    dtPolyRef path[MaxPath];
    int n = 0;
    // Starts from the polygon the crowd has the agent on, which on overlapping floors could differ
    // from the nearest one.
    d.query->findPath(ag->corridor.getFirstPoly(), to, ag->npos, tp, &d.filter, path, &n, MaxPath);
    if (n == 0 || path[n - 1] != to) return false;
    // Stores the snapped point, not the requested one, so the remaining distance can shrink to
    // zero.
    a.destination_ = d.FromCrowd(tp);
    a.hasTarget_ = true;
    a.arrived_ = false;
    // A stopped agent only remembers the target; SetAgentStopped sends it when the agent is
    // released.
    if (!a.stopped_) d.crowd->requestMoveTarget(a.index_, to, tp);
    return true;
}

void NavMesh::SetAgentStopped(NavMeshAgent& a, bool stopped) {
    if (stopped)
        impl_->Halt(a);
    else if (a.hasTarget_ && !a.arrived_)
        impl_->Request(a);
}

// Without mesh near the position nothing changes. The target is cleared before Place, which would
// otherwise resume the old journey, and the transform is set first because Place reads it.
bool NavMesh::WarpAgent(NavMeshAgent& a, const Vector3& position) {
    Impl& d = *impl_;
    dtPolyRef ref;
    float p[3];
    if (!d.Nearest(d.ToCrowd(position), ref, p, d.settings.sampleExtents)) return false;
    a.hasTarget_ = false;
    a.arrived_ = false;
    a.transform().SetPosition(d.FromCrowd(p));
    d.Unplace(a);
    d.Place(a);
    return a.index_ >= 0;
}

void NavMesh::ResetAgentPath(NavMeshAgent& a) {
    a.hasTarget_ = false;
    a.arrived_ = false;
    impl_->Halt(a);
}

float NavMesh::AgentRemainingDistance(const NavMeshAgent& a) const {
    return impl_->Remaining(a);
}

Vector3 NavMesh::AgentVelocity(const NavMeshAgent& a) const {
    if (!impl_->crowd || a.index_ < 0) return Vector3(0);
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.index_);
    return ag ? Vector3{ag->vel[0], ag->vel[1], ag->vel[2]} : Vector3(0);
}

bool NavMesh::AgentOnMesh(const NavMeshAgent& a) const {
    if (!impl_->crowd || a.index_ < 0) return false;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.index_);
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavMesh::ReserveObstacles(size_t n) {
    impl_->obstacles.reserve(n);
}

// Carves at once, so a path asked for right after this already avoids the obstacle. An obstacle
// added again is only marked for a new carve.
void NavMesh::AddObstacle(NavMeshObstacle& o) {
    if (std::find(impl_->obstacles.begin(), impl_->obstacles.end(), &o) == impl_->obstacles.end())
        impl_->obstacles.push_back(&o);
    o.dirty_ = true;
    impl_->SyncObstacles();
}

// It leaves the list before the sync below, which would otherwise carve it again.
void NavMesh::RemoveObstacle(NavMeshObstacle& o) {
    auto& v = impl_->obstacles;
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
    if (impl_->cache && o.ref_) {
        impl_->cache->removeObstacle(o.ref_);
        // Rebuilding the ground where it stood is wasted work once the engine is shutting down.
        if (!impl_->shuttingDown) impl_->SyncObstacles();
    }
    o.ref_ = 0;
}

}  // namespace platform
