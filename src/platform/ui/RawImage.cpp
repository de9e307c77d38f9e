/*
 * Draws a texture over its rectangle as one ImGui background image, tinted by the graphic's draw
 * colour.
 */
#include "platform/ui/RawImage.h"

#include <imgui.h>

#include <cstdint>

#include "platform/core/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void RawImage::Draw() const {
    auto* rt = rectTransform();
    if (!rt || !texture) return;
    const Color c = drawColor();
    if (c.a <= 0.001f) return;
    const uint32_t id = texture->GpuHandle();
    if (!id) return;
    const Rect r = rt->screenRect();
    // Screen rectangles count y upwards and ImGui downwards: with H = 1080, a rectangle at y 100
    // and 200 high spans 780 to 980.
    const float H = static_cast<float>(Screen::height());
    // Textures keep their bottom row first; ImGui's v runs downwards.
    ImGui::GetBackgroundDrawList()->AddImage(
        reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), ImVec2(r.x, H - (r.y + r.height)),
        ImVec2(r.x + r.width, H - r.y), ImVec2(uvMin.x, uvMax.y), ImVec2(uvMax.x, uvMin.y),
        ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)));
}

}  // namespace platform::ui
