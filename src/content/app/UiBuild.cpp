/*
 * Creates the shell's interface objects in code. Each builder makes a game object, gives it a
 * RectTransform and then its visual component, and returns a pointer through which the caller can
 * adjust the result. Button uses Label for its caption.
 */
#include "content/app/UiBuild.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace platform::ui;

GameObject* UiBuild::Canvas(const std::string& name, int sortingOrder, Transform* parent) {
    auto* g = GameObject::Create(name, parent);
    g->AddComponent<RectTransform>();
    // Inside this class the plain name Canvas means this function, so the component type needs the
    // ui:: prefix; Button below needs it for the same reason.
    g->AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    return g;
}

Image* UiBuild::FullImage(GameObject& parent, const std::string& name, const Color& color) {
    auto* g = GameObject::Create(name, &parent.transform());
    g->AddComponent<RectTransform>()->Stretch();
    auto* img = g->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* UiBuild::Label(GameObject& parent, const std::string& name, const std::string& text, Vector2 pos,
                     Vector2 size, float fontSize) {
    auto* g = GameObject::Create(name, &parent.transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    auto* t = g->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    // Text does not take taps, otherwise a caption lying over its button would catch them.
    t->raycastTarget = false;
    return t;
}

Button* UiBuild::Button(GameObject& parent, const std::string& name, const std::string& label, Vector2 pos,
                        Vector2 size, const Color& color, std::function<void()> onClick) {
    auto* g = GameObject::Create(name, &parent.transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    auto* img = g->AddComponent<Image>();
    img->shape = ImageShape::Rounded;
    img->cornerRadius = 36;
    img->color = color;
    auto* b = g->AddComponent<ui::Button>();
    b->onClick.Subscribe(std::move(onClick));
    // The caption is a child of the button with the same size, so it moves with the button and has
    // its full width.
    Label(*g, name + "_Label", label, {0, 0}, size, 64)->color = Color(1, 1, 1, 1);
    return b;
}
