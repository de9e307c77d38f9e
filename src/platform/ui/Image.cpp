/*
 * Draws flat shapes into ImGui's background draw list and gives circles a finer hit test. Both
 * start from the screen rectangle of the RectTransform, whose y grows upwards, while ImGui's grows
 * downwards, so drawing flips y with the screen height. Linear fills draw the whole shape under a
 * clip rectangle; a partial radial fill builds its own path and returns early.
 */
#include "platform/ui/Image.h"

#include <imgui.h>

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

// Divides the offset from the centre by the half size, which turns the ellipse into a unit circle.
// In a 200 by 100 box, a point 50 right and 25 up gives 0.25 + 0.25 = 0.5, a hit.
bool Image::HitsLocal(Vector2 p) const {
    if (shape != ImageShape::Circle) return true;
    auto* rt = rectTransform();
    if (!rt) return true;
    Rect r = rt->screenRect();
    // An empty box would divide by zero below.
    if (r.width <= 0 || r.height <= 0) return false;
    Vector2 d = (p - r.center()) / (r.size() * 0.5f);
    return d.x * d.x + d.y * d.y <= 1.0f;
}

void Image::Draw() const {
    auto* rt = rectTransform();
    if (!rt) return;
    Color c = drawColor();
    if (c.a <= 0.001f) return;
    float amount = fillMethod == FillMethod::None ? 1.0f : math::Clamp01(fillAmount);
    if (amount <= 0) return;
    Rect r = rt->screenRect();
    const float H = static_cast<float>(Screen::height());
    ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
    ImDrawList* dl = ImGui::GetBackgroundDrawList();

    // Linear fills clip the full shape to the filled part.
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * amount;
        // Keeps the part against the right edge: x 100, width 200 and amount 0.25 give 100 + 200 -
        // 50 = 250.
        if (fillOrigin == 1) part.x = r.x + r.width - part.width;
    } else if (fillMethod == FillMethod::Vertical) {
        part.height = r.height * amount;
        if (fillOrigin == 1) part.y = r.y + r.height - part.height;
    }
    // Upper-left and lower-right corners after the flip: with H 1000, a box at y 100 and 50 high
    // spans 850 to 900.
    ImVec2 a(r.x, H - (r.y + r.height)), b(r.x + r.width, H - r.y);
    if (fillMethod == FillMethod::Radial360 && amount < 1) {
        ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        float rad = std::min(r.width, r.height) * 0.5f;
        // With y downwards, minus a quarter turn points to the top and rising angles run
        // clockwise.
        float start = -math::Pi * 0.5f;
        float sweep = amount * 2 * math::Pi * (fillOrigin == 1 ? -1.0f : 1.0f);
        // ImGui's anti-aliased fill wants clockwise points (on screen): walk the
        // arc by rising angle whichever way the fill runs.
        float a0 = std::min(start, start + sweep), a1 = std::max(start, start + sweep);
        dl->PathLineTo(centre);
        dl->PathArcTo(centre, rad, a0, a1, std::max(8, static_cast<int>(48 * amount)));
        dl->PathFillConvex(col);
        return;
    }
    // Only partial fills clip: a clip on the shape's own edges would cut its anti-aliased rim.
    const bool clipFill = fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical;
    if (clipFill)
        dl->PushClipRect(ImVec2(part.x, H - (part.y + part.height)), ImVec2(part.x + part.width, H - part.y),
                         true);
    switch (shape) {
        case ImageShape::Rect:
            dl->AddRectFilled(a, b, col);
            break;
        case ImageShape::Rounded: {
            // Turns the corner radius from canvas units into pixels; the cap below stops it at
            // half the shorter side.
            float k = rt->canvasScale() * std::abs(rt->lossyScale2D().y);
            dl->AddRectFilled(a, b, col, std::min(cornerRadius * k, std::min(r.width, r.height) * 0.5f));
            break;
        }
        case ImageShape::Circle: {
            ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            if (std::abs(r.width - r.height) < 0.5f)
                dl->AddCircleFilled(centre, r.width * 0.5f, col, 48);
            else {
                // An ellipse as a polygon.
                for (int i = 0; i < 48; ++i) {
                    float t = i / 48.0f * 2 * math::Pi;
                    dl->PathLineTo(ImVec2(centre.x + std::cos(t) * r.width * 0.5f,
                                          centre.y + std::sin(t) * r.height * 0.5f));
                }
                dl->PathFillConvex(col);
            }
            break;
        }
        case ImageShape::TriangleDown:
            dl->AddTriangleFilled(a, ImVec2(b.x, a.y), ImVec2((a.x + b.x) * 0.5f, b.y), col);
            break;
    }
    if (clipFill) dl->PopClipRect();
}

}  // namespace platform::ui
