/*
 * Builds the shop once from the category data, then opens, closes and refreshes it. Start runs
 * Setup, which makes a page, a page toggle and a preview holder per category, ties the scroll view
 * to the toggles and spaces the preview spots. While the view scrolls, the camera travels along
 * those spots in step with the content. Balance changes go through the static AddMoney, which
 * raises OnTotalMoneyRefresh; an enabled shop answers by rewriting its labels. Player data is
 * looked up through Users, so the balance calls also work without a shop in the scene.
 */
#include "economy/M_Shop.h"

#include <algorithm>
#include <cmath>

#include "app/flow/ContainerManager.h"
#include "app/variants/M_AB.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "economy/CoinScatter.h"
#include "economy/ShopItemButton.h"
#include "economy/ShopPages.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using platform::ui::RectTransform;

namespace {
// CostumeItems returns a reference, so its empty result has to be an object that outlives the
// call.
const std::vector<ShopItemData> kNoItems;

// Top inset x: the upper offset is -x; bottom inset x: the lower offset is x.
Tween TopInset(RectTransform& rt, float from, float to, float seconds) {
    // The tween can run longer than the rect exists, so each step checks this reference before it
    // writes.
    Ref<RectTransform> r(&rt);
    return Tweens::Value<float>([from] { return from; },
                                [r](float v) {
                                    if (r) r->SetTop(v);
                                },
                                to, seconds)
        .SetTarget(&rt.gameObject());
}
Tween BottomInset(RectTransform& rt, float from, float to, float seconds) {
    Ref<RectTransform> r(&rt);
    return Tweens::Value<float>([from] { return from; },
                                [r](float v) {
                                    if (r) r->SetBottom(v);
                                },
                                to, seconds)
        .SetTarget(&rt.gameObject());
}
}  // namespace

M_Shop* M_Shop::I() {
    if (II) return II;
    if (auto* g = GameObject::Find("M_Shop")) return g->GetComponent<M_Shop>();
    return nullptr;
}

UserDataManager* M_Shop::Users() {
    // The shop's own pointer comes first, then the application container, then the singleton.
    // Callers must still handle null, which is the result when all three have nothing.
    if (M_Shop* shop = I(); shop && shop->UserDataManager) return shop->UserDataManager;
    if (ContainerManager::MainContainer)
        if (auto* u = ContainerManager::MainContainer->TryResolve<::UserDataManager>()) return u;
    if (auto* s = UserDataManagerSingleton::Instance()) return s->userDataManager;
    return nullptr;
}

int M_Shop::Balance() {
    ::UserDataManager* u = Users();
    return u ? u->UserData.Progress.Money : 0;
}

void M_Shop::AddMoney(int amount) {
    ::UserDataManager* u = Users();
    if (!u) {
        // Without player data there is no balance to change, so nothing is stored and listeners
        // are not told.
        log::Warn("[shop] no player data: a change of " + std::to_string(amount) + " coins is dropped");
        return;
    }
    u->AddMoney(amount);
    // Raised after the record has changed, because Refresh reads the balance back from the record
    // and would otherwise show the old number.
    if (!OnTotalMoneyRefresh.Empty()) OnTotalMoneyRefresh.Invoke();
}

void M_Shop::Awake() {
    II = this;
    // A press lock left by a scene that went away mid-animation must not freeze this shop.
    ButtonsLocked = false;
    // A pointer assigned before Awake is kept. The singleton is asked only if the container gave
    // nothing.
    if (!UserDataManager && ContainerManager::MainContainer)
        UserDataManager = ContainerManager::MainContainer->TryResolve<::UserDataManager>();
    if (!UserDataManager)
        if (auto* s = UserDataManagerSingleton::Instance()) UserDataManager = s->userDataManager;
}

void M_Shop::OnDestroy() {
    // A newer shop may already have registered itself, and its entry must survive the end of this
    // one.
    if (II == this) II = nullptr;
    ButtonsLocked = false;
}

void M_Shop::Start() {
    // The canvas is active only while Setup builds the pages and measures the preview image, then
    // stays hidden until Open.
    if (GameObject* c = ShopCanvas.get()) c->SetActive(true);
    Setup();
    if (GameObject* c = ShopCanvas.get()) c->SetActive(false);
    StartRoutine(ICheckVariant());
}

