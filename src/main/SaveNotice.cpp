/*
 * Turns the latest save outcome into a short warning and paints it over the window with ImGui.
 * OnFrameEnd rebuilds the text when the count of outcomes moves, and the layer callback calls
 * Draw, which paints nothing while that text is empty.
 */
#include "main/SaveNotice.h"

#include <imgui.h>

#include "content/palette/Palette.h"
#include "data/PrefsManager.h"
#include "platform/render/ImGuiLayers.h"
#include "platform/ui/Fonts.h"

namespace app {

namespace {

// The two alphas multiply: a colour with alpha 0.5 drawn at 0.95 ends up at 0.475.
ImU32 ToImGui(const platform::Color& c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

SaveNotice::SaveNotice() {
    // Above the interface and the advert panel, below the developer overlay.
    layer_ = platform::render::AddImGuiLayer(950, [this] { Draw(); });
}

// The layer's callback holds a bare `this`, so it has to go before the object does.
SaveNotice::~SaveNotice() {
    platform::render::RemoveImGuiLayer(layer_);
}

std::string SaveNotice::TextFor(bool failing, const std::string& why) {
    if (!failing) return {};
    // The cause is picked by searching the system's error text, and the first match wins: "No
    // space left on device" becomes "the disk is full".
    const char* cause = Has(why, "No space left") || Has(why, "Disk quota") ? "the disk is full"
                        : Has(why, "Read-only") || Has(why, "Permission denied") || Has(why, "not permitted")
                            ? "the data folder cannot be written"
                            : "the disk refused it";
    return std::string("Progress cannot be saved: ") + cause + ". Your last save is kept.";
}

void SaveNotice::OnFrameEnd() {
    // The reason is copied only when an outcome changed, not every frame.
    const unsigned outcomes = PrefsManager::SaveOutcomes();
    // Testing for a difference, not for a larger count, still works when the unsigned counter
    // wraps.
    if (outcomes == seen_) return;
    seen_ = outcomes;
    const PrefsManager::SaveTrouble t = PrefsManager::LastSaveTrouble();
    text_ = TextFor(t.failing, t.why);
}

void SaveNotice::Draw() const {
    if (text_.empty() || !ImGui::GetCurrentContext()) return;
    auto* font = static_cast<ImFont*>(platform::ui::fonts::Font(true));
    if (!font) font = ImGui::GetFont();
    const ImGuiIO& io = ImGui::GetIO();
    const float width = io.DisplaySize.x;
    const float scale = width / 720.0f;  // the reference canvas is 720 wide
    const float size = 26.0f * scale, pad = 14.0f * scale;
    // Measured with the same wrap width that AddText uses below, so the box fits wrapped text. At
    // 1440 pixels wide, scale is 2, pad 28 and the wrap width 1328.
    const ImVec2 extent = font->CalcTextSizeA(size, width - 4 * pad, width - 4 * pad, text_.c_str());
    const ImVec2 from(pad, pad), to(width - pad, pad + extent.y + 2 * pad);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(from, to, ToImGui(Palette::Bad, 0.95f), 12.0f * scale);
    dl->AddText(font, size, ImVec2((width - extent.x) * 0.5f, pad * 2), ToImGui(Palette::Text, 1.0f),
                text_.c_str(), nullptr, width - 4 * pad);
}

}  // namespace app
