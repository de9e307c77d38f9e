#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Camera;
class Mesh;
class Material;
}  // namespace platform

namespace platform::render {

// Mesh renderers call this whenever what they draw with changes: enabled or disabled
// (destroyed included), mesh or a slot's material swapped. Kept batches are rebuilt
// after it; anything else (moves, tints, material colours) only refreshes instances.
void NoteRendererChange();
uint64_t RendererChanges();

// Frustum planes from a clip matrix; a sphere is culled when fully outside one.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        Matrix4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[i * 2] = t[3] + t[i];
            planes[i * 2 + 1] = t[3] - t[i];
        }
        for (auto& p : planes) p /= glm::length(Vector3(p));
    }
    bool Sees(const Vector3& c, float r) const {
        for (auto& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

inline float MaxScale(const Matrix4& m) {
    return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

// One instance as the lit shader takes it.
struct DrawInstance {
    Matrix4 model;
    Color color;
};

// What one camera draws of the mesh renderers, kept from frame to frame. The grouping
// of renderers into batches (mesh, material, slot) and the split into opaque and
// blended are rebuilt only when a renderer changed (see NoteRendererChange), the
// camera's culling mask changed, or a cheap check sees a layer, a tint's or a
// material's transparency or a mesh's slot count differ from the last build. Every
// frame still culls and writes each visible renderer's instance. Lists hold indices
// into the renderer list, never pointers, and keep their capacity: steady frames do
// not touch the heap.
class CameraBatches {
public:
    // Refilled by every Gather and drawn in the same frame, while the renderers' shared
    // pointers keep the mesh and material alive; never read across frames.
    struct Run {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;  // null: the slot has none
        int slot = 0;
        uint32_t first = 0, count = 0;  // in the instances given to Gather
    };

    // Appends this frame's instances to `instances` and fills the runs: opaque nearest
    // first, then blended back to front (neighbours of one mesh, material and slot in
    // one run, so drawing them in order blends the same).
    void Gather(const Camera& cam, const Matrix4& viewProj, const Vector3& camPos,
                std::vector<DrawInstance>& instances);
    const std::vector<Run>& opaque() const { return opaqueRuns_; }
    const std::vector<Run>& blended() const { return blendedRuns_; }

    // Off: rebuilt at every Gather, as before batches were kept (for the bench's comparison).
    static inline bool keepAcrossFrames = true;

    // Rebuilds so far (for tests and the bench).
    uint64_t rebuilds() const { return rebuilds_; }

private:
    // Per renderer (its index in the list) as seen at the last build.
    struct Seen {
        int layer = 0;
        int subMeshes = 0;  // 0: no mesh
        bool tintBlended = false;
        bool listed = false;  // has a mesh on a layer the camera sees
    };
    struct Batch {
        uint32_t firstMember = 0, memberCount = 0;
        int slot = 0;
        float nearest = 0;     // this frame
        uint32_t visible = 0;  // this frame
    };
    struct Blended {
        uint32_t renderer = 0;
        int slot = 0;
        float distance = -1;  // this frame; -1: not seen
    };
    struct Frame {
        const Matrix4* model = nullptr;
        float distance = 0;
        bool visible = false;
    };

    bool Valid(const Camera& cam) const;
    void Rebuild(const Camera& cam);
    // Culls every renderer; false when one no longer matches the build.
    bool Cull(const Matrix4& viewProj, const Vector3& camPos);
    bool MaterialsStillMatch() const;
    void SortBlended();

    uint64_t builtChanges_ = ~0ull;
    uint32_t builtMask_ = 0;
    uint64_t rebuilds_ = 0;
    std::vector<Seen> seen_;
    std::vector<uint32_t> members_;  // renderer indices, grouped by batch
    std::vector<Batch> batches_;
    std::vector<Blended> blendedEntries_;  // last frame's back-to-front order
    std::vector<Frame> frame_;
    std::vector<uint32_t> order_;

    // Build scratch.
    struct Pending {
        uint32_t batch, renderer;
    };
    struct Key {  // build scratch: cleared when the build ends
        const Mesh* mesh;
        const Material* material;
        int slot;
    };
    std::vector<Pending> pending_;
    std::vector<Key> keys_;
    std::vector<int32_t> table_;

    std::vector<Run> opaqueRuns_, blendedRuns_;
};

}  // namespace platform::render
