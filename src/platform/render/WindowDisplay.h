#pragma once
#include <cstdint>
#include <memory>

#include "platform/render/Display.h"

namespace platform {

namespace render {
class SceneRenderer;
}

// An SDL2 window with an OpenGL 3.3 core context. Polls events (window close
// quits the engine; every event goes to ImGui and to the input module), keeps
// the screen size and the screen saver in step, and draws each frame: the
// cameras' 3D views, then the ImGui layers, then the swap. Vertical sync is
// off; the engine's Run paces frames to the target frame rate.
class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(const DisplayOptions& options = {});
    ~WindowDisplay() override;
    // Starts SDL's video and events ahead of the window, which then takes them over.
    // Other SDL subsystems can start on other threads from then on while the window
    // and its GL context are being made (the shared state SDL sets up first is set).
    static bool StartVideo();
    // The fonts the window adds to ImGui's atlas before the interface adds its own.
    static void AddWindowFonts(ImFontAtlas& atlas);

    // False when the window or its GL context could not be made (logged); the
    // display then draws nothing.
    bool isOpen() const { return window_ != nullptr; }
    bool isHeadless() const override { return !isOpen(); }
    bool SaveScreenshot(const std::filesystem::path& path) override;
    // With the 3D view drawn at `sceneScale` of the window (as dynamic resolution would).
    bool SaveScreenshot(const std::filesystem::path& path, float sceneScale);

    // Resizes the window (screen points); the screen size follows at the next frame.
    void SetWindowSize(int width, int height);

    void OnInput() override;
    void OnRender() override;
    void OnShutdown() override;

    // CPU time spent issuing the last frame's drawing (ms), and its draw calls.
    double lastDrawMs() const { return lastDrawMs_; }
    int lastDrawCalls() const;
    // Of lastDrawMs: the 3D cameras' submission (gathering included), and the gathering alone.
    double lastSceneMs() const { return lastSceneMs_; }
    double lastCollectMs() const;
    long long lastTriangles() const;
    int lastBatchRebuilds() const;
    // The scale the 3D view is drawn at (1: the full window; the interface always is).
    float sceneScale() const { return sceneScale_; }

private:
    void Open(const DisplayOptions& options);
    void Close();
    // The 3D view at `sceneScale` of the window, or at the dynamic scale when negative.
    void DrawFrame(float sceneScale = -1);
    void UpdateScreen();
    // The offscreen target of a scaled 3D view, sized w x h; false when GL refuses it.
    bool EnsureSceneTarget(int w, int h);
    void ReleaseSceneTarget();
    // Picks the next frame's scale from this one's drawing time.
    void AdaptSceneScale(double frameMs);

    void* window_ = nullptr;  // SDL_Window
    void* gl_ = nullptr;      // SDL_GLContext
    bool ownsImGui_ = false;
    bool imguiReady_ = false;
    bool screenSaverOff_ = false;
    int swapInterval_ = 0;
    double lastDrawMs_ = 0;
    double lastSceneMs_ = 0;
    float sceneScale_ = 1;
    uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    double drawMsAverage_ = -1;
    int framesSinceScaleChange_ = 0;
    // A drop of the scale on trial: undone when it saved too little (the frame is bound
    // by vertices or the CPU, not by pixels), and not tried again for a while.
    float scaleBeforeDrop_ = 1;
    double msBeforeDrop_ = -1;
    long long adaptFrames_ = 0, noDropUntil_ = 0;
    std::unique_ptr<render::SceneRenderer> renderer_;
};

}  // namespace platform
