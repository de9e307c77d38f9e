/*
 * Builds the whole shop screen in code: the panel with its bars and page view, the preview stage
 * with its camera, and the controller that runs them. The helpers at the top return prefabs,
 * recipes that fill a new root object and hand its parts to the component that drives them.
 * BuildShop lays out the fixed parts first, then gives those parts, the catalogue's categories and
 * the prefabs to M_Shop. Pages, toggles and item buttons are not created here, only their recipes.
 * The panel is returned inactive.
 */
#include "content/shop/ShopBuilder.h"

#include <memory>

#include "content/palette/Palette.h"
#include "content/shop/ShopBodyFit.h"
#include "content/shop/ShopContent.h"
#include "content/shop/ShopKeys.h"
#include "content/shop/ShopModels.h"
#include "content/shop/ShopUiKit.h"
#include "economy/M_Money.h"
#include "economy/M_Shop.h"
#include "economy/ShopButtons.h"
#include "economy/ShopData.h"
#include "economy/ShopItemButton.h"
#include "economy/ShopPages.h"
#include "economy/UnlockButtons.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace platform;
using namespace platform::ui;

namespace {
constexpr Vector2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f}, kLeft{0, 0.5f}, kRight{1, 0.5f};
constexpr float kBarSpace = 130;  // the main menu's bottom bar stays reachable below the shop
constexpr float kTopBar = 100, kPreview = 300, kToggles = 70;
// The bars and the page share out 1280 units of height, so making a bar taller takes the same
// amount from the page. BuildShop stacks its parts with the same constants, which keeps the
// offsets and this height in step.
constexpr float kPageHeight = 1280 - kBarSpace - kTopBar - kPreview - kToggles;  // 680
constexpr float kCell = 128, kStrip = 130;
constexpr int kShopOrder = 60;
const Color kInk = Palette::TextDark;