Routine M_Shop::ICheckVariant() {
    // The variant is checked six frame ends after Start. The whole shop object is removed unless
    // Meta or MetaRanking is active, so other code must cope with I() returning null.
    for (int i = 0; i < 6; ++i) co_await EndOfFrame();
    if (!M_AB::CurrentABCheck(AB::Meta) && !M_AB::CurrentABCheck(AB::MetaRanking)) Destroy(&gameObject());
}

void M_Shop::OnEnable() {
    // The flag keeps a second enable from subscribing twice. The handler holds a bare this, so
    // OnDisable has to remove it.
    if (!refreshSubscribed_) {
        refreshHandle_ = OnTotalMoneyRefresh.Subscribe([this] { Refresh(); });
        refreshSubscribed_ = true;
    }
}

void M_Shop::OnDisable() {
    if (refreshSubscribed_) OnTotalMoneyRefresh.Unsubscribe(refreshHandle_);
    refreshSubscribed_ = false;
}

const std::vector<ShopItemData>& M_Shop::CostumeItems() const {
    // With fewer than two categories the list is empty, so an item button adds up no level counts
    // and gets an unlock level of 0.
    return ShopCategoryDatas.size() > 1 ? ShopCategoryDatas[1].CurrentShopItemDataList : kNoItems;
}

