/*
 * Drives the interface through each frame. OnInput lays out the canvases and then processes
 * events; later one ImGui layer lays out again and draws the graphics, and another shows the
 * developer overlay. The overlay's state lives in file-level variables, so its static functions
 * work without an instance.
 */
#include "platform/ui/UiSystem.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/ImGuiLayers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

bool gOverlay = false;
std::string gOverlayText;

// Goes from parent to child, so a nested layout works with the size its parent has just given it.
// An inactive object ends the walk for its whole branch.
void LayoutWalk(GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (auto& c : g.components())
        if (auto* l = platform::detail::ComponentCast<ILayoutController>(c.get()); l && c->enabled())
            l->ApplyLayout();
    for (Transform* t : g.transform().children()) LayoutWalk(t->gameObject());
}

void DrawOverlay() {
    if (!gOverlay) return;
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    // NoInputs lets clicks through to whatever lies under the overlay.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##devoverlay", nullptr, flags)) {
        for (auto& line : UiSystem::OverlayLines()) ImGui::TextUnformatted(line.c_str());
    }
    // ImGui wants End after each Begin, even one that returned false.
    ImGui::End();
}

}  // namespace

UiSystem::UiSystem() {
    fonts::Ensure();
    EventSystem::Get().Reset();
    // Whatever changed since the layout in OnInput would otherwise be drawn with old rectangles.
    drawLayer_ = render::AddImGuiLayer(0, [] {
        ForceLayout();
        DrawCanvases();
    });
    overlayLayer_ = render::AddImGuiLayer(1000, DrawOverlay);
}

UiSystem::~UiSystem() {
    render::RemoveImGuiLayer(drawLayer_);
    render::RemoveImGuiLayer(overlayLayer_);
    EventSystem::Get().Reset();
}

// Can be called repeatedly: an existing system is returned. Input is added first because OnInput
// reads its keys.
UiSystem& UiSystem::Install(Engine& engine) {
    if (!engine.GetSystem<input::Input>()) engine.AddSystem<input::Input>();
    if (auto* s = engine.GetSystem<UiSystem>()) return *s;
    return engine.AddSystem<UiSystem>();
}

void UiSystem::OnInput() {
    using input::Input;
    using input::Key;
    if (Input::GetKeyDown(Key::F1) || Input::GetKeyDown(Key::Backquote)) gOverlay = !gOverlay;
    // Before the events, so that they meet rectangles that are up to date.
    ForceLayout();
    EventSystem::Get().Process();
}

void UiSystem::OnShutdown() {
    EventSystem::Get().Reset();
}

bool UiSystem::overlayVisible() {
    return gOverlay;
}
void UiSystem::SetOverlayVisible(bool v) {
    gOverlay = v;
}
void UiSystem::SetOverlayText(std::string text) {
    gOverlayText = std::move(text);
}

std::vector<std::string> UiSystem::OverlayLines() {
    std::vector<std::string> out;
    Engine* e = Engine::TryGet();
    char buf[128];
    if (e) {
        float dt = e->time().unscaledDeltaTime();
        // A frame time of 0 prints 0 fps instead of dividing by it.
        std::snprintf(buf, sizeof buf, "frame %.2f ms (%.0f fps)", dt * 1000.0f, dt > 0 ? 1.0f / dt : 0.0f);
        out.emplace_back(buf);
        std::snprintf(buf, sizeof buf, "time scale %.2f", e->time().timeScale());
        out.emplace_back(buf);
        std::snprintf(buf, sizeof buf, "objects %zu", e->objectCount());
        out.emplace_back(buf);
    }
    // Bypasses the fixed buffer, so its length is not cut.
    if (!gOverlayText.empty()) out.push_back(gOverlayText);
    return out;
}

void ForceLayout() {
    // A layout may switch canvases on or off: walk a copy (reused, so no allocation per frame).
    static std::vector<Canvas*> canvases;
    // The list is shared by all calls, so an ApplyLayout must not call ForceLayout: that would
    // refill and clear it during the walk. Nested canvases are passed over because the walk from
    // their root reaches them.
    Canvas::CollectLive(canvases);
    for (Canvas* c : canvases)
        if (c->isRootCanvas()) LayoutWalk(c->gameObject());
    // Keeps the capacity but no pointers to canvases that may be gone by the next call.
    canvases.clear();
}

void DrawCanvases() {
    // Without a context there is no draw list to ask for.
    if (!ImGui::GetCurrentContext()) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float H = static_cast<float>(Screen::height());
    static std::vector<GraphicEntry> graphics;  // reused every frame
    CollectGraphics(graphics);
    for (const GraphicEntry& g : graphics) {
        // A width of 1e8 or more counts as unclipped. Other clips are flipped to y down: one at y
        // = 100 and 50 high on a screen of 600 runs from 450 to 500.
        bool clipped = g.clip.width < 1e8f;
        // Rounded as the rasteriser rounds fills (pixel centres inside): the GL
        // scissor truncates, which let a pixel column of masked content leak through.
        if (clipped)
            dl->PushClipRect(ImVec2(std::round(g.clip.x), std::round(H - (g.clip.y + g.clip.height))),
                             ImVec2(std::round(g.clip.x + g.clip.width), std::round(H - g.clip.y)), true);
        g.graphic->Draw();
        // Must match the push above, or the clip would carry over to the graphics that follow.
        if (clipped) dl->PopClipRect();
    }
    graphics.clear();  // keeps its room; holds no graphic until the next frame
}

}  // namespace platform::ui