// The kit is captured by value, here and in the other recipes, so a prefab can outlive the
// BuildShop call that made it. Numbers given to the kit's Box, Full and Label are design units,
// while sizes set straight on a component go through kit.S first.
Prefab ItemButtonPrefab(ShopUiKit kit) {
    return Prefab("ShopItemButton", [kit](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta(kit.S(Vector2(kCell, kCell)));
        Image* card = kit.Fill(*rt, Palette::PanelLight, ImageShape::Rounded, 18, true);
        auto* button = root.AddComponent<ui::Button>();
        button->targetGraphic = card;
        auto* item = root.AddComponent<ShopItemButton>();
        item->CurrentButton = button;
        Transform* t = &root.transform();

        // The larger bottom inset lifts the icon away from the edge where the badges sit.
        RectTransform* icons = kit.Full("IconContainer", t, 12, 12, 10, 22);
        auto* fit = icons->gameObject().AddComponent<AspectRatioFitter>();
        fit->aspectMode = AspectRatioFitter::Mode::FitInParent;
        item->IconContainer = icons;
        item->IconAspectRatioFitter = fit;
        RawImage* shadow = kit.Picture("IconShadowImage", ShopUiKit::T(*icons));
        // Opposite insets of 4 and -4 move the shadow sideways and down without changing its size,
        // so it keeps the icon's shape.
        shadow->GetComponent<RectTransform>()->SetInsets(kit.S(4), -kit.S(4), kit.S(4), -kit.S(4));
        shadow->color = Color(0, 0, 0, 0.3f);
        item->IconShadowImage = shadow;
        item->IconImage = kit.Picture("IconImage", ShopUiKit::T(*icons));
        RawImage* black = kit.Picture("IconBlackImage", ShopUiKit::T(*icons));
        black->color = Color(0.05f, 0.06f, 0.1f, 1);
        item->IconBlackImage = black;

        // Made after the icons and filled with an opaque colour, so the icon is covered while this
        // container is active.
        RectTransform* question = kit.Full("QuestionMarkContainer", t, 10, 10, 10, 10);
        kit.Fill(*question, Palette::Shade(Palette::Panel, 0.25f), ImageShape::Rounded, 14);
        kit.Write(*question, "?", 78, Palette::Cream, true);
        item->QuestionMarkContainer = question;

        // The negative insets push the frame 4 units beyond the card on each side. Its strips are
        // 7 thick, so 4 of them lie outside the card and 3 cover its edge.
        RectTransform* selected = kit.Full("SelectedItemContainer", t, -4, -4, -4, -4);
        const float w = kit.S(7);
        struct Edge {
            const char* name;
            Vector2 min, max, pivot, size;
        };
        // Four strips leave the middle open, so the icon stays visible inside the frame. Each
        // strip stretches along its own side, where its size is 0 because the anchors give the
        // length, and is w thick across it.
        for (const Edge& e : {Edge{"FrameTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, w}},
                              Edge{"FrameBottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, w}},
                              Edge{"FrameLeft", {0, 0}, {0, 1}, {0, 0.5f}, {w, 0}},
                              Edge{"FrameRight", {1, 0}, {1, 1}, {1, 0.5f}, {w, 0}}}) {
            auto* g = GameObject::Create(e.name, ShopUiKit::T(*selected));
            auto* edge = g->AddComponent<RectTransform>();
            edge->SetAnchors(e.min, e.max);
            edge->SetPivot(e.pivot);
            edge->SetAnchoredPosition({0, 0});
            edge->SetSizeDelta(e.size);
            kit.Fill(*edge, Palette::Good, ImageShape::Rect, 0);
        }
        RectTransform* tick = kit.Box("Equipped", ShopUiKit::T(*selected), {1, 1}, {-14, -14}, {40, 40});
        kit.Fill(*tick, Palette::Good, ImageShape::Circle);
        kit.Write(*tick, "ON", 17, Palette::Text, true);
        item->SelectedItemContainer = selected;

        // The three badges made with this share one slot at the bottom of the card, 112 wide (128
        // - 16), so they overlap whenever more than one is active. The recipe hides none of them
        // and hands each container to the item component.
        auto badge = [&](const char* name, const Color& c) {
            RectTransform* b = kit.Box(name, t, kBottom, {0, 4}, {kCell - 16, 36});
            kit.Fill(*b, c, ImageShape::Rounded, 16);
            return b;
        };
        RectTransform* level = badge("ActivationLevelNumberInfoContainer", Palette::Accent);
        kit.Label("LevelCaption", ShopUiKit::T(*level), kLeft, {12, 0}, {46, 32}, "LVL", 18, Palette::Text,
                  true, TextAlign::MiddleLeft);
        item->ActivationLevelNumberInfoText =
            kit.Label("LevelNumber", ShopUiKit::T(*level), kRight, {-12, 0}, {50, 32}, "0", 24, Palette::Text,
                      true, TextAlign::MiddleRight);
        item->ActivationLevelNumberInfoContainer = level;

        RectTransform* video = badge("RewarderInfoContainer", Palette::Purple);
        RectTransform* play = kit.Box("PlayIcon", ShopUiKit::T(*video), kLeft, {20, 0}, {22, 22});
        kit.Fill(*play, Palette::Text, ImageShape::Circle);
        kit.Write(*play, "AD", 11, Palette::Purple, true);
        item->RewardedWatchStatusText = kit.Label("WatchStatus", ShopUiKit::T(*video), kCentre, {12, 0},
                                                  {70, 32}, "0/1", 24, Palette::Text, true);
        item->RewarderInfoContainer = video;

        RectTransform* money = badge("MoneyInfoContainer", Palette::Shade(Palette::Panel, 0.1f));
        kit.Coin("PriceCoin", ShopUiKit::T(*money), kLeft, {18, 0}, 24);
        item->MoneyText = kit.Label("Price", ShopUiKit::T(*money), kCentre, {12, 0}, {76, 32}, "0", 24,
                                    Palette::Gold, true);
        item->MoneyInfoContainer = money;

        item->NameText = kit.Label("NameText", t, kTop, {0, -6}, {kCell, 24}, "", 16, kInk);
    });
}

// A page has a fixed size of 720 x 680 and hangs from its top left corner. The width of 720 is
// repeated in BuildShop, for the page container and for ShopBodyFit's pageWidth, and the three
// must change together or the pages no longer line up with the view.
Prefab PagePrefab(ShopUiKit kit) {
    return Prefab("SCPage", [kit](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta(kit.S(Vector2(720, kPageHeight)));
        auto* page = root.AddComponent<SCPage>();
        page->PageCanvas = root.AddComponent<ui::Canvas>();
        Transform* t = &root.transform();
        page->NameText = kit.Label("NameText", t, kTop, {0, -28}, {680, 44}, "", 34, Palette::Text, true);
        page->DescriptionText =
            kit.Label("DescriptionText", t, kTop, {0, -66}, {680, 30}, "", 21, Palette::Cream);
        // Over the titles: while the roulette runs only the grid stands out.
        RectTransform* bg = kit.Full("ItemContainerBackground", t, 8, 8, 0, 0);
        kit.Fill(*bg, Palette::Shade(Palette::Night, -0.45f), ImageShape::Rounded, 24, true);
        bg->gameObject().SetActive(false);
        page->ItemContainerBackgroundRectTransform = bg;
        // Comes after the background so that the items draw over it. The 90 units at the top are
        // kept for the two titles, which leaves 590 of the page's 680 for items.
        RectTransform* body = kit.Full("ItemContainer", t, 0, 0, 90, 0);
        page->ItemContainer = body;
        RectTransform* view = kit.Full("PageScrollView", ShopUiKit::T(*body));
        page->PageScrollViewRectTransform = view;
        RectTransform* gridRt = kit.Full("ItemContent", ShopUiKit::T(*view), 10, 10, 0, 0);
        auto* grid = gridRt->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = kit.S(Vector2(kCell, kCell));
        grid->spacing = kit.S(Vector2(8, 8));
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        // Five columns take 5 x 128 + 4 x 8 = 672 units, which fits the 700 left between the side
        // insets; a sixth would need 808. Three rows with padding take 416 units, and with the 130
        // high strip at the bottom that makes 546 of the 590 available. A fourth row would run
        // under the strip.
        grid->constraintCount = 5;
        grid->childAlignment = ChildAlignment::UpperCenter;
        grid->padding.top = kit.S(8);
        grid->padding.bottom = kit.S(8);
        page->ItemContentGLG = grid;
    });
}

// Labels are dealt out by creation order: the first toggle built takes names[0], the second
// names[1]. This matches the pages only if the toggles are created once each in category order.
// The counter is shared by all copies of the recipe and is not reset, so with two names a third
// toggle gets an empty caption.
Prefab TogglePrefab(ShopUiKit kit, std::shared_ptr<std::vector<std::string>> names) {
    auto counter = std::make_shared<size_t>(0);
    return Prefab("SCPagination", [kit, names, counter](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta(kit.S(Vector2(200, 54)));
        Image* plate = kit.Fill(*rt, Palette::Shade(Palette::Panel, 0.15f), ImageShape::Rounded, 27, true);
        auto* toggle = root.AddComponent<Toggle>();
        toggle->targetGraphic = plate;
        auto* pg = root.AddComponent<SCPagination>();
        pg->CurrentToggle = toggle;
        RectTransform* on = kit.Full("SelectionCont", &root.transform(), 3, 3, 3, 3);
        kit.Fill(*on, Palette::Accent, ImageShape::Rounded, 24);
        on->gameObject().SetActive(false);
        pg->SelectionCont = &on->gameObject();
        const std::string label = *counter < names->size() ? (*names)[*counter] : "";
        ++*counter;
        kit.Write(*kit.Full("Caption", &root.transform()), label, 26, Palette::Text, true);
        // A plain button over the toggle, so keyboard and gamepad focus can reach the page too.
        RectTransform* hit = kit.Full("SCPaginationButton", &root.transform());
        // Fully transparent, but still a target for presses. The button tints the plate underneath
        // instead, since a change on this image would not be seen.
        kit.Fill(*hit, Color(0, 0, 0, 0), ImageShape::Rect, 0, true);
        auto* press = hit->gameObject().AddComponent<ui::Button>();
        press->targetGraphic = plate;
        // Held as a Ref and tested in the handler, because the press may come after the toggle is
        // gone. The handler only switches on, so pressing the current page's button does not
        // deselect it.
        Ref<Toggle> t(toggle);
        press->onClick.Subscribe([t] {
            if (t) t->SetIsOn(true);
        });
    });
}

// The turn is put on the inner Container and not on the root, so the root can be placed along the
// stage without disturbing the angle.
Prefab HolderPrefab() {
    return Prefab("SCCameraPagination", [](GameObject& root) {
        auto* holder = root.AddComponent<SCCameraPagination>();
        auto* c = GameObject::Create("Container", &root.transform());
        // A quarter turn towards the camera shows each model in three dimensions.
        c->transform().SetLocalEulerAngles({6, 20, 0});
        holder->Container = c;
    });
}

// Prices and reward are copied out of the catalogue before the capture. Capturing cat itself by
// reference would leave the recipe tied to an object that may be gone when the strip is built.
Prefab StripPrefab(ShopUiKit kit, const ShopCatalogue& cat) {
    auto prices = cat.RandomUnlockPrices;
    const int free = cat.FreeMoneyReward;
    return Prefab("RandomUnlockAndRWMoneyContainer", [kit, prices, free](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 0});
        rt->SetPivot({0.5f, 0});
        rt->SetSizeDelta({0, kit.S(kStrip)});
        rt->SetAnchoredPosition({0, 0});
        Transform* t = &root.transform();
        // Two buttons 320 wide centred at -170 and 170 leave a gap of 20 between them and span 660
        // of the page's 720. Their own captions are empty because the title, coin and amount are
        // added as separate children.
        ui::Button* random =
            kit.Button("RandomUnlockButton", t, kCentre, {-170, 0}, {320, 104}, Palette::Orange, "");
        auto* ru = random->gameObject().AddComponent<ButtonRandomUnlock>();
        ru->CurrentButton = random;
        ru->PurchaseMoneys = prices;
        Transform* rf = ShopUiKit::T(*random->gameObject().GetComponent<RectTransform>());
        kit.Label("RandomCaption", rf, kTop, {0, -12}, {300, 40}, "RANDOM UNLOCK", 26, Palette::Text, true);
        kit.Coin("RandomCoin", rf, kBottom, {-46, 18}, 30);
        ru->PurchaseMoneyText = kit.Label("RandomPrice", rf, kBottom, {20, 16}, {120, 36}, "0", 30,
                                          Palette::Text, true, TextAlign::MiddleLeft);
        ui::Button* freeButton =
            kit.Button("FreeMoneyButton", t, kCentre, {170, 0}, {320, 104}, Palette::Purple, "");
        auto* fm = freeButton->gameObject().AddComponent<ButtonFreeMoney>();
        fm->CurrentButton = freeButton;
        fm->RewardMoney = free;
        Transform* ff = ShopUiKit::T(*freeButton->gameObject().GetComponent<RectTransform>());
        kit.Label("FreeCaption", ff, kTop, {0, -12}, {300, 40}, "FREE COINS", 26, Palette::Text, true);
        kit.Coin("FreeCoin", ff, kBottom, {-46, 18}, 30);
        fm->RewardMoneyText = kit.Label("FreeReward", ff, kBottom, {20, 16}, {120, 36}, "+0", 30,
                                        Palette::Text, true, TextAlign::MiddleLeft);
    });
}

