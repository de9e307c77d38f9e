/*
 * Builds the panel shown after a win, with its progress, new skin and all-skins views, and wires
 * it to an UnlockSystem. BuildUnlockPanel creates the panel and the system side by side, then
 * makes the widgets from top to bottom and stores them in the system's fields as it goes; it sets
 * up the screen but runs none of the reward logic. Small helpers make the bars, multiplier scales,
 * skin pictures and buttons that the views share. The panel is switched off last, once it is
 * complete. AdoptButton can later move a caller's button into the slot left free at the foot of
 * the card.
 */
#include <memory>

#include "content/palette/Palette.h"
#include "content/shop/ShopBuilder.h"
#include "content/shop/ShopContent.h"
#include "content/shop/ShopUiKit.h"
#include "economy/ShopData.h"
#include "economy/UnlockButtons.h"
#include "economy/UnlockSystem.h"
#include "map/MenuFocus.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace platform::ui;

namespace {
// Leaves the keys to the scene's own menu focus where there is one (the menu world).
class UnlockFocusGuard : public Component {
public:
    Ref<MenuFocus> Focus;

protected:
    // The check is made on each enabling and not once at build time, so a menu focus that appears
    // or goes between two showings is taken into account. The panel's own focus object is called
    // "UnlockFocus", so the search does not find it.
    void OnEnable() override {
        if (MenuFocus* f = Focus.get()) f->SetEnabled(GameObject::Find("MenuFocus") == nullptr);
    }
};

// Anchors as fractions of the parent, with y counted from the bottom edge.
constexpr Vector2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f}, kRight{1, 0.5f};
constexpr int kUnlockOrder = 70;
const Color kInk = Palette::TextDark;

// A bar the code fills; the player cannot drag it.
Slider* Bar(const ShopUiKit& kit, const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
            const Color& fill, Text** percent) {
    RectTransform* rt = kit.Box(name, parent, kCentre, pos, size);
    // Half the height as radius gives round ends: 25 on a bar 50 high. The fill, inset by 4 on all
    // sides, uses 21 so that its curve runs parallel to the frame.
    kit.Fill(*rt, Palette::Shade(Palette::Panel, 0.2f), ImageShape::Rounded, size.y / 2);
    auto* slider = rt->gameObject().AddComponent<Slider>();
    slider->interactable = false;
    // The slider is kept non-interactable, so the disabled colour is what it shows; white leaves
    // the bar's own colours untinted.
    slider->disabledColor = Color(1, 1, 1, 1);
    RectTransform* area = kit.Full(name + "_FillArea", ShopUiKit::T(*rt), 4, 4, 4, 4);
    RectTransform* f = kit.Full(name + "_Fill", ShopUiKit::T(*area));
    kit.Fill(*f, fill, ImageShape::Rounded, size.y / 2 - 4);
    // The fill is sized within the inset area and not the whole bar, so the frame stays visible at
    // full value.
    slider->fillRect = f;
    if (percent)
        *percent = kit.Write(*kit.Full(name + "_Text", ShopUiKit::T(*rt)), "0%", size.y * 0.62f,
                             Palette::Text, true);
    slider->SetValueWithoutNotify(0);
    return slider;
}

