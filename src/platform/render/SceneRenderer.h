#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Camera;
class Mesh;
class Material;
}  // namespace platform

namespace platform::render {

// Internal to the render module: the forward renderer on a live GL 3.3 context.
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
    struct Program;
    void RenderCamera(Camera& cam, int width, int height);
    void DrawSky(Camera& cam, const Matrix4& viewProj);
    void SetFrameUniforms(Program& p, Camera& cam, const Matrix4& viewProj);
    void BindMaterial(Program& p, const Material* m, bool forceUnlit);
    void DrawInstanced(const Mesh& mesh, int subMesh, const Instance* inst, size_t count);
    void UploadMesh(const Mesh& mesh);

    std::unique_ptr<Program> lit_;
    std::unique_ptr<Program> sky_;
    uint32_t skyVao_ = 0;
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    uint32_t whiteTex_ = 0;
    std::shared_ptr<Mesh> particleMesh_;
    std::shared_ptr<Mesh> trailMesh_;
    int drawCalls_ = 0;
    bool ok_ = false;
};

}  // namespace platform::render
