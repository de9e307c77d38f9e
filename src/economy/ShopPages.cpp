/*
 * Runs the shop's category pages: fills a page's grid with item buttons, keeps the equipped item's
 * id in PlayerPrefs, and shows that item's model in the preview holder. The stored id links these
 * parts: the page finds the button by it, and the button supplies the prefab. Setup therefore
 * fills the button list before it refreshes the preview. The category toggles and the short
 * notices work apart from this, driven by events and tweens.
 */
#include "economy/ShopPages.h"

#include "economy/M_Shop.h"
#include "economy/ShopItemButton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;
using platform::ui::RectTransform;

void SCPagination::OnEnable() {
    // The flag keeps a repeated enable from subscribing twice, which would lose the first handle.
    if (ui::Toggle* t = CurrentToggle.get(); t && !subscribed_) {
        toggleHandle_ = t->onValueChanged.Subscribe([this](bool on) { ValueChanged(on); });
        subscribed_ = true;
    }
}

void SCPagination::OnDisable() {
    if (ui::Toggle* t = CurrentToggle.get(); t && subscribed_) t->onValueChanged.Unsubscribe(toggleHandle_);
    subscribed_ = false;
}

void SCPagination::ValueChanged(bool on) {
    if (GameObject* g = SelectionCont.get()) g->SetActive(on);
}

int SCPage::SelectedItemIndex() const {
    // The key is the page's own PlayerPrefsName, so pages with different names keep separate
    // equipped items.
    return PlayerPrefs::GetInt(PlayerPrefsName, -1);
}

void SCPage::SetSelectedItemIndex(int id) {
    PlayerPrefs::SetInt(PlayerPrefsName, id);
}

ShopItemButton* SCPage::ButtonById(int id) const {
    for (auto& b : ShopItemButtons)
        if (b && b->Id == id) return b.get();
    return nullptr;
}

void SCPage::DeselectEquipped() {
    if (ShopItemButton* b = ButtonById(SelectedItemIndex())) {
        ShopItemButton::Show(b->SelectedItemContainer, false);
        b->CurrentButtonStatus = ButtonStatus::Opened;
    }
}

void SCPage::Setup(const std::vector<ShopItemData>& items, const Prefab& buttonTemplate,
                   const Prefab& stripTemplate) {
    ShopItemButtons.clear();
    ui::GridLayoutGroup* grid = ItemContentGLG.get();
    Transform* gridParent = grid ? &grid->transform() : &transform();
    for (const ShopItemData& data : items) {
        GameObject* g = Instantiate(buttonTemplate, gridParent);
        ShopItemButton* b = g ? g->GetComponent<ShopItemButton>() : nullptr;
        // An entry without a usable button is left out, so positions in ShopItemButtons can differ
        // from those in items; lookups go by id.
        if (!b) continue;
        // The page is set before Setup runs, because the item's stored flags have the page key in
        // their names.
        b->CurrentSCPage = this;
        b->Setup(data);
        // Named by page and id, so a tool or a test can press one item.
        g->SetName("ShopItem_" + PlayerPrefsName + "_" + std::to_string(b->Id));
        ShopItemButtons.emplace_back(b);
    }
    if (stripTemplate.valid()) {
        Transform* parent = ItemContainer ? &ItemContainer->transform() : &transform();
        GameObject* strip = Instantiate(stripTemplate, parent);
        auto* stripRect = strip ? strip->GetComponent<RectTransform>() : nullptr;
        // The scroll view gives up the strip's height at the bottom: a strip 160 high sets the
        // bottom inset to 160.
        if (stripRect)
            if (RectTransform* view = PageScrollViewRectTransform.get())
                view->SetBottom(stripRect->rect().height);
    }
    // Must come last, since the preview model is looked up through the buttons added above.
    CameraPaginationContainerRefresh();
}

Prefab SCPage::GetSelectedPreviewModel() const {
    if (ShopItemButton* b = ButtonById(SelectedItemIndex())) return b->PreviewModel;
    return {};
}