void M_Shop::Setup() {
    if (setUp_) return;
    if (ShopCategoryDatas.empty()) {
        log::Error("[shop] no shop category: the shop stays empty");
        return;
    }
    // Set only once categories are known to exist: a call made before the data arrived returns
    // above and may be repeated, while a second call after this point does nothing.
    setUp_ = true;
    if (ShopCategoryDatas.size() < 2) log::Warn("[shop] no costume category: level unlocks count from 0");
    CurrentSCPages.clear();
    for (const ShopCategoryData& c : ShopCategoryDatas) {
        // Each of the three parts goes under its own container, or directly under the shop object
        // when that container is not assigned.
        GameObject* pageObject =
            Instantiate(SCPagePrefab, SCPageContainer ? &SCPageContainer->transform() : &transform());
        GameObject* toggleObject = Instantiate(
            SCPaginationPrefab, SCPaginationContainer ? &SCPaginationContainer->transform() : &transform());
        GameObject* holderObject = Instantiate(
            SCCameraPaginationPrefab,
            SCCameraPaginationContainer ? &SCCameraPaginationContainer->transform() : &transform());
        SCPage* page = pageObject ? pageObject->GetComponent<SCPage>() : nullptr;
        SCPagination* toggle = toggleObject ? toggleObject->GetComponent<SCPagination>() : nullptr;
        SCCameraPagination* holder =
            holderObject ? holderObject->GetComponent<SCCameraPagination>() : nullptr;
        if (!page) {
            log::Error("[shop] the page template has no SCPage");
            continue;
        }
        // The key has to be in place before page->Setup, because item buttons build the names of
        // their saved flags from it.
        page->PlayerPrefsName = c.PlayerPrefsName;
        CurrentSCPages.emplace_back(page);
        if (toggle) {
            // The toggle holds the preview holder and the page holds the toggle, so later code
            // reaches both from the page alone.
            toggle->CurrentSCCameraPagination = holder;
            page->CurrnetSCPagination = toggle;
            if (ui::Toggle* t = toggle->CurrentToggle.get()) t->SetGroup(SCPaginationToggleGroup.get());
        }
        if (ui::Text* t = page->NameText.get()) t->text = c.Name;
        if (ui::Text* t = page->DescriptionText.get()) t->text = c.Description;
        // Only a category flagged for it gets the strip template; the others pass an empty Prefab.
        page->Setup(c.CurrentShopItemDataList, ShopItemButtonPrefab,
                    c.RandomUnlockAndRWMoneyContainer ? RandomUnlockAndRWMoneyContainerPrefab : Prefab());
    }
    if (!CurrentSCPages.empty())
        if (SCPagination* first = CurrentSCPages.front()->CurrnetSCPagination.get()) {
            // The first page starts as chosen. Its toggle is switched without notice, so
            // ValueChanged is called by hand to put the pagination in the matching state.
            first->ValueChanged(true);
            if (ui::Toggle* t = first->CurrentToggle.get()) t->SetIsOnWithoutNotify(true);
        }
    if (ui::ScrollSnap* snap = CurrentSimpleScrollSnap.get()) {
        snap->SetEnabled(true);
        if (auto* scroll = snap->GetComponent<ui::ScrollRect>(); scroll && !scrollSubscribed_) {
            scrollHandle_ = scroll->onValueChanged.Subscribe([this](Vector2) { ScrollRectValueChanged(); });
            scrollSubscribed_ = true;
        }
        // The page toggles follow the page the view settles on, and move it when pressed.
        Ref<M_Shop> self(this);
        snap->onPageChanged.Subscribe([self](int page) {
            M_Shop* s = self.get();
            // The page number comes from the scroll view and may lie outside the list, and the
            // shop may be gone by the time the event arrives.
            if (!s || page < 0 || page >= static_cast<int>(s->CurrentSCPages.size())) return;
            if (SCPage* p = s->CurrentSCPages[static_cast<size_t>(page)].get())
                if (SCPagination* pg = p->CurrnetSCPagination.get())
                    if (ui::Toggle* t = pg->CurrentToggle.get()) t->SetIsOn(true);
        });
        for (size_t i = 0; i < CurrentSCPages.size(); ++i)
            if (SCPage* p = CurrentSCPages[i].get())
                if (SCPagination* pg = p->CurrnetSCPagination.get())
                    if (ui::Toggle* t = pg->CurrentToggle.get()) {
                        Ref<ui::ScrollSnap> snapRef(snap);
                        const int index = static_cast<int>(i);
                        t->onValueChanged.Subscribe([snapRef, index](bool on) {
                            // Comparing with the current page breaks the loop between the two
                            // handlers: settling on a page switches its toggle on, which lands
                            // here again and must not start another move.
                            if (on && snapRef && snapRef->currentPage() != index) snapRef->GoToPage(index);
                        });
                    }
    }
    if (Camera* cam = ShopCamera.get()) cam->cullingMask = cullingMaskLayer;
    // The size of the preview image on screen stands in for the texture's size below when the
    // camera has no render texture.
    if (ui::RawImage* raw = RawImageRenderTexture.get())
        if (auto* rt = raw->GetComponent<RectTransform>()) ShopCameraSize = rt->rect().size();
    if (Camera* cam = ShopCamera.get()) {
        if (!CurrentRenderTexture)
            CurrentRenderTexture = std::dynamic_pointer_cast<RenderTexture>(cam->targetTexture);
        const int w =
            CurrentRenderTexture ? CurrentRenderTexture->width() : static_cast<int>(ShopCameraSize.x);
        const int h =
            CurrentRenderTexture ? CurrentRenderTexture->height() : static_cast<int>(ShopCameraSize.y);
        // The world width the camera sees. orthographicSize is half the visible height, so the
        // full height is doubled and multiplied by the aspect ratio: size 5 with a 1080 x 1920
        // texture gives 5 * 2160 / 1920 = 5.625. A zero height gives 0 instead of a division by
        // zero.
        CameraPaginationSizeX =
            h > 0 ? cam->orthographicSize * (2.0f * static_cast<float>(w)) / static_cast<float>(h) : 0;
    }
    if (GameObject* row = CameraPagination.get()) {
        const auto& spots = row->transform().children();
        // Spot 0 keeps its place and the others are set at even steps to its right. With a width
        // of 5.625 and an offset factor of 2, spot 2 lands at x = 22.5. ScrollRectValueChanged
        // uses the same step, so both must change together.
        for (size_t i = 1; i < spots.size(); ++i)
            spots[i]->SetLocalPosition(
                {CameraPaginationSizeX * static_cast<float>(i) * shopCameraOffsetX, 0, 0});
    }
    Refresh();
}

void M_Shop::ScrollRectValueChanged() {
    ui::ScrollSnap* snap = CurrentSimpleScrollSnap.get();
    Camera* cam = ShopCamera.get();
    GameObject* row = CameraPagination.get();
    auto* scroll = snap ? snap->GetComponent<ui::ScrollRect>() : nullptr;
    // Any missing part leaves the camera where it is.
    if (!snap || !cam || !row || !scroll || !scroll->content) return;
    const float n = static_cast<float>(row->transform().children().size());
    const float x = scroll->content->anchoredPosition().x;
    const float W = scroll->content->rect().width;
    const float P = snap->panelWidth();
    // One page (or a content no wider than the view) has nowhere to scroll: the camera stays on spot 0.
    const float travel = W - P;
    // Maps the scroll range onto the row of spots. The content's x goes from 0 to -travel, so the
    // sign is flipped. With 3 spots, a width of 5.625, a factor of 2, W = 3240 and P = 1080,
    // travel is 2160; at x = -2160 the camera stands at 2 * 5.625 * 2 = 22.5, exactly on spot 2.
    // The 0.5 limit also keeps the division away from zero.
    const float camX =
        travel > 0.5f ? shopCameraOffsetX * (-(CameraPaginationSizeX * (n - 1) * x) / travel) : 0.0f;
    cam->transform().SetLocalPosition({camX, 0, 0});
}