// The multiplier scale (2 3 4 5 4 3 2 over 0..1) with the needle sweeping across it.
Slider* Needle(const ShopUiKit& kit, const std::string& name, Transform* parent, Vector2 pos) {
    const Vector2 size{560, 64};
    RectTransform* rt = kit.Box(name, parent, kCentre, pos, size);
    auto* slider = rt->gameObject().AddComponent<Slider>();
    slider->interactable = false;
    slider->disabledColor = Color(1, 1, 1, 1);
    struct Band {
        float from, to;
        int m;
    };
    // The bands meet edge to edge over the slider's 0 to 1 range; at 560 wide the x5 band, 0.438
    // to 0.558, takes about 67 units. They are drawn here and not handed to UnlockSystem, so
    // moving an edge in this table changes the picture alone.
    const Band bands[] = {{0, 0.148f, 2},      {0.148f, 0.298f, 3}, {0.298f, 0.438f, 4}, {0.438f, 0.558f, 5},
                          {0.558f, 0.698f, 4}, {0.698f, 0.848f, 3}, {0.848f, 1, 2}};
    // One tone per multiplier from 2 to 5, picked by m - 2. A band with a multiplier outside that
    // range would index past this array.
    const Color tones[] = {Palette::Accent, Palette::Good, Palette::Orange, Palette::Bad};
    for (const Band& b : bands) {
        auto* g = GameObject::Create(name + "_x" + std::to_string(b.m), ShopUiKit::T(*rt));
        auto* band = g->AddComponent<RectTransform>();
        band->SetAnchors({b.from, 0}, {b.to, 1});
        // Pulling both sides in by 1.5 leaves a gap of 3 between neighbours. These setters take
        // canvas units, so the scaling is done by hand.
        band->SetOffsetMin({kit.S(1.5f), 0});
        band->SetOffsetMax({-kit.S(1.5f), 0});
        kit.Fill(*band, tones[b.m - 2], ImageShape::Rounded, 10);
        kit.Write(*band, "x" + std::to_string(b.m), 26, Palette::Text, true);
    }
    auto* h = GameObject::Create(name + "_Needle", ShopUiKit::T(*rt));
    auto* needle = h->AddComponent<RectTransform>();
    // Anchored to the full height of the scale at its left end, which is where value 0 belongs.
    // The size is added to the anchored span, so 26 makes the needle 90 high on a scale of 64.
    needle->SetAnchors({0, 0}, {0, 1});
    needle->SetSizeDelta({kit.S(10), kit.S(26)});
    kit.Fill(*needle, Palette::Text, ImageShape::Rounded, 5);
    RectTransform* tip = kit.Box(name + "_NeedleTip", ShopUiKit::T(*needle), {0.5f, 1}, {0, 6}, {34, 24});
    kit.Fill(*tip, Palette::Text, ImageShape::TriangleDown);
    slider->handleRect = needle;
    slider->SetValueWithoutNotify(0);
    return slider;
}

// The skin picture: a soft shadow under the icon.
std::vector<Ref<RawImage>> SkinPicture(const ShopUiKit& kit, const std::string& name, Transform* parent,
                                       Vector2 pos, float size, AspectRatioFitter** fitter) {
    RectTransform* disc = kit.Box(name, parent, kCentre, pos, {size, size});
    kit.Fill(*disc, Palette::Shade(Palette::Accent, 0.55f), ImageShape::Circle);
    RectTransform* holder = kit.Full(name + "_Fit", ShopUiKit::T(*disc), 14, 14, 14, 14);
    auto* fit = holder->gameObject().AddComponent<AspectRatioFitter>();
    // The fitter is passed back to the caller because the proportions depend on the skin picture,
    // which is not known yet. A disc of 230 leaves a square of 202 for it.
    fit->aspectMode = AspectRatioFitter::Mode::FitInParent;
    if (fitter) *fitter = fit;
    RawImage* shadow = kit.Picture(name + "_Shadow", ShopUiKit::T(*holder));
    // Opposite signs on opposite sides move the shadow 6 right and 6 down without changing its
    // size.
    shadow->GetComponent<RectTransform>()->SetInsets(kit.S(6), -kit.S(6), kit.S(6), -kit.S(6));
    shadow->color = Color(0, 0, 0, 0.25f);
    RawImage* main = kit.Picture(name + "_Image", ShopUiKit::T(*holder));
    // The picture is created after its shadow, so it draws over it, and it comes last in the list,
    // where back() finds it.
    return {shadow, main};
}

// Makes a kit button and puts the component B on it, which must offer CurrentButton, Unlock and
// OpeningDelay. The caption is written here and not by the kit because the caller may need the
// text object, which comes back through `label` when that is given.
template <class B>
B* PanelButton(UnlockSystem* unlock, const ShopUiKit& kit, const std::string& name, Transform* parent,
               Vector2 pos, Vector2 size, const Color& face, const std::string& caption, float delay,
               Text** label = nullptr) {
    ui::Button* b = kit.Button(name, parent, kCentre, pos, size, face, "", 36);
    Text* t =
        kit.Write(*kit.Full(name + "_Caption", ShopUiKit::T(*b->GetComponent<RectTransform>()), 0, 0, 0, 6),
                  caption, 36, Palette::Text, true);
    if (label) *label = t;
    auto* c = b->gameObject().AddComponent<B>();
    c->CurrentButton = b;
    // The panel system sits beside the panel, not above its buttons: link it here.
    c->Unlock = unlock;
    c->OpeningDelay = delay;
    return c;
}
}  // namespace