void SCPage::CameraPaginationContainerRefresh() {
    SCPagination* toggle = CurrnetSCPagination.get();
    SCCameraPagination* holderOwner = toggle ? toggle->CurrentSCCameraPagination.get() : nullptr;
    GameObject* holder = holderOwner ? holderOwner->Container.get() : nullptr;
    if (!holder) return;
    Transform& h = holder->transform();
    // Old models move out to the holder's parent, so a second refresh within their 0.25 seconds
    // does not find them in the holder again. A holder without a parent keeps them.
    Transform* out = h.parent() ? h.parent() : &h;
    // The old model spins away and shrinks while the new one grows in its place.
    const auto children = h.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Transform* c = *it;
        c->SetParent(out, true);
        Tweens::Scale(*c, 0.0f, 0.25f);
        Tweens::LocalRotate(*c, {0, 720, 0}, 0.25f, RotateMode::FastBeyond360);
        Tweens::LocalMove(*c, {0, 0, 1}, 0.25f);
        Destroy(&c->gameObject(), 0.25f);
    }
    Prefab model = GetSelectedPreviewModel();
    M_Shop* shop = M_Shop::I();
    if (!model.valid()) {
        if (shop && shop->QuestionMarkPrefab.valid()) Instantiate(shop->QuestionMarkPrefab, &h);
        return;
    }
    GameObject* g = Instantiate(model, &h);
    if (!g) return;
    Transform& t = g->transform();
    // The prefab's own scale is read before it is zeroed, so a model made at 1.5 grows back to 1.5
    // and not to 1.
    const Vector3 s = t.localScale();
    t.SetLocalScale(Vector3(0));
    Tweens::Scale(t, s, 0.5f).SetEase(Ease::OutExpo);
    Tweens::LocalRotate(t, {0, 720, 0}, 0.5f, RotateMode::FastBeyond360);
    Tweens::LocalMove(t, {0, 0, 0}, 0.5f);
}

void ShopNotification::Play(const std::string& text) {
    if (ui::Text* t = NotificationText.get()) t->text = text;
    transform().SetLocalPosition({0, 0, 0});
    ui::Image* bg = NotificationBackgroundImage.get();
    RectTransform* rt = bg ? bg->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        Destroy(&gameObject(), 2.0f);
        return;
    }
    // Interface objects are placed by their rectangles: A and B share the background's parent.
    if (RectTransform* a = NotificationTargetA.get()) rt->SetAnchoredPosition(a->anchoredPosition());
    rt->transform().SetLocalScale(Vector3(0));
    Tweens::Scale(rt->transform(), 1.0f, 0.5f).SetEase(Ease::OutExpo);
    // Without B the notice rests where it already is, which is A's position if there is an A.
    const Vector2 rest =
        NotificationTargetB ? NotificationTargetB->anchoredPosition() : rt->anchoredPosition();
    // The callbacks hold a Ref and not this, because the notice can be destroyed while its tweens
    // still run.
    Ref<ShopNotification> self(this);
    ui::RectTweens::AnchorPos(*rt, rest, 0.5f).SetEase(Ease::OutExpo).OnComplete([self] {
        ShopNotification* n = self.get();
        ui::Image* img = n ? n->NotificationBackgroundImage.get() : nullptr;
        RectTransform* r = img ? img->GetComponent<RectTransform>() : nullptr;
        if (!r) return;
        // Second stage: 200 units up while everything fades, then the object goes, about 1.5
        // seconds after Play.
        ui::RectTweens::AnchorPosY(*r, r->anchoredPosition().y + 200, 1.0f)
            .SetEase(Ease::OutSine)
            .OnComplete([self] {
                if (ShopNotification* m = self.get()) Destroy(&m->gameObject());
            });
        ui::RectTweens::Fade(*img, 0, 1.0f);
        if (ui::Text* t = n->NotificationText.get()) ui::RectTweens::Fade(*t, 0, 1.0f);
        if (ui::Text* t = n->AttentionText.get()) ui::RectTweens::Fade(*t, 0, 1.0f);
    });
}