void M_Shop::Open() {
    if (GameObject* c = ShopCanvas.get()) c->SetActive(true);
    if (GameObject* c = ShopCameraContainer.get()) c->SetActive(true);
    // Pages made while the canvas was hidden are placed now, so the view can go to one at once.
    ui::ForceLayout();
    if (RectTransform* body = AnimationContainer.get()) {
        Tweens::KillAll(body->transform());
        // Top inset 1920 with bottom inset -1920 shifts the body down by 1920 units without
        // changing its height. Both tweens share time and ease, so it slides up as one piece.
        TopInset(*body, 1920, 0, 0.5f).SetEase(Ease::OutExpo);
        BottomInset(*body, -1920, 0, 0.5f).SetEase(Ease::OutExpo);
    }
    Refresh();
    // Level, coins and stored flags may have changed since Setup, so each button works out its
    // state again before the previews are refreshed.
    for (auto& p : CurrentSCPages) {
        SCPage* page = p.get();
        if (!page) continue;
        for (auto& b : page->ShopItemButtons)
            if (b) b->RefreshUI();
        page->CameraPaginationContainerRefresh();
    }
}

void M_Shop::Close() {
    if (GameObject* c = ShopCameraContainer.get()) c->SetActive(false);
    GameObject* canvas = ShopCanvas.get();
    // Tested before the slide starts, while the canvas is still active. Closing a shop that is
    // already hidden raises nothing.
    if (canvas && canvas->activeSelf()) OnClosedWhileShown.Invoke();
    if (RectTransform* body = AnimationContainer.get()) {
        // The slide covers the body's present height, so it leaves its place completely whatever
        // the screen size.
        const float h = body->rect().height;
        Tweens::KillAll(body->transform());
        TopInset(*body, 0, h, 0.25f).SetEase(Ease::OutExpo);
        Ref<GameObject> c(canvas);
        // Only this one of the two equally long tweens hides the canvas, at the end of the slide.
        // The reference covers a canvas destroyed in the meantime.
        BottomInset(*body, 0, -h, 0.25f).SetEase(Ease::OutExpo).OnComplete([c] {
            if (GameObject* g = c.get()) g->SetActive(false);
        });
    } else if (canvas) {
        // Without a body to slide, the canvas is hidden at once.
        canvas->SetActive(false);
    }
}

void M_Shop::Refresh() {
    ::UserDataManager* u = Users();
    // Missing player data shows as 0 coins and as level 1, which the next label prints as "Level
    // 0".
    if (ui::Text* t = TotalMoneyText.get()) t->text = std::to_string(u ? u->UserData.Progress.Money : 0);
    if (ui::Text* t = LevelNumberText.get())
        t->text = "Level " + std::to_string((u ? u->UserData.Progress.Level() : 1) - 1);
}

void M_Shop::MoneyCounterAnimation(int A, int B, Vector3 beginPosition) {
    // Display only: A and B are the balances before and after, and the caller makes the real
    // change through AddMoney.
    CoinScatter::Count(TotalMoneyText.get(), A, B);
    CoinScatter::Scatter(ScatteredMoneyPrefab, ScatteredMoneyArea.get(), TotalMoneyText.get(), A, B,
                         {beginPosition.x, beginPosition.y});
}

void M_Shop::NotificationOpen(const std::string& text) {
    // The template is optional; without it the message is silently skipped and the caller carries
    // on.
    if (!ShopNotificationPrefab.valid()) return;
    GameObject* g = Instantiate(ShopNotificationPrefab,
                                NotificationContainer ? &NotificationContainer->transform() : &transform());
    if (auto* n = g ? g->GetComponent<ShopNotification>() : nullptr) n->Play(text);
}