namespace ShopBuilder {

GameObject* BuildUnlockPanel(Transform& canvas) {
    ShopUiKit kit(ShopUiKit::ScaleFor(canvas));
    // Only the costumes are shown here: the other icons are not made for it.
    auto cat = ShopContent::Catalogue(1);

    auto* panel = GameObject::Create("UnlockCanvas", &canvas);
    auto* prt = panel->AddComponent<RectTransform>();
    prt->Stretch();
    // On a canvas of its own (the battle's) it draws with it; beside other screens, above them.
    if (auto* own = canvas.gameObject().GetComponent<ui::Canvas>(); !own || !own->isRootCanvas()) {
        auto* pc = panel->AddComponent<ui::Canvas>();
        pc->overrideSorting = true;
        pc->sortingOrder = kUnlockOrder;
    }
    auto* group = panel->AddComponent<CanvasGroup>();
    // The dark backdrop covers the whole panel and catches touches, so they do not reach the
    // screens underneath.
    kit.Fill(*prt, Color(0.02f, 0.05f, 0.12f, 0.82f), ImageShape::Rect, 0, true);
    Transform* p = &panel->transform();

    auto* systemObject = GameObject::Create("UnlockSystem", &canvas);
    auto* u = systemObject->AddComponent<UnlockSystem>();
    u->UnlockCanvas = panel;
    u->CanvasGroup = group;
    u->canvasRectTransform = prt;
    u->RewardMoneys = cat->RewardMoneys;
    // A catalogue that failed to load may have fewer categories; the costume key and skin list are
    // then left as they were and the panel is still built.
    if (cat->categories.size() > 1) {
        u->CostumePageKey = cat->categories[1].PlayerPrefsName;
        // The items are copied after Catalogue has dressed them, so the copies carry their icon
        // textures. The default costume is left out, as there is nothing to earn.
        for (const ShopItemData& d : cat->categories[1].CurrentShopItemDataList)
            if (!d.IsDefault) u->shopItemDatas.push_back(d);
    }

    // Coins, top right; the icon is the counter's first child.
    RectTransform* pill = kit.Box("UnlockCoinPill", p, {1, 1}, {-130, -60}, {220, 66});
    kit.Fill(*pill, Palette::Shade(Palette::Night, 0.15f), ImageShape::Rounded, 33);
    u->TotalMoneyText = kit.Label("UnlockTotalMoneyText", ShopUiKit::T(*pill), kCentre, {22, 0}, {150, 56},
                                  "0", 36, Palette::Text, true, TextAlign::MiddleRight);
    kit.Coin("UnlockCoinIcon", ShopUiKit::T(*u->TotalMoneyText->GetComponent<RectTransform>()), {0, 0.5f},
             {-30, 0}, 48);

    RectTransform* card = kit.Box("UnlockContainer", p, kCentre, {0, 40}, {660, 900});
    kit.Fill(*card, Palette::Cream, ImageShape::Rounded, 36);
    u->UnlockContainer = card;
    Transform* c = ShopUiKit::T(*card);
    // The ribbon's top edge stands 10 above the card, so its 96 units reach 86 down into it.
    RectTransform* ribbon = kit.Box("UnlockRibbon", c, kTop, {0, 10}, {560, 96});
    kit.Fill(*ribbon, Palette::Good, ImageShape::Rounded, 30);
    u->LevelNumberTexts.emplace_back(kit.Write(*ribbon, "Level 0", 50, Palette::Text, true));

    // Progress towards the next skin.
    RectTransform* prog = kit.Full("ProgressContainer", c, 0, 0, 100, 170);
    // The three views share this frame. The top inset of 100 clears the ribbon, and the bottom
    // inset of 170 clears the button slot, which spans 10 to 160 from the card's foot. That leaves
    // 630 of the card's 900 units.
    u->ProgressContainer = prog;
    Transform* pr = ShopUiKit::T(*prog);
    kit.Label("ProgressCaption", pr, kTop, {0, -24}, {600, 44}, "NEXT SKIN", 34, kInk, true);
    AspectRatioFitter* fit = nullptr;
    // Shadow and picture both go into the list, so they can be given the same skin.
    for (auto& img : SkinPicture(kit, "ProgressSkin", pr, {0, 110}, 230, &fit))
        u->ProggressContainer_SeletedSkinImages.push_back(img);
    u->ProggressContainer_AspectRatioFitter = fit;
    // Bar writes a plain pointer, so it goes into a local first and then into the system's field.
    Text* pct = nullptr;
    u->UnlockSlider = Bar(kit, "UnlockSlider", pr, {0, -40}, {520, 50}, Palette::Good, &pct);
    u->UnlockSliderText = pct;
    u->RewardText = kit.Label("RewardText", pr, kCentre, {20, -102}, {300, 64}, "+0", 50,
                              Palette::Shade(Palette::Coin, -0.35f), true);
    kit.Coin("RewardCoin", pr, kCentre, {-110, -102}, 50);
    // Everything that goes away once the reward is taken hangs under this object, and its
    // counterpart below holds the "COLLECTED!" text. It stretches over its parent, so positions
    // inside it read the same as positions in the view.
    auto* pre = GameObject::Create("ProggressContainerPreRewardedContainer", pr);
    pre->AddComponent<RectTransform>()->Stretch();
    u->ProggressContainerPreRewardedContainer = pre;
    u->MultiplierSlider = Needle(kit, "MultiplierSlider", &pre->transform(), {0, -170});
    Text* claim = nullptr;
    // The lowest item of this view: centred at -258 and 104 high, it ends at -310, just inside the
    // view's lower edge at -315.
    PanelButton<ButtonClaim>(u, kit, "ButtonClaim", &pre->transform(), {0, -258}, {430, 104}, Palette::Purple,
                             "Claim 2x", 0, &claim);
    u->ClaimButtonText = claim;
    auto* post = GameObject::Create("ProggressContainerPostRewardedContainer", pr);
    post->AddComponent<RectTransform>()->Stretch();
    kit.Label("Collected", &post->transform(), kCentre, {0, -220}, {560, 60}, "COLLECTED!", 44, Palette::Good,
              true);
    post->SetActive(false);
    u->ProggressContainerPostRewardedContainer = post;

    // A skin has just been earned.
    RectTransform* done = kit.Full("CompletedContainer", c, 0, 0, 100, 170);
    u->CompletedContainer = done;
    Transform* dn = ShopUiKit::T(*done);
    kit.Label("CompletedCaption", dn, kTop, {0, -24}, {600, 44}, "NEW SKIN UNLOCKED!", 36, kInk, true);
    AspectRatioFitter* fit2 = nullptr;
    auto doneImages = SkinPicture(kit, "CompletedSkin", dn, {0, 100}, 260, &fit2);
    u->ProggressComplatedContainer_SeletedSkinImage = doneImages.back();
    u->ProggressComplatedContainer_AspectRatioFitter = fit2;
    Text* pct2 = nullptr;
    u->ComplatedUnlockSlider =
        Bar(kit, "ComplatedUnlockSlider", dn, {0, -70}, {520, 50}, Palette::Good, &pct2);
    u->ComplatedUnlockSliderText = pct2;
    PanelButton<ButtonClaimSkin>(u, kit, "ButtonClaimSkin", dn, {0, -170}, {430, 104}, Palette::Purple,
                                 "CLAIM SKIN", 0.3f);
    // The refusal has the longer opening delay, 1.2 against 0.3 for the claim, so the two do not
    // share one start.
    PanelButton<ButtonLoseItSkin>(u, kit, "ButtonLoseItSkin", dn, {0, -262}, {300, 64}, Palette::Muted,
                                  "No thanks", 1.2f);
    // Of the three views, progress alone starts active; this one and the full one wait to be
    // switched on.
    done->gameObject().SetActive(false);

    // Every skin earned.
    RectTransform* full = kit.Full("ShopFullContainer", c, 0, 0, 100, 170);
    u->ShopFullContainer = full;
    Transform* fl = ShopUiKit::T(*full);
    kit.Label("FullCaption", fl, kTop, {0, -24}, {600, 44}, "ALL SKINS UNLOCKED!", 36, kInk, true);
    RectTransform* trophy = kit.Box("FullTrophy", fl, kCentre, {0, 120}, {200, 200});
    kit.Fill(*trophy, Palette::Gold, ImageShape::Circle);
    kit.Write(*trophy, "ALL", 70, Palette::Shade(Palette::Gold, -0.4f), true);
    u->FullRewardText = kit.Label("FullRewardText", fl, kCentre, {20, -10}, {300, 64}, "+0", 50,
                                  Palette::Shade(Palette::Coin, -0.35f), true);
    kit.Coin("FullRewardCoin", fl, kCentre, {-110, -10}, 50);
    auto* fpre = GameObject::Create("FullProggressContainerPreRewardedContainer", fl);
    fpre->AddComponent<RectTransform>()->Stretch();
    // The same before and after pair as in the progress view, with objects of its own, so the
    // system keeps separate fields for the two.
    u->FullProggressContainerPreRewardedContainer = fpre;
    u->FullMultiplierSlider = Needle(kit, "FullMultiplierSlider", &fpre->transform(), {0, -110});
    Text* fclaim = nullptr;
    PanelButton<ButtonClaimFull>(u, kit, "ButtonClaimFull", &fpre->transform(), {0, -225}, {430, 104},
                                 Palette::Purple, "Claim 2x", 0, &fclaim);
    u->FullClaimButtonText = fclaim;
    auto* fpost = GameObject::Create("FullProggressContainerPostRewardedContainer", fl);
    fpost->AddComponent<RectTransform>()->Stretch();
    kit.Label("FullCollected", &fpost->transform(), kCentre, {0, -160}, {560, 60}, "COLLECTED!", 44,
              Palette::Good, true);
    fpost->SetActive(false);
    u->FullProggressContainerPostRewardedContainer = fpost;
    full->gameObject().SetActive(false);

    // Where the battle's next button goes while the panel is up.
    kit.Box("UnlockButtonSlot", c, kBottom, kCentre, {0, 85}, {620, 150});

    // Created after the card, so the flying coins draw over it.
    RectTransform* coins = kit.Full("UnlockScatteredMoneyArea", p);
    u->ScatteredMoneyArea = coins;
    // The kit is captured by value because it is a local of this function, while the prefab can be
    // instantiated long after it has returned.
    u->ScatteredMoneyPrefab = Prefab("UnlockScatteredCoin", [kit](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta(kit.S(Vector2(40, 40)));
        kit.Fill(*rt, Palette::Shade(Palette::Coin, -0.25f), ImageShape::Circle);
        RectTransform* face = kit.Box("Face", &root.transform(), {0.5f, 0.5f}, {0, 0}, {32, 32});
        kit.Fill(*face, Palette::Coin, ImageShape::Circle);
    });

    // Keys and gamepad on the panel where the scene has no menu focus of its own (the battle):
    // arrows or Tab move a frame between the panel's buttons, Enter presses.
    RectTransform* frame = kit.Full("UnlockFocusFrame", p);
    // Scaled once here, since the edges below are set directly and not through the kit.
    const float w = kit.S(6);
    struct Edge {
        const char* name;
        Vector2 min, max, pivot, size;
    };
    // An edge is anchored along one side and has its pivot on that side, so its thickness grows
    // inwards. Top spans x 0 to 1 at y 1: the 0 in its size keeps the full width and w is its
    // height.
    for (const Edge& e :
         {Edge{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, w}}, Edge{"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, w}},
          Edge{"Left", {0, 0}, {0, 1}, {0, 0.5f}, {w, 0}},
          Edge{"Right", {1, 0}, {1, 1}, {1, 0.5f}, {w, 0}}}) {
        auto* g = GameObject::Create(std::string("UnlockFocusFrame_") + e.name, ShopUiKit::T(*frame));
        auto* edge = g->AddComponent<RectTransform>();
        edge->SetAnchors(e.min, e.max);
        edge->SetPivot(e.pivot);
        edge->SetAnchoredPosition({0, 0});
        edge->SetSizeDelta(e.size);
        kit.Fill(*edge, Palette::Gold, ImageShape::Rect, 0);
    }
    frame->gameObject().SetActive(false);
    auto* focusObject = GameObject::Create("UnlockFocus", p);
    auto* focus = focusObject->AddComponent<MenuFocus>();
    focus->Frame = frame;
    focusObject->AddComponent<UnlockFocusGuard>()->Focus = focus;

    // Comes after all the building: showing the panel later enables the focus guard again, by then
    // with its Focus set.
    panel->SetActive(false);
    return panel;
}

// Searches the panel's tree with an explicit stack and stops at the slot. It does not test whether
// objects are active, so it works while the panel is still hidden. Without a slot the button stays
// where it was.
void AdoptButton(GameObject& panel, GameObject& button, Vector2 pos) {
    Transform* slot = nullptr;
    std::vector<Transform*> stack{&panel.transform()};
    while (!stack.empty() && !slot) {
        Transform* x = stack.back();
        stack.pop_back();
        if (x->gameObject().name() == "UnlockButtonSlot") slot = x;
        for (Transform* ch : x->children()) stack.push_back(ch);
    }
    if (!slot) return;
    button.transform().SetParent(slot, false);
    if (auto* rt = button.GetComponent<RectTransform>()) {
        // The button's old anchors belonged to its former parent, so it is centred in the slot
        // before the position is applied. Its size delta is kept, and `pos` is used unscaled.
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetAnchoredPosition(pos);
    }
}

}  // namespace ShopBuilder
