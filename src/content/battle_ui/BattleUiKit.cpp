/*
 * Assembles the battle screens' widgets in layers. Box and Full create a child object with its
 * rectangle, Fill and Write put an image or a text on it, and the larger builders stack these.
 * Buttons, ribbons and cards keep their drawn pieces on children of one root, created back to
 * front, so moving or scaling the root carries the whole widget. Nothing is remembered between
 * calls; the caller gets the root or a component on it to adjust further.
 */
#include "content/battle_ui/BattleUiKit.h"

#include "battle_ui/ButtonBase.h"
#include "content/palette/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using namespace platform::ui;

Transform* BattleUiKit::T(RectTransform& rt) {
    return &rt.gameObject().transform();
}

GameObject* BattleUiKit::Canvas(const std::string& name, int sortingOrder, Transform* parent) {
    auto* g = GameObject::Create(name, parent);
    g->AddComponent<RectTransform>();
    // The ui:: prefix is needed: inside this method the bare name Canvas means the method itself.
    g->AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    return g;
}

// With the pivot on the anchor, a box at anchor {1, 1} and pos {0, 0} lies inside its parent, its
// top right corner on the parent's.
RectTransform* BattleUiKit::Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                                Vector2 size) {
    return Box(name, parent, anchor, anchor, pos, size);
}

RectTransform* BattleUiKit::Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pivot,
                                Vector2 pos, Vector2 size) {
    auto* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    // Both anchors are the same point, so the box does not stretch with its parent and the size
    // delta set below is its real size.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

RectTransform* BattleUiKit::Full(const std::string& name, Transform* parent) {
    auto* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->Stretch();
    return rt;
}

// Adds a new Image on each call, so give each rectangle one fill and change the returned image
// afterwards.
Image* BattleUiKit::Fill(RectTransform& rt, const Color& color, ImageShape shape, float radius,
                         bool catchesTouches) {
    auto* img = rt.gameObject().AddComponent<Image>();
    img->color = color;
    img->shape = shape;
    img->cornerRadius = radius;
    img->raycastTarget = catchesTouches;
    return img;
}

Text* BattleUiKit::Write(RectTransform& rt, const std::string& text, float size, const Color& color,
                         bool bold, TextAlign align) {
    auto* t = rt.gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    // Captions let touches through, so a press on a button's text still reaches the hit area on
    // its root.
    t->raycastTarget = false;
    return t;
}

// The pivot is fixed at the centre, unlike the short Box: a 400 wide label anchored at the left
// edge needs pos.x 200 to start at that edge, whatever its alignment.
Text* BattleUiKit::Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                         Vector2 size, const std::string& text, float fontSize, const Color& color, bool bold,
                         TextAlign align) {
    return Write(*Box(name, parent, anchor, {0.5f, 0.5f}, pos, size), text, fontSize, color, bold, align);
}

namespace {

// Shadow, face and caption under a root that takes the touches.
RectTransform* ButtonLook(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                          Vector2 size, const Color& face, const std::string& caption, float fontSize,
                          Image** faceImage) {
    RectTransform* root = BattleUiKit::Box(name, parent, anchor, {0.5f, 0.5f}, pos, size);
    // The root's own image is the hit area: invisible, the face draws the button.
    BattleUiKit::Fill(*root, Color(1, 1, 1, 0), ImageShape::Rounded, size.y * 0.3f, true);
    RectTransform* shadow = BattleUiKit::Full(name + "_Shadow", BattleUiKit::T(*root));
    // Moves the shadow down by 12 units at its full height, so a darker strip shows below the
    // face.
    shadow->SetInsets(0, 0, 12, -12);
    BattleUiKit::Fill(*shadow, Palette::Shade(face, -0.45f), ImageShape::Rounded, size.y * 0.3f);
    RectTransform* top = BattleUiKit::Full(name + "_Face", BattleUiKit::T(*root));
    *faceImage = BattleUiKit::Fill(*top, face, ImageShape::Rounded, size.y * 0.3f);
    // A lighter upper half reads as a raised, glossy face.
    RectTransform* gloss = BattleUiKit::Full(name + "_Gloss", BattleUiKit::T(*top));
    // On a button 150 tall the gloss runs from 8 to 75 units below the top, and its radius of 33
    // rounds the ends almost fully.
    gloss->SetInsets(10, 10, 8, size.y * 0.5f);
    BattleUiKit::Fill(*gloss, Palette::WithAlpha(Palette::Shade(face, 0.35f), 0.55f), ImageShape::Rounded,
                      size.y * 0.22f);
    // An empty caption creates no label object at all, so code looking for one by name must expect
    // none.
    if (!caption.empty()) {
        RectTransform* label = BattleUiKit::Full(name + "_Label", BattleUiKit::T(*root));
        BattleUiKit::Write(*label, caption, fontSize, Palette::Text, true);
    }
    return root;
}

}  // namespace

