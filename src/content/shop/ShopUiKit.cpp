/*
 * Creates the rectangles, fills, texts, buttons and coins that the shop's screens are put together
 * from. Box and Full make a new object with a rectangle, and multiply sizes and offsets by k; Fill
 * and Write add an image or a text to a rectangle already made. Button, Coin, Label and Picture
 * combine these steps. Callers pass design units throughout, while anchors and pivots are
 * fractions of a rectangle and stay unscaled.
 */
#include "content/shop/ShopUiKit.h"

#include "content/palette/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using namespace platform::ui;

// Climbs to the top without stopping at the first canvas, so the outermost one wins and a nested
// canvas does not change the scale. A reference width of 1080 gives 1.5; no canvas at all gives 1.
float ShopUiKit::ScaleFor(Transform& t) {
    ui::Canvas* root = nullptr;
    for (Transform* p = &t; p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<ui::Canvas>()) root = c;
    return root ? root->referenceResolution.x / 720.0f : 1.0f;
}

Transform* ShopUiKit::T(RectTransform& rt) {
    return &rt.gameObject().transform();
}

RectTransform* ShopUiKit::Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                              Vector2 size) const {
    return Box(name, parent, anchor, anchor, pos, size);
}

RectTransform* ShopUiKit::Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pivot,
                              Vector2 pos, Vector2 size) const {
    auto* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(S(pos));
    rt->SetSizeDelta(S(size));
    return rt;
}

RectTransform* ShopUiKit::Full(const std::string& name, Transform* parent, float left, float right, float top,
                               float bottom) const {
    auto* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetInsets(S(left), S(right), S(top), S(bottom));
    return rt;
}

Image* ShopUiKit::Fill(RectTransform& rt, const Color& color, ImageShape shape, float radius,
                       bool catchesTouches) const {
    auto* img = rt.gameObject().AddComponent<Image>();
    img->color = color;
    img->shape = shape;
    img->cornerRadius = S(radius);
    img->raycastTarget = catchesTouches;
    return img;
}

Text* ShopUiKit::Write(RectTransform& rt, const std::string& text, float size, const Color& color, bool bold,
                       TextAlign align) const {
    auto* t = rt.gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = S(size);
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    // Text lets touches through, so a caption does not block the button under it.
    t->raycastTarget = false;
    return t;
}

Text* ShopUiKit::Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& text, float fontSize, const Color& color, bool bold,
                       TextAlign align) const {
    return Write(*Box(name, parent, anchor, pos, size), text, fontSize, color, bold, align);
}

ui::Button* ShopUiKit::Button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                              Vector2 size, const Color& face, const std::string& caption,
                              float fontSize) const {
    RectTransform* rt = Box(name, parent, anchor, pos, size);
    // The hit area is the whole box; the shadow and face are drawn inside it.
    Fill(*rt, Color(0, 0, 0, 0), ImageShape::Rect, 0, true);
    // Shadow and face are both 6 units shorter than the box, at opposite ends. On a button 104
    // high the face takes the upper 98 and the shadow the lower 98, which leaves a 6-unit lip
    // showing below the face.
    RectTransform* shadow = Full(name + "_Shadow", T(*rt), 0, 0, 6, 0);
    Fill(*shadow, Palette::Shade(face, -0.35f), ImageShape::Rounded, 22);
    RectTransform* faceRt = Full(name + "_Face", T(*rt), 0, 0, 0, 6);
    Image* faceImg = Fill(*faceRt, face, ImageShape::Rounded, 22);
    auto* b = rt->gameObject().AddComponent<ui::Button>();
    b->targetGraphic = faceImg;
    // An empty caption makes no label object, for callers that write their own. The label hangs on
    // the face, so it is centred there and not on the whole box.
    if (!caption.empty()) Write(*Full(name + "_Label", T(*faceRt)), caption, fontSize, Palette::Text, true);
    return b;
}

RectTransform* ShopUiKit::Coin(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                               float size) const {
    RectTransform* rim = Box(name, parent, anchor, pos, {size, size});
    Fill(*rim, Palette::Shade(Palette::Coin, -0.25f), ImageShape::Circle);
    // The parts keep their proportions at any size: a coin of 50 has a face of 40 and a sign 27.5
    // high.
    RectTransform* face = Box(name + "_Face", T(*rim), {0.5f, 0.5f}, {0, 0}, {size * 0.8f, size * 0.8f});
    Fill(*face, Palette::Coin, ImageShape::Circle);
    Write(*face, "$", size * 0.55f, Palette::Shade(Palette::Coin, -0.45f), true);
    return rim;
}

RawImage* ShopUiKit::Picture(const std::string& name, Transform* parent) const {
    RectTransform* rt = Full(name, parent);
    auto* img = rt->gameObject().AddComponent<RawImage>();
    img->raycastTarget = false;
    return img;
}
