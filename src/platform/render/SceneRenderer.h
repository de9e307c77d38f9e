#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Camera;
class Mesh;
class Material;
class MeshRenderer;
class Transform;
}  // namespace platform

namespace platform::render {

// Internal to the render module: the forward renderer on a live GL 3.3 context.
// Each camera runs the passes in order: collect and cull, opaque batches, sky,
// outlines, transparent, particles, trails. Every per-frame list is a member that
// is cleared, never freed, so steady frames do not touch the heap.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    bool ok() const { return ok_; }

    // Every enabled camera, render-texture targets first, then by depth.
    void RenderCameras(int screenWidth, int screenHeight);
    // World texts, bars and off-screen markers for the main camera, into ImGui's
    // background draw list (call between ImGui::NewFrame and ImGui::Render).
    void DrawOverlays(float pixelsToImGuiX, float pixelsToImGuiY);

    // Draw calls issued in the last RenderCameras (for the bench and tests).
    int drawCalls() const { return drawCalls_; }

private:
    struct Instance {
        Matrix4 model;
        Color color;
    };
    // Renderers sharing mesh, material and slot: one instanced draw.
    struct BatchKey {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        int slot = 0;
        bool operator==(const BatchKey&) const = default;
    };
    struct Batch {
        BatchKey key;
        float nearest = 0;
        std::vector<Instance> instances;
    };
    struct Blended {
        float distance;
        BatchKey key;
        Instance instance;
    };
    struct View;
    struct Overlay;
    struct LitProgram;
    struct SkyProgram;

    void SortCameras();
    void RenderCamera(Camera& cam, int width, int height);
    void BeginCamera(const Camera& cam, int width, int height);

    // The passes, in drawing order.
    void CollectRenderers(const View& view);
    void DrawOpaque();
    void DrawSky(const View& view);
    void DrawOutlines(const View& view);
    void DrawTransparent();
    void DrawParticles(const View& view);
    void DrawTrails(const View& view);

    void DrawWorldBars(const Overlay& o);
    void DrawWorldTexts(const Overlay& o);
    void DrawMarkers(const Overlay& o);

    Batch& BatchFor(const BatchKey& key);
    void ResetBatches();
    void CollectRenderersUnder(const Transform& t);

    void SetFrameUniforms(const View& view);
    void BindMaterial(const Material* m);
    void BindUnlit(const Color& c);
    void DrawInstanced(const Mesh& mesh, int subMesh, const Instance* inst, size_t count);
    void UploadMesh(const Mesh& mesh);

    std::unique_ptr<LitProgram> lit_;
    std::unique_ptr<SkyProgram> sky_;
    uint32_t skyVao_ = 0;
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    uint32_t whiteTex_ = 0;
    std::shared_ptr<Mesh> particleMesh_;
    std::shared_ptr<Mesh> trailMesh_;
    int drawCalls_ = 0;
    bool ok_ = false;

    // Per-frame scratch, reused.
    std::vector<Camera*> cameras_;
    std::vector<Batch> batches_;  // the first batchCount_ are this camera's
    size_t batchCount_ = 0;
    std::vector<int32_t> batchTable_;   // open addressing: index into batches_, -1 free
    std::vector<uint32_t> batchOrder_;  // drawing order, nearest first
    std::vector<Blended> blended_;
    std::vector<Instance> run_;  // consecutive instances of one transparent draw
    std::vector<MeshRenderer*> outlined_;
    std::vector<float> vertexData_;  // interleaved vertices of a mesh upload
};

}  // namespace platform::render
