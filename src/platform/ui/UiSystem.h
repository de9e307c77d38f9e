#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace platform::ui {

// The interface's place in the frame: at input time it lays out, routes this
// frame's pointers through the event system and toggles the developer overlay
// (F1 or backquote); in a window it draws every canvas through an ImGui layer.
class UiSystem final : public EngineSystem {
public:
    UiSystem();
    ~UiSystem() override;
    // Adds the Input system (when missing) and this one.
    static UiSystem& Install(Engine& engine);

    SystemPhase phase() const override { return SystemPhase::InputEvents; }
    void OnInput() override;
    void OnShutdown() override;

    // Developer overlay.
    static bool overlayVisible();
    static void SetOverlayVisible(bool v);
    static void SetOverlayText(std::string text);  // free line, e.g. the variant
    static std::vector<std::string> OverlayLines();

private:
    int drawLayer_ = 0, overlayLayer_ = 0;
};

// Runs every layout controller now, parents first.
void ForceLayout();
// Draws every canvas with ImGui (window only; between NewFrame and Render).
void DrawCanvases();

}  // namespace platform::ui