// The two targets are bare position markers, 180 units apart. The background starts at the same
// spot as target A, so moving either means moving both.
Prefab NotificationPrefab(ShopUiKit kit) {
    return Prefab("ShopNotification", [kit](GameObject& root) {
        root.AddComponent<RectTransform>()->Stretch();
        auto* n = root.AddComponent<ShopNotification>();
        Transform* t = &root.transform();
        n->NotificationTargetA = kit.Box("NotificationTargetA", t, kCentre, {0, -120}, {10, 10});
        n->NotificationTargetB = kit.Box("NotificationTargetB", t, kCentre, {0, 60}, {10, 10});
        RectTransform* bg = kit.Box("NotificationBackground", t, kCentre, {0, -120}, {560, 96});
        n->NotificationBackgroundImage =
            kit.Fill(*bg, Palette::WithAlpha(Palette::Panel, 0.95f), ImageShape::Rounded, 30);
        RectTransform* mark = kit.Box("Attention", ShopUiKit::T(*bg), kLeft, {52, 0}, {56, 56});
        kit.Fill(*mark, Palette::Bad, ImageShape::Circle);
        n->AttentionText = kit.Write(*mark, "!", 40, Palette::Text, true);
        n->NotificationText = kit.Label("NotificationText", ShopUiKit::T(*bg), kCentre, {30, 0}, {440, 80},
                                        "", 30, Palette::Text, true);
    });
}