ButtonBase* BattleUiKit::Button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                                Vector2 size, const Color& face, const std::string& caption, float fontSize) {
    Image* faceImage = nullptr;
    RectTransform* root = ButtonLook(name, parent, anchor, pos, size, face, caption, fontSize, &faceImage);
    auto* b = root->gameObject().AddComponent<ButtonBase>();
    // Animating the root, not the face, makes shadow, face and caption shrink together.
    b->AnimationObject = &root->gameObject();
    return b;
}

ui::Button* BattleUiKit::EngineButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                                      Vector2 size, const Color& face, const std::string& caption,
                                      float fontSize) {
    Image* faceImage = nullptr;
    RectTransform* root = ButtonLook(name, parent, anchor, pos, size, face, caption, fontSize, &faceImage);
    // Qualified because the bare name Button here would be BattleUiKit's own method.
    auto* b = root->gameObject().AddComponent<ui::Button>();
    // The face shows the button's state: greyed out while it cannot be pressed.
    b->targetGraphic = faceImage;
    return b;
}

RectTransform* BattleUiKit::Card(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                                 const Color& ribbon, const std::string& title) {
    RectTransform* card = Box(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    RectTransform* shadow = Full(name + "_Shadow", T(*card));
    // The shadow reaches 6 units past each side and 22 below the bottom edge; code that fits a
    // card on the screen has to allow for that overhang.
    shadow->SetInsets(-6, -6, 10, -22);
    Fill(*shadow, Color(0, 0, 0, 0.35f), ImageShape::Rounded, 56);
    RectTransform* body = Full(name + "_Body", T(*card));
    // The body takes touches, so they do not fall through the card to what lies behind it.
    Fill(*body, Palette::Cream, ImageShape::Rounded, 52, true);
    // The ribbon is centred on the card's top edge, so half of its 170 units, 85, stands out above
    // the card. At a card width of 800 it is 880 wide, 40 past each side.
    Ribbon(name + "_Ribbon", T(*card), {0.5f, 1}, {0, 0}, {size.x + 80, 170}, ribbon, title);
    return card;
}

RectTransform* BattleUiKit::Ribbon(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                                   Vector2 size, const Color& face, const std::string& title,
                                   float fontSize) {
    // The band itself draws nothing; it only holds the shadow, face and title, and none of them
    // takes touches.
    RectTransform* band = Box(name, parent, anchor, {0.5f, 0.5f}, pos, size);
    RectTransform* bandShadow = Full(name + "Shadow", T(*band));
    bandShadow->SetInsets(0, 0, 14, -14);
    Fill(*bandShadow, Palette::Shade(face, -0.45f), ImageShape::Rounded, 40);
    RectTransform* bandFace = Full(name + "Face", T(*band));
    Fill(*bandFace, face, ImageShape::Rounded, 40);
    RectTransform* caption = Full(name + "Title", T(*band));
    Write(*caption, title, fontSize, Palette::Text, true);
    return band;
}
