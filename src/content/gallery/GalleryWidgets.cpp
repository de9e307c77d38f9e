#ifdef BS_GALLERY_HAS_UI
#include "content/gallery/GalleryWidgets.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;
using namespace platform::ui;

namespace {

// A child box anchored at the parent's top left, in canvas units from there.
RectTransform* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    auto* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({pos.x, -pos.y});
    rt->SetSizeDelta(size);
    return rt;
}

Image* Panel(RectTransform* rt, const Color& c, ImageShape shape = ImageShape::Rounded) {
    auto* img = rt->gameObject().AddComponent<Image>();
    img->color = c;
    img->shape = shape;
    return img;
}

Text* Label(RectTransform* rt, const char* text, float size, const Color& c = {1, 1, 1, 1}) {
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->raycastTarget = false;
    return t;
}

}  // namespace

void BuildGalleryWidgets() {
    auto* canvasObj = GameObject::Create("Gallery Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    Transform* root = &canvasObj->transform();

    // Along the bottom, over the sea, leaving the sky and the island clear.
    auto* bar = Box("Widget Strip", root, {40, 0}, {1000, 210});
    bar->SetAnchors({0, 0}, {0, 0});
    bar->SetPivot({0, 0});
    bar->SetAnchoredPosition({40, 40});
    Panel(bar, {0.08f, 0.12f, 0.22f, 0.72f})->cornerRadius = 28;
    Transform* strip = &bar->gameObject().transform();

    Label(Box("Caption", strip, {30, 14}, {500, 60}), "Widgets: <color=#FFD23F>rich</color> <u>text</u>", 40);

    auto* button = Box("Play Button", strip, {30, 90}, {260, 96});
    Panel(button, {0.98f, 0.80f, 0.16f, 1})->cornerRadius = 30;
    button->gameObject().AddComponent<Button>();
    Label(Box("Play Label", &button->gameObject().transform(), {0, 0}, {260, 96}), "PLAY", 46,
          {0.15f, 0.12f, 0.05f, 1});

    auto* slider = Box("Volume Slider", strip, {330, 118}, {380, 40});
    Panel(slider, {0.2f, 0.24f, 0.32f, 1})->cornerRadius = 20;
    auto* fill = Box("Fill", &slider->gameObject().transform(), {0, 0}, {380, 40});
    Panel(fill, {0.30f, 0.78f, 0.30f, 1})->cornerRadius = 20;
    auto* s = slider->gameObject().AddComponent<Slider>();
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
    s->fillRect = fill;
    s->SetValueWithoutNotify(0.65f);

    auto* toggle = Box("Sound Toggle", strip, {760, 90}, {96, 96});
    Panel(toggle, {0.2f, 0.24f, 0.32f, 1}, ImageShape::Circle);
    auto* check = Box("Check", &toggle->gameObject().transform(), {22, 22}, {52, 52});
    Panel(check, {0.18f, 0.48f, 0.95f, 1}, ImageShape::Circle);
    auto* tg = toggle->gameObject().AddComponent<Toggle>();
    tg->graphic = &check->gameObject();
    tg->SetIsOnWithoutNotify(true);

    // A radial fill, as the game's cooldowns use.
    auto* dial = Box("Cooldown", strip, {880, 90}, {96, 96});
    auto* d = Panel(dial, {0.98f, 0.52f, 0.12f, 1}, ImageShape::Circle);
    d->fillMethod = FillMethod::Radial360;
    d->fillAmount = 0.7f;
}
#endif
