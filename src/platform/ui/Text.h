#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace platform::ui {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    Center,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text in its rectangle, with the small rich-text set, word wrap and auto size.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36;  // canvas units
    TextAlign alignment = TextAlign::Center;
    bool richText = true;
    bool bold = false;
    bool wordWrap = true;
    // Largest size in [fontSizeMin, fontSizeMax] at which the text fits its rectangle.
    bool autoSize = false;
    float fontSizeMin = 18, fontSizeMax = 72;
    float lineSpacing = 1.15f;  // line height as a multiple of the size

    void SetText(std::string t) { text = std::move(t); }

    // One laid-out piece of a line, positions relative to the line start.
    struct Piece {
        std::string text;
        Color color;
        float size;
        float x, width;
        bool bold, underline;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0, height = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        Vector2 size{0, 0};
        float fontSize = 0;
    };
    // Laid out for the rectangle's width (no limit without word wrap), in canvas units.
    Layout ComputeLayout() const;
    Layout ComputeLayout(float size, float maxWidth) const;
    // Size the unwrapped text needs at fontSize.
    Vector2 preferredSize() const;
    float resolvedFontSize() const { return ComputeLayout().fontSize; }
    // The layout for the text and rectangle as they are now, kept from the last call while
    // nothing it depends on has changed: drawing lays a text out every frame otherwise.
    const Layout& layout() const;

    void Draw() const override;

private:
    // What the kept layout was made from.
    struct LayoutKey {
        std::string text;
        Vector2 box{-1, -1};
        Color color;
        float fontSize = 0, fontSizeMin = 0, fontSizeMax = 0, lineSpacing = 0;
        bool richText = false, bold = false, wordWrap = false, autoSize = false, valid = false;
        const void *regular = nullptr, *boldFont = nullptr;
    };
    mutable LayoutKey key_;
    mutable Layout kept_;
};

}  // namespace platform::ui