// The darker 40 unit disc behind the 32 unit face shows as a rim 4 units wide.
Prefab CoinPrefab(ShopUiKit kit) {
    return Prefab("ShopScatteredCoin", [kit](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta(kit.S(Vector2(40, 40)));
        kit.Fill(*rt, Palette::Shade(Palette::Coin, -0.25f), ImageShape::Circle);
        RectTransform* face = kit.Box("Face", &root.transform(), kCentre, {0, 0}, {32, 32});
        kit.Fill(*face, Palette::Coin, ImageShape::Circle);
    });
}
}  // namespace

namespace ShopBuilder {

// Besides the panel, this puts the preview camera's container, the model spots, the M_Shop object
// and, if needed, a wallet directly under `canvas`. They are siblings of the returned panel, so
// destroying the panel alone does not remove them.
GameObject* BuildShop(Transform& canvas) {
    ShopUiKit kit(ShopUiKit::ScaleFor(canvas));
    auto cat = ShopContent::Catalogue();
    // A wallet is added only when there is neither a registered instance nor an object of that
    // name. The second test covers one that exists but has not registered itself yet, which would
    // otherwise be duplicated.
    if (!M_Money::I() && !GameObject::Find("M_Money"))
        GameObject::Create("M_Money", &canvas)->AddComponent<M_Money>();

    // The panel.
    auto* panelObject = GameObject::Create("ShopCanvas", &canvas);
    auto* panelRt = panelObject->AddComponent<RectTransform>();
    panelRt->Stretch();
    // On a canvas of its own it draws in that canvas's order (the menu's focus frame stays
    // above it); beside other screens, above them.
    if (auto* own = canvas.gameObject().GetComponent<ui::Canvas>(); !own || !own->isRootCanvas()) {
        auto* panelCanvas = panelObject->AddComponent<ui::Canvas>();
        panelCanvas->overrideSorting = true;
        panelCanvas->sortingOrder = kShopOrder;
    }
    Transform* p = &panelObject->transform();
    RectTransform* anim = kit.Full("AnimationContainer", p);
    // These insets are only a starting layout. The ShopBodyFit added below hangs the body from the
    // top edge and sets its size and scale itself, so later changes to the body's rectangle belong
    // there.
    RectTransform* body = kit.Full("ShopBody", ShopUiKit::T(*anim), 0, 0, 0, kBarSpace);
    kit.Fill(*body, Palette::Night, ImageShape::Rect, 0, true);
    Transform* b = ShopUiKit::T(*body);

    // Top bar: close, level, coins.
    RectTransform* top = kit.Box("TopContainer", b, {0.5f, 1}, {0.5f, 1}, {0, 0}, {720, kTopBar});
    // Stretched across the body, which can be wider than 720 on a wide or scaled-down screen. With
    // the anchors spanning the width, a width of 0 means exactly as wide as the body.
    top->SetAnchors({0, 1}, {1, 1});
    top->SetSizeDelta({0, kit.S(kTopBar)});
    kit.Fill(*top, Palette::Shade(Palette::Night, -0.3f), ImageShape::Rect, 0);
    Transform* tt = ShopUiKit::T(*top);
    ui::Button* close = kit.Button("ButtonShopClose", tt, kLeft, {56, 0}, {80, 72}, Palette::Bad, "X", 38);
    kit.Label("ShopTitle", tt, kCentre, {-40, 14}, {300, 44}, "SHOP", 40, Palette::Gold, true);
    Text* levelText =
        kit.Label("LevelNumberText", tt, kCentre, {-40, -24}, {300, 30}, "Level 0", 22, Palette::Cream);
    RectTransform* coinPill = kit.Box("CoinPill", tt, kRight, {-120, 0}, {210, 62});
    kit.Fill(*coinPill, Palette::Shade(Palette::Night, 0.2f), ImageShape::Rounded, 31);
    Text* money = kit.Label("TotalMoneyText", ShopUiKit::T(*coinPill), kCentre, {22, 0}, {140, 54}, "0", 34,
                            Palette::Text, true, TextAlign::MiddleRight);
    // The coin icon is the counter's first child: the flying coins land on it.
    kit.Coin("CoinIcon", ShopUiKit::T(*money->GetComponent<RectTransform>()), kLeft, {-30, 0}, 46);

    // The 3D preview, filmed by its own camera into a texture.
    RectTransform* frame =
        kit.Box("PreviewFrame", b, {0.5f, 1}, {0.5f, 1}, {0, -kTopBar - 6}, {690, kPreview - 12});
    kit.Fill(*frame, Palette::PanelLight, ImageShape::Rounded, 26);
    RectTransform* rawRt = kit.Full("RawImageRenderTexture", ShopUiKit::T(*frame), 8, 8, 8, 8);
    auto* raw = rawRt->gameObject().AddComponent<RawImage>();
    raw->raycastTarget = false;
    // The preview frame is 690 x 288 and the image is inset by 8 on each side, giving 674 x 272.
    // The texture has to keep these proportions or the models look stretched, so change it
    // together with the frame.
    const Vector2 rawSize = kit.S(Vector2(690 - 16, kPreview - 12 - 16));
    auto target = std::make_shared<RenderTexture>(static_cast<int>(rawSize.x), static_cast<int>(rawSize.y));
    target->name = "ShopPreview";
    raw->texture = target;

    // Toggles of the pages.
    RectTransform* toggleMain = kit.Box("SCPaginationContainerMain", b, {0.5f, 1}, {0.5f, 1},
                                        {0, -kTopBar - kPreview}, {720, kToggles});
    RectTransform* toggles = kit.Full("SCPaginationContainer", ShopUiKit::T(*toggleMain));
    auto* row = toggles->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->spacing = kit.S(12);
    row->childAlignment = ChildAlignment::UpperCenter;
    row->padding.top = kit.S(8);
    auto* group = toggles->gameObject().AddComponent<ToggleGroup>();

    // The pages, side by side in a snapping view.
    RectTransform* viewRt = kit.Full("SCPageView", b, 0, 0, kTopBar + kPreview + kToggles, 0);
    viewRt->gameObject().AddComponent<RectMask>();
    kit.Fill(*viewRt, Color(0, 0, 0, 0), ImageShape::Rect, 0, true);  // catches drags between items
    auto* pagesObject = GameObject::Create("SCPageContainer", ShopUiKit::T(*viewRt));
    auto* pages = pagesObject->AddComponent<RectTransform>();
    pages->SetAnchors({0, 0}, {0, 1});
    pages->SetPivot({0, 0.5f});
    // Wide enough for all pages side by side: three categories give 3 x 720 = 2160 design units.
    // An empty catalogue still gets the width of one page, so the container never starts with no
    // width.
    pages->SetSizeDelta({kit.S(720) * static_cast<float>(std::max<size_t>(1, cat->categories.size())), 0});
    auto* strip = pagesObject->AddComponent<HorizontalLayoutGroup>();
    strip->childAlignment = ChildAlignment::UpperLeft;
    strip->fitToContent = true;
    // Its fields are filled after it is added. If it runs before that, its zero defaults give a
    // scale of 1 and no page view to touch, and the next LateUpdate applies the real values.
    auto* fit = body->gameObject().AddComponent<ShopBodyFit>();
    // This is 1150, the sum of the top bar, preview, toggles and page. Less room than that makes
    // the body shrink.
    fit->height = kit.S(1280 - kBarSpace);
    fit->bottom = kit.S(kBarSpace);
    fit->pageView = viewRt;
    fit->pageWidth = kit.S(720);
    auto* scroll = viewRt->gameObject().AddComponent<ScrollRect>();
    scroll->content = pages;
    scroll->vertical = false;
    // Without inertia a released drag does not coast on, and the snap component on the same object
    // settles the page.
    scroll->inertia = false;
    auto* snap = viewRt->gameObject().AddComponent<ScrollSnap>();

    RectTransform* bottom = kit.Box("BottomContainer", b, {0.5f, 0}, {0.5f, 0}, {0, 0}, {720, 0});
    // Added after the pages, so messages draw over them. It belongs to the body and shrinks with
    // it.
    RectTransform* notes = kit.Full("NotificationContainer", b);
    // Hung from the animation container instead of the body, so flying coins can cross the whole
    // panel and are not affected by the body's scale.
    RectTransform* coins = kit.Full("ScatteredMoneyArea", ShopUiKit::T(*anim));

    // The preview stage, far below the menu world.
    auto* cameraContainer = GameObject::Create("ShopCameraContainer", &canvas);
    // The camera stands at z = 6 and is turned 180 degrees to look back at the model spots at z =
    // 0. That distance of 6 lies well inside its clip range of 0.1 to 16; moving either object
    // must keep it so.
    cameraContainer->transform().SetPosition({0, ShopModels::kPreviewDepth, 6});
    auto* eye = GameObject::Create("ShopCamera", &cameraContainer->transform());
    eye->transform().SetLocalEulerAngles({0, 180, 0});
    auto* cam = eye->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1.15f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 16;
    cam->clearFlags = CameraClearFlags::SolidColor;
    // The same colour as the preview frame's fill, so the edge of the filmed picture does not
    // show.
    cam->backgroundColor = Palette::PanelLight;
    cam->depth = -10;
    cam->targetTexture = target;
    // Inactive from the start, so the camera does not film until the container is switched on. The
    // controller receives the container for that.
    cameraContainer->SetActive(false);
    auto* spots = GameObject::Create("CameraPagination", &canvas);
    spots->transform().SetPosition({0, ShopModels::kPreviewDepth, 0});

    // The controller.
    auto* shopObject = GameObject::Create("M_Shop", &canvas);
    auto* shop = shopObject->AddComponent<M_Shop>();
    shop->ShopCanvas = panelObject;
    shop->AnimationContainer = anim;
    shop->ShopCameraContainer = cameraContainer;
    shop->QuestionMarkPrefab = ShopModels::QuestionMark();
    shop->TotalMoneyText = money;
    shop->LevelNumberText = levelText;
    shop->ShopCategoryDatas = cat->categories;
    shop->SCPageContainer = pages;
    shop->SCPaginationContainer = toggles;
    shop->SCPaginationContainerMain = toggleMain;
    shop->TopContainer = top;
    shop->BottomContainer = bottom;
    shop->SCCameraPaginationContainer = spots;
    shop->CameraPagination = spots;
    shop->CurrentSimpleScrollSnap = snap;
    shop->RawImageRenderTexture = raw;
    shop->ShopCamera = cam;
    shop->cullingMaskLayer = Layers::Mask(ShopModels::kPreviewLayer);
    shop->CurrentRenderTexture = target;
    shop->SCPaginationToggleGroup = group;
    shop->ShopNotificationPrefab = NotificationPrefab(kit);
    shop->NotificationContainer = notes;
    shop->ScatteredMoneyPrefab = CoinPrefab(kit);
    shop->ScatteredMoneyArea = coins;
    // Filled from the same list and in the same order as ShopCategoryDatas, so caption n belongs
    // to category n. The vector is shared with the toggle recipe, which reads it when a toggle is
    // built, after this function's own pointer may be gone.
    auto names = std::make_shared<std::vector<std::string>>();
    for (auto& c : cat->categories) names->push_back(c.Name);
    shop->SCPagePrefab = PagePrefab(kit);
    shop->SCPaginationPrefab = TogglePrefab(kit, names);
    shop->SCCameraPaginationPrefab = HolderPrefab();
    shop->ShopItemButtonPrefab = ItemButtonPrefab(kit);
    shop->RandomUnlockAndRWMoneyContainerPrefab = StripPrefab(kit, *cat);
    close->gameObject().AddComponent<ButtonShopClose>()->CurrentButton = close;
    shopObject->AddComponent<ShopKeys>()->Shop = shop;

    // Hidden only once everything is built and wired, so the shop starts closed.
    panelObject->SetActive(false);
    return panelObject;
}

}  // namespace ShopBuilder
