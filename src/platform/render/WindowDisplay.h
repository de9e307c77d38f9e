#pragma once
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

    // False when the window or its GL context could not be made (logged); the
    // display then draws nothing.
    bool isOpen() const { return window_ != nullptr; }
    bool isHeadless() const override { return !isOpen(); }
    bool SaveScreenshot(const std::filesystem::path& path) override;

    // Resizes the window (screen points); the screen size follows at the next frame.
    void SetWindowSize(int width, int height);

    void OnInput() override;
    void OnRender() override;
    void OnShutdown() override;

    // CPU time spent issuing the last frame's drawing (ms), and its draw calls.
    double lastDrawMs() const { return lastDrawMs_; }
    int lastDrawCalls() const;

private:
    void Open(const DisplayOptions& options);
    void Close();
    void DrawFrame();
    void UpdateScreen();

    void* window_ = nullptr;  // SDL_Window
    void* gl_ = nullptr;      // SDL_GLContext
    bool ownsImGui_ = false;
    bool imguiReady_ = false;
    bool screenSaverOff_ = false;
    int swapInterval_ = 0;
    double lastDrawMs_ = 0;
    std::unique_ptr<render::SceneRenderer> renderer_;
};

}  // namespace platform
