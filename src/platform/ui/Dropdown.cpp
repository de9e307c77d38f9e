/*
 * Builds a dropdown box and, on demand, a pop-up list of its options. Show() creates a click
 * blocker and the list under the root canvas; a row's click goes through Choose(), which closes
 * the list and then stores the value through Set(). The pop-up hangs outside the dropdown's own
 * hierarchy, so Hide() has to run on disable and destroy as well. Whether the list is open is read
 * from list_ alone.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

constexpr float kListPadding = 8;

RectTransform* AddRect(GameObject* g) {
    return g->AddComponent<RectTransform>();
}

// A full-width row hanging from the top of its parent.
void PlaceRow(RectTransform& rt, float top, float height) {
    rt.SetAnchors({0, 1}, {1, 1});
    rt.SetPivot({0.5f, 1});
    // Anchored y grows upward, so row 2 with a height of 90 has top 180 and sits at y -180.
    rt.SetAnchoredPosition({0, -top});
    rt.SetSizeDelta({0, height});
}

void DestroyHidden(Ref<GameObject>& r) {
    if (GameObject* g = r.get()) {
        // Inactive at once, so nothing hits or finds it before the deferred destruction.
        g->SetActive(false);
        if (Engine* e = Engine::TryGet()) e->Destroy(g);
    }
    r.Reset();
}

}  // namespace

Dropdown* Dropdown::Create(RectTransform& parent, const std::string& name, std::vector<std::string> options,
                           Vector2 size) {
    GameObject* g = GameObject::Create(name, &parent.transform());
    AddRect(g)->SetSizeDelta(size);
    auto* bg = g->AddComponent<Image>();
    bg->shape = ImageShape::Rounded;
    bg->cornerRadius = 18;
    auto* d = g->AddComponent<Dropdown>();
    d->targetGraphic = bg;

    GameObject* label = GameObject::Create(name + " Label", &g->transform());
    AddRect(label)->SetInsets(28, 90, 6, 6);
    auto* t = label->AddComponent<Text>();
    t->alignment = TextAlign::MiddleLeft;
    t->fontSize = 40;
    t->wordWrap = false;
    t->color = d->itemTextColor;
    t->raycastTarget = false;
    d->captionText = t;

    GameObject* arrow = GameObject::Create(name + " Arrow", &g->transform());
    auto* art = AddRect(arrow);
    art->SetAnchors({1, 0.5f}, {1, 0.5f});
    art->SetAnchoredPosition({-48, 0});
    art->SetSizeDelta({36, 24});
    auto* ai = arrow->AddComponent<Image>();
    ai->shape = ImageShape::TriangleDown;
    ai->color = d->itemTextColor;
    ai->raycastTarget = false;

    d->options = std::move(options);
    // value_ is still 0, so the caption starts on the first option, and onValueChanged is not
    // raised.
    d->RefreshShownValue();
    return d;
}

void Dropdown::Set(int v, bool notify) {
    int n = static_cast<int>(options.size());
    // std::clamp needs its low bound not above its high one, so an empty list is handled apart.
    // With three options, 7 becomes 2.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, since the option's text may differ by now; listeners hear
    // only of real changes.
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    // options is public and may have shrunk since value_ was set; an index past its end shows an
    // empty caption.
    bool valid = value_ >= 0 && value_ < static_cast<int>(options.size());
    captionText->text = valid ? options[static_cast<size_t>(value_)] : std::string();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

bool Dropdown::isExpanded() const {
    return list_.get() != nullptr;
}

GameObject* Dropdown::item(int index) const {
    if (!isExpanded() || index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (isExpanded() || options.empty() || !isActiveAndEnabled()) return;
    auto* self = GetComponent<RectTransform>();
    Canvas* root = self ? self->rootCanvas() : nullptr;
    auto* rootRt = root ? root->GetComponent<RectTransform>() : nullptr;
    if (!rootRt) {
        log::Warn("[ui] dropdown " + gameObject().name() + " is not under a canvas; its list cannot open");
        return;
    }
    const std::string& name = gameObject().name();
    Vector2 canvasSize = root->size();

    // Catches clicks outside the list; sits just under it, above everything else.
    GameObject* blocker = GameObject::Create(name + " Blocker", &rootRt->transform());
    AddRect(blocker)->Stretch();
    auto* bc = blocker->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingOrder = listSortingOrder - 1;
    // Raycasts hit graphics, so the blocker needs an image even though it draws nothing visible.
    blocker->AddComponent<Image>()->color = {0, 0, 0, 0};
    // This callback and those of the rows capture this, so OnDisable and OnDestroy close the list
    // before the dropdown goes away.
    blocker->AddComponent<Button>()->onClick.Subscribe([this] { Hide(); });
    blocker_ = blocker;

    const int n = static_cast<int>(options.size());
    // At least one row shows even if maxVisibleItems is 0 or negative. Ten options with the
    // defaults show 6, for a height of 6 * 90 + 2 * 8 = 556.
    const int shown = std::max(1, std::min(n, maxVisibleItems));
    const float height = shown * itemHeight + 2 * kListPadding;
    Rect r = self->canvasRect();
    // Below the control unless the screen ends first and there is room above.
    bool above = r.y - height < 0 && r.y + r.height + height <= canvasSize.y;

    GameObject* list = GameObject::Create(name + " List", &rootRt->transform());
    auto* lrt = AddRect(list);
    lrt->SetAnchors({0, 0}, {0, 0});
    lrt->SetPivot({0, above ? 0.0f : 1.0f});
    // The pivot is the list's edge that touches the control. With r.y 300, control height 100,
    // list height 556 and canvas height 1920, 300 - 556 is below 0 and 956 fits, so the list's
    // bottom sits at y 400. If neither side has room it opens below.
    lrt->SetAnchoredPosition({r.x, above ? r.y + r.height : r.y});
    lrt->SetSizeDelta({r.width, height});
    auto* lc = list->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortingOrder = listSortingOrder;
    auto* li = list->AddComponent<Image>();
    li->shape = ImageShape::Rounded;
    li->cornerRadius = 12;
    li->color = listColor;
    list_ = list;

    // Rows live in a masked viewport; with more options than fit it scrolls.
    GameObject* view = GameObject::Create(name + " Viewport", &list->transform());
    auto* vrt = AddRect(view);
    vrt->SetInsets(0, 0, kListPadding, kListPadding);
    view->AddComponent<RectMask>();
    GameObject* content = GameObject::Create(name + " Content", &view->transform());
    auto* crt = AddRect(content);
    PlaceRow(*crt, 0, n * itemHeight);
    if (n > shown) {
        auto* s = view->AddComponent<ScrollRect>();
        s->content = crt;
        s->horizontal = false;
        // The chosen option in view, as near the top as the list allows.
        s->SetContentPosition({0, std::max(0, value_ - shown / 2) * itemHeight});
    }

    items_.clear();
    for (int i = 0; i < n; ++i) {
        GameObject* row = GameObject::Create(name + " Item " + std::to_string(i), &content->transform());
        PlaceRow(*AddRect(row), i * itemHeight, itemHeight);
        auto* bgImage = row->AddComponent<Image>();
        // The other rows get a fully transparent image, which still gives raycasts something to
        // hit.
        bgImage->color = i == value_ ? selectedItemColor : Color{1, 1, 1, 0};
        auto* b = row->AddComponent<Button>();
        b->targetGraphic = bgImage;
        b->onClick.Subscribe([this, i] { Choose(i); });

        GameObject* label = GameObject::Create(name + " Item Label", &row->transform());
        AddRect(label)->SetInsets(28, 28, 0, 0);
        auto* t = label->AddComponent<Text>();
        t->text = options[static_cast<size_t>(i)];
        t->fontSize = itemFontSize;
        t->alignment = TextAlign::MiddleLeft;
        t->wordWrap = false;
        t->color = itemTextColor;
        t->raycastTarget = false;
        t->bold = i == value_;
        // Kept in option order so item(i) finds the row of option i. Options changed while the
        // list is open do not alter its rows.
        items_.emplace_back(row);
    }
}

void Dropdown::Hide() {
    DestroyHidden(list_);
    DestroyHidden(blocker_);
    items_.clear();
}

void Dropdown::Choose(int index) {
    // Closing first means listeners of onValueChanged see a closed list. The clicked row's own
    // handler is still running here, which the deferred destruction allows for.
    Hide();
    SetValue(index);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

}  // namespace platform::ui
