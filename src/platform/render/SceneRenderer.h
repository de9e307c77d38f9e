#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Batches.h"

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
// outlines, transparent, particles, trails. Each camera keeps its batches from frame
// to frame (CameraBatches: regrouped only when a renderer changes). The passes record their draws and the
// instances they need into one list; the instances go up in one upload into a ring
// of buffers (a buffer the GPU may still read is never written), and the draws then
// run with the GL state changed only where it differs. Every per-frame list is a
// member that is cleared, never freed, so steady frames do not touch the heap.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    bool ok() const { return ok_; }

    // Every enabled camera, render-texture targets first, then by depth. Cameras that
    // look at the screen draw into `screenFramebuffer` (0: the window) at the given
    // size, which may be smaller than the window's (dynamic resolution).
    void RenderCameras(int screenWidth, int screenHeight, uint32_t screenFramebuffer = 0);
    // World texts, bars and off-screen markers for the main camera, into ImGui's
    // background draw list (call between ImGui::NewFrame and ImGui::Render).
    void DrawOverlays(float pixelsToImGuiX, float pixelsToImGuiY);

    // Draw calls issued in the last RenderCameras (for the bench and tests).
    int drawCalls() const { return drawCalls_; }
    // Batch rebuilds in the last RenderCameras, all cameras (0 when nothing changed).
    int batchRebuilds() const { return batchRebuilds_; }
    // CPU time of the last RenderCameras spent gathering and recording the draws (ms),
    // before any of them reached GL.
    double collectMs() const { return collectMs_; }
    // Triangles submitted in the last RenderCameras, instances counted (the vertex work).
    long long triangles() const { return triangles_; }

private:
    using Instance = DrawInstance;
    // Each camera's batches, kept across frames (looked up by the camera).
    struct CameraCache {
        Ref<Camera> camera;
        CameraBatches batches;
    };
    // The GL state a recorded draw runs under.
    enum class Pass : uint8_t { Opaque, Sky, Outline, Transparent, Particles };
    struct Draw {
        Pass pass = Pass::Opaque;
        bool flat = false;  // a flat colour (outlines, particles) instead of the material
        int subMesh = 0;
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        Color color{1, 1, 1, 1};
        float outline = 0;
        uint32_t first = 0, count = 0;  // in this camera's instances
    };
    struct View;
    struct Overlay;
    struct LitProgram;
    struct SkyProgram;

    void SortCameras();
    void RenderCamera(Camera& cam, int width, int height);
    void BeginCamera(const Camera& cam, int width, int height);

    // The passes, in drawing order; each records its draws.
    void CollectRenderers(const View& view);
    void DrawOpaque();
    void DrawSky(const View& view);
    void DrawOutlines(const View& view);
    void DrawTransparent();
    void DrawParticles(const View& view);
    void DrawTrails(const View& view);
    // The kept batches' runs of one pass, as draws.
    void QueueRuns(const std::vector<CameraBatches::Run>& runs, Pass pass);

    void DrawWorldBars(const Overlay& o);
    void DrawWorldTexts(const Overlay& o);
    void DrawMarkers(const Overlay& o);

    CameraBatches& BatchesFor(Camera& cam);
    void CollectRenderersUnder(const Transform& t);

    // Recording and running the draws.
    Draw& Record(Pass pass, const Mesh& mesh, int subMesh, const Instance* inst, size_t count);
    void UploadInstances();
    void RunDraws(const View& view);
    void EnterPass(Pass pass);
    void ForgetState();

    void SetFrameUniforms(const View& view);
    void BindMaterial(const Material* m);
    void BindUnlit(const Color& c);
    void BindTexture(uint32_t tex);
    void BindVertexArray(uint32_t vao);
    void SetOutline(float width);
    // One instanced draw of `count` instances starting at `first` in the bound buffer.
    void DrawRange(const Mesh& mesh, int subMesh, uint32_t buffer, size_t first, size_t count);
    void UploadMesh(const Mesh& mesh);

    std::unique_ptr<LitProgram> lit_;
    std::unique_ptr<SkyProgram> sky_;
    uint32_t skyVao_ = 0;
    // Instances of one camera go into the next buffer of the ring.
    static constexpr int kInstanceRing = 6;
    uint32_t instanceRing_[kInstanceRing] = {};
    size_t ringCapacity_[kInstanceRing] = {};
    int ringAt_ = 0;
    uint32_t trailVbo_ = 0;  // the trails' single instance
    uint32_t whiteTex_ = 0;
    std::shared_ptr<Mesh> particleMesh_;
    std::shared_ptr<Mesh> trailMesh_;
    int drawCalls_ = 0;
    int batchRebuilds_ = 0;
    double collectMs_ = 0;
    long long triangles_ = 0;
    bool ok_ = false;

    // The GL state as last set (reset at each camera).
    Pass pass_ = Pass::Opaque;
    bool passSet_ = false;
    const Material* boundMaterial_ = nullptr;
    bool materialBound_ = false;  // boundMaterial_ (possibly null) is what the uniforms hold
    bool flatBound_ = false;
    Color flatColor_{0, 0, 0, 0};
    uint32_t boundTex_ = 0;
    uint32_t boundVao_ = 0;
    float outline_ = 0;

    // Per-frame scratch, reused.
    std::vector<Camera*> cameras_;
    std::vector<CameraCache> caches_;
    CameraBatches* batches_ = nullptr;  // the camera being drawn's
    std::vector<MeshRenderer*> outlined_;
    std::vector<Draw> draws_;
    std::vector<Instance> instances_;  // every recorded draw's, in one upload
    std::vector<float> vertexData_;    // interleaved vertices of a mesh upload
};

}  // namespace platform::render
