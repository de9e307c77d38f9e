/*
 * Drives the buttons that give something for a video or for coins: the unlock panel's claims, the
 * free coins and the random unlock of a shop item. Each subscribes to its click when enabled and
 * unsubscribes when disabled. The video buttons hand a callback to RewardedVideo and pay out only
 * when it reports a watched video. The random unlock is a coroutine that plays a roulette over the
 * locked items, then charges and grants in one step. While it runs, running_ and the shared
 * M_Shop::ButtonsLocked keep other presses out, so each of its normal ends must clear both.
 */
#include "economy/UnlockButtons.h"

#include <algorithm>
#include <utility>

#include "app/variants/M_Ads.h"
#include "app/variants/M_Events.h"
#include "app/variants/RewardedVideo.h"
#include "battle_ui/AudioManager.h"
#include "economy/M_Shop.h"
#include "economy/ShopItemButton.h"
#include "economy/ShopPages.h"
#include "economy/UnlockSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;
using platform::ui::RectTransform;

// ---- the unlock panel's buttons

UnlockSystem* UnlockPanelButton::unlock() {
    // Looked up on first use and then kept, so a reference that was set beforehand wins over the
    // search through the parents.
    if (!Unlock) Unlock = GetComponentInParent<UnlockSystem>(true);
    return Unlock.get();
}

void UnlockPanelButton::OnEnable() {
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
    ui::Button* b = CurrentButton.get();
    if (!b) return;
    b->interactable = true;
    if (!subscribed_) {
        clickHandle_ = b->onClick.Subscribe([this] { Press(); });
        subscribed_ = true;
    }
    Transform& t = b->transform();
    // Tweens left from an earlier opening would fight the new one over the scale, so they stop
    // before it is set to zero.
    Tweens::KillAll(t);
    t.SetLocalScale(Vector3(0));
    if (!Pulses()) {
        Tweens::Scale(t, 1.0f, 0.5f).SetDelay(OpeningDelay);
        return;
    }
    Ref<GameObject> g(&b->gameObject());
    // Pulsing buttons overshoot to 1.2 and then swing between 1.2 and 1.0 without end, 0.75
    // seconds each way. The Ref covers a button destroyed before the first tween completes.
    Tweens::Scale(t, 1.2f, 0.5f).SetDelay(OpeningDelay).SetEase(Ease::OutExpo).OnComplete([g] {
        if (GameObject* o = g.get()) Tweens::Scale(o->transform(), 1.0f, 0.75f).SetLoops(-1, LoopType::Yoyo);
    });
}

void UnlockPanelButton::OnDisable() {
    if (ui::Button* b = CurrentButton.get()) {
        if (subscribed_) b->onClick.Unsubscribe(clickHandle_);
        // The pulse loops forever, so nothing but a kill ends it here.
        Tweens::KillAll(b->transform());
    }
    subscribed_ = false;
}

namespace {
// Asks for a rewarded video; the button stays pressed (non-interactable) until it comes back.
bool AskVideo(ui::Button* button, const char* placement, std::function<void(bool)> done) {
    // With no video the button is left as it was and done is not called.
    if (!RewardedVideo::IsAvailable()) return false;
    if (button) button->interactable = false;
    return RewardedVideo::Show(placement, std::move(done));
}
}  // namespace

void ButtonClaim::Press() {
    // Checked here as well as in AskVideo, because ClaimRewardedClick must not run when there is
    // no video to follow it.
    if (!RewardedVideo::IsAvailable()) return;
    UnlockSystem* u = unlock();
    if (u) u->ClaimRewardedClick();
    // The panel may be gone by the time the video ends, so the callback tests the Ref before it
    // uses the panel.
    Ref<UnlockSystem> ref(u);
    AskVideo(CurrentButton.get(), "RV_Claim", [ref](bool watched) {
        if (watched && ref) ref->ClaimRewardedWatched();
    });
}

void ButtonClaimFull::Press() {
    // The check comes before the sound too: a press without a video stays silent and tells the
    // panel nothing.
    if (!RewardedVideo::IsAvailable()) return;
    if (AudioManager* a = AudioManager::Singleton) a->Play(AudioType::CoinCollected);
    UnlockSystem* u = unlock();
    if (u) u->ClaimFullRewardedClick();
    Ref<UnlockSystem> ref(u);
    AskVideo(CurrentButton.get(), "RV_Claim", [ref](bool watched) {
        if (watched && ref) ref->ClaimFullRewardedWatched();
    });
}

void ButtonClaimSkin::Press() {
    Ref<UnlockSystem> ref(unlock());
    // The panel is not told of this press, only of a watched video, so the check inside AskVideo
    // is enough.
    AskVideo(CurrentButton.get(), "RV_ClaimSkin_Unlock", [ref](bool watched) {
        if (watched && ref) ref->ClaimSkinRewardedWatched();
    });
}

void ButtonLoseItSkin::Press() {
    // Switched off before the panel reacts, so a second press cannot repeat the refusal; OnEnable
    // switches it on again.
    if (ui::Button* b = CurrentButton.get()) b->interactable = false;
    if (UnlockSystem* u = unlock()) u->ClickLoseItSkin();
}

// ---- free coins

void ButtonFreeMoney::Awake() {
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
    if (!currentPage) currentPage = GetComponentInParent<SCPage>(true);
}

void ButtonFreeMoney::OnEnable() {
    ui::Button* b = CurrentButton.get();
    if (b) b->interactable = true;
    if (b && !subscribed_) {
        clickHandle_ = b->onClick.Subscribe([this] { Click(); });
        // Availability can change while the button is on screen, so it listens to the ads as well
        // as to its own click.
        adsHandle_ = M_Ads::OnRewardedAvaileableChanged.Subscribe([this] { Refresh(); });
        subscribed_ = true;
    }
    Refresh();
}

void ButtonFreeMoney::OnDisable() {
    if (subscribed_) {
        if (ui::Button* b = CurrentButton.get()) b->onClick.Unsubscribe(clickHandle_);
        M_Ads::OnRewardedAvaileableChanged.Unsubscribe(adsHandle_);
    }
    subscribed_ = false;
}

void ButtonFreeMoney::Update() {
    // The stand-in SDK loads its next video without telling the ads facade.
    const int available = RewardedVideo::IsAvailable() ? 1 : 0;
    // Compares with the value Refresh last saw, so the text and the button are touched only on a
    // change. While a video is being waited for, the check leaves the button off.
    if (available != lastAvailable_ && !waiting_) Refresh();
}

void ButtonFreeMoney::Refresh() {
    if (ui::Text* t = RewardMoneyText.get()) t->text = "+" + std::to_string(RewardMoney);
    const bool available = RewardedVideo::IsAvailable();
    lastAvailable_ = available ? 1 : 0;
    if (ui::Button* b = CurrentButton.get()) b->interactable = available;
}

void ButtonFreeMoney::Click() {
    if (!RewardedVideo::IsAvailable()) return;
    if (ui::Button* b = CurrentButton.get()) b->interactable = false;
    Ref<ButtonFreeMoney> self(this);
    // The callback may outlive the button, so it goes through self and tests it before each use.
    waiting_ = RewardedVideo::Show("RW_FreeMoney", [self](bool watched) {
        ButtonFreeMoney* me = self.get();
        if (me) me->waiting_ = false;
        if (watched) {
            // The old balance is read before AddMoney, so the counter has both ends of its run:
            // with 100 coins and a reward of 50 it goes from 100 to 150.
            const int before = M_Shop::Balance();
            const int reward = me ? me->RewardMoney : 0;
            Vector3 from{0, 0, 0};
            if (me)
                if (auto* rt = me->GetComponent<RectTransform>()) {
                    // The coins start their flight at the middle of this button, given in canvas
                    // coordinates.
                    const Vector2 c = rt->canvasRect().center();
                    from = {c.x, c.y, 0};
                }
            if (M_Shop* shop = M_Shop::I()) shop->MoneyCounterAnimation(before, before + reward, from);
            M_Shop::AddMoney(reward);
        } else if (M_Shop* shop = M_Shop::I()) {
            shop->NotificationOpen("Video not finished");
        }
        if (me) me->Refresh();
    });
}

// ---- random unlock

namespace {
// Animates one inset of a rectangle. The start is passed in and not read from the rectangle, so
// the caller fixes both ends; the setter does nothing once the rectangle is gone.
Tween InsetTween(RectTransform& rt, bool top, float from, float to, float seconds) {
    Ref<RectTransform> r(&rt);
    return Tweens::Value<float>([from] { return from; },
                                [r, top](float v) {
                                    if (!r) return;
                                    if (top)
                                        r->SetTop(v);
                                    else
                                        r->SetBottom(v);
                                },
                                to, seconds)
        .SetEase(Ease::OutExpo)
        .SetTarget(&rt.gameObject());
}
float Height(const Ref<RectTransform>& r) {
    return r ? r->rect().height : 0.0f;
}
}  // namespace

void ButtonRandomUnlock::Awake() {
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
    if (!currentPage) currentPage = GetComponentInParent<SCPage>(true);
}

int ButtonRandomUnlock::ButtonRandomUnlockClickCount() const {
    const int n = PlayerPrefs::GetInt("ButtonRandomUnlockClickCount", 0);
    // Clamped on reading, so the last price repeats. With three prices a stored 3 reads as 2, the
    // next purchase stores 3 again, and the index stays within the list. An empty list gives 0.
    return std::clamp(n, 0, std::max(0, static_cast<int>(PurchaseMoneys.size()) - 1));
}

void ButtonRandomUnlock::SetButtonRandomUnlockClickCount(int v) {
    PlayerPrefs::SetInt("ButtonRandomUnlockClickCount", v);
}

// The price climbs with the number of random unlocks. The count is stored under one key, so all
// buttons of this kind share it. For prices 100, 200, 300 the first unlock costs 100, and the
// third and later ones 300.
int ButtonRandomUnlock::price() const {
    return PurchaseMoneys.empty() ? 0 : PurchaseMoneys[static_cast<size_t>(ButtonRandomUnlockClickCount())];
}

std::vector<Ref<ShopItemButton>> ButtonRandomUnlock::LockedButtons() const {
    std::vector<Ref<ShopItemButton>> out;
    if (SCPage* page = currentPage.get())
        for (auto& b : page->ShopItemButtons)
            if (b && b->CurrentButtonStatus == ButtonStatus::Locked) out.push_back(b);
    return out;
}

void ButtonRandomUnlock::OnEnable() {
    ui::Button* b = CurrentButton.get();
    if (b) b->interactable = true;
    if (b && !subscribed_) {
        clickHandle_ = b->onClick.Subscribe([this] { Click(); });
        // Coins earned or spent elsewhere change whether the price can be paid, so the button
        // refreshes with the total.
        moneyHandle_ = M_Shop::OnTotalMoneyRefresh.Subscribe([this] { Refresh(); });
        subscribed_ = true;
    }
    Refresh();
}

void ButtonRandomUnlock::OnDisable() {
    if (subscribed_) {
        if (ui::Button* b = CurrentButton.get()) b->onClick.Unsubscribe(clickHandle_);
        M_Shop::OnTotalMoneyRefresh.Unsubscribe(moneyHandle_);
    }
    subscribed_ = false;
    // The page went away mid-roulette (its routine stops with it): nothing was charged, so
    // the frame goes back and the item buttons are free again.
    if (running_) {
        running_ = false;
        RestoreLayout();
        M_Shop::ButtonsLocked = false;
    }
}

void ButtonRandomUnlock::Refresh() {
    const int p = price();
    // Needs three things: no roulette running, enough coins, and at least one locked item on the
    // page.
    const bool can = !running_ && M_Shop::Balance() >= p && !LockedButtons().empty();
    if (ui::Button* b = CurrentButton.get()) b->interactable = can;
    if (ui::Text* t = PurchaseMoneyText.get()) t->text = std::to_string(p);
}

void ButtonRandomUnlock::Click() {
    // ButtonsLocked is shared across the shop, so a roulette on another page blocks this press
    // too.
    if (running_ || M_Shop::ButtonsLocked) return;
    const int p = price();
    auto candidates = LockedButtons();
    // Never a charge without something to win or the coins to pay for it.
    if (candidates.empty() || M_Shop::Balance() < p) {
        Refresh();
        return;
    }
    if (ui::Button* b = CurrentButton.get()) b->interactable = false;
    auto& rnd = Random::Get();
    std::vector<std::pair<float, Ref<ShopItemButton>>> keyed;
    for (auto& c : candidates) keyed.emplace_back(rnd.Value(), c);
    // Shuffles by sorting on random keys: items A, B, C with keys 0.7, 0.2, 0.5 come out as B, C,
    // A. Only the keys are compared, and equal keys keep their order.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    candidates.clear();
    for (auto& k : keyed) candidates.push_back(k.second);
    // Both flags go up before the routine starts, because its early exit clears them; set
    // afterwards, they could stay up with nothing running.
    running_ = true;
    M_Shop::ButtonsLocked = true;
    // The price is passed along, so the cost checked and charged at the end is the one shown at
    // the press.
    routine_ = StartRoutine(IRoulette(std::move(candidates), p));
}

void ButtonRandomUnlock::RememberFrame() {
    SCPage* page = currentPage.get();
    M_Shop* shop = M_Shop::I();
    // Cleared first: without a page, stored stays false and OpenFrame does nothing, so old numbers
    // are never applied to the layout.
    frame_ = {};
    if (!page) return;
    if (RectTransform* rt = page->ItemContainer.get())
        frame_.itemTop = rt->top(), frame_.itemBottom = rt->bottom();
    if (RectTransform* rt = page->ItemContainerBackgroundRectTransform.get())
        frame_.backgroundTop = rt->top();
    if (shop)
        if (RectTransform* rt = shop->SCPaginationContainerMain.get()) frame_.paginationBottom = rt->bottom();
    if (ui::GridLayoutGroup* grid = page->ItemContentGLG.get()) {
        frame_.gridTop = grid->padding.top;
        frame_.gridBottom = grid->padding.bottom;
    }
    frame_.stored = true;
}

// The frame opens around the grid: each part moves by its step from where the page has it
// (the steps assume the parts start at 0; a page laid out otherwise keeps its own start).
void ButtonRandomUnlock::OpenFrame(bool open, float seconds) {
    SCPage* page = currentPage.get();
    M_Shop* shop = M_Shop::I();
    if (!page || !frame_.stored) return;
    const float topH = shop ? Height(shop->TopContainer) : 0;
    const float pagH = shop ? Height(shop->SCPaginationContainer) : 0;
    auto run = [&](RectTransform* rt, bool top, float closed, float step) {
        if (!rt) return;
        // The opened place is always worked out from the remembered one, not from where the part
        // is now. With an item top of 0 and a top bar 200 high, it opens to -200 and closes to 0
        // again, with no drift over repeated runs.
        const float opened = closed + step;
        // Zero seconds means set it at once, which RestoreLayout uses when no routine is left to
        // wait for a tween.
        if (seconds <= 0) {
            if (top)
                rt->SetTop(open ? opened : closed);
            else
                rt->SetBottom(open ? opened : closed);
            return;
        }
        InsetTween(*rt, top, open ? closed : opened, open ? opened : closed, seconds);
    };
    run(page->ItemContainer.get(), true, frame_.itemTop, -topH);
    run(page->ItemContainer.get(), false, frame_.itemBottom, -2 * pagH);
    run(page->ItemContainerBackgroundRectTransform.get(), true, frame_.backgroundTop, -50);
    if (shop) run(shop->SCPaginationContainerMain.get(), false, frame_.paginationBottom, -300);
    if (ui::GridLayoutGroup* grid = page->ItemContentGLG.get()) {
        Ref<ui::GridLayoutGroup> g(grid);
        // The grid padding goes the other way from the insets: it shrinks to 0 on opening and
        // returns to the remembered value on closing.
        const float t0 = open ? frame_.gridTop : 0, t1 = open ? 0 : frame_.gridTop;
        const float b0 = open ? frame_.gridBottom : 0, b1 = open ? 0 : frame_.gridBottom;
        if (seconds <= 0) {
            grid->padding.top = t1;
            grid->padding.bottom = b1;
        } else {
            Tweens::Value<float>([t0] { return t0; },
                                 [g](float v) {
                                     if (g) g->padding.top = v;
                                 },
                                 t1, seconds)
                .SetEase(Ease::OutExpo)
                .SetTarget(&grid->gameObject());
            Tweens::Value<float>([b0] { return b0; },
                                 [g](float v) {
                                     if (g) g->padding.bottom = v;
                                 },
                                 b1, seconds)
                .SetEase(Ease::OutExpo)
                .SetTarget(&grid->gameObject());
        }
    }
}

void ButtonRandomUnlock::RestoreLayout() {
    SCPage* page = currentPage.get();
    if (!page) return;
    // Running tweens have to stop first, or they would write over the closed positions set below.
    for (RectTransform* rt : {page->ItemContainer.get(), page->ItemContainerBackgroundRectTransform.get()})
        if (rt) Tweens::KillAll(rt->transform());
    if (ui::GridLayoutGroup* grid = page->ItemContentGLG.get()) Tweens::KillAll(grid->transform());
    if (M_Shop* shop = M_Shop::I())
        if (RectTransform* rt = shop->SCPaginationContainerMain.get()) Tweens::KillAll(rt->transform());
    OpenFrame(false, 0);
    // Clears the frame from every item, since the roulette may have stopped on any of them, and
    // only then marks the equipped one again. RefreshUI brings back the statuses that
    // DeselectEquipped changed.
    for (auto& b : page->ShopItemButtons)
        if (b) {
            ShopItemButton::Show(b->SelectedItemContainer, false);
            b->RefreshUI();
        }
    if (ShopItemButton* eq = page->ButtonById(page->SelectedItemIndex()))
        ShopItemButton::Show(eq->SelectedItemContainer, true);
    if (RectTransform* bg = page->ItemContainerBackgroundRectTransform.get())
        bg->gameObject().SetActive(false);
}

Routine ButtonRandomUnlock::IRoulette(std::vector<Ref<ShopItemButton>> candidates, int cost) {
    SCPage* page = currentPage.get();
    if (!page) {
        running_ = false;
        M_Shop::ButtonsLocked = false;
        co_return;
    }
    if (RectTransform* bg = page->ItemContainerBackgroundRectTransform.get())
        bg->gameObject().SetActive(true);
    if (ui::Canvas* c = page->PageCanvas.get()) c->sortingOrder = 103;
    // Must come before OpenFrame, which measures its steps from these values and does nothing
    // without them.
    RememberFrame();
    OpenFrame(true, 0.5f);
    co_await Wait(0.5f);

    // The page is fetched again after a wait, since it can be destroyed while the routine is
    // suspended.
    page = currentPage.get();
    if (!page) co_return;
    page->DeselectEquipped();
    std::vector<Ref<ShopItemButton>> pool;
    // The list dates from the press, half a second ago, so items that are no longer locked drop
    // out here.
    for (auto& c : candidates)
        if (c && c->CurrentButtonStatus == ButtonStatus::Locked) pool.push_back(c);
    auto& rnd = Random::Get();
    // Shuffles in place from the back: each slot swaps with a randomly picked earlier one or
    // itself.
    for (size_t i = pool.size(); i > 1; --i)
        std::swap(pool[i - 1], pool[static_cast<size_t>(rnd.Range(0, static_cast<int>(i) - 1))]);
    if (pool.empty()) {
        // Nothing left to win (another path opened them): close the frame, nothing charged.
        OpenFrame(false, 0.5f);
        co_await Wait(0.5f);
        RestoreLayout();
        running_ = false;
        M_Shop::ButtonsLocked = false;
        Refresh();
        co_return;
    }
    // Two passes over the pool, the second at half the speed. Six items take 0.3 and then 0.6
    // seconds. The lit order does not decide the winner, which is drawn separately below.
    for (float step : {0.05f, 0.1f})
        for (auto& c : pool) {
            if (c) ShopItemButton::Show(c->SelectedItemContainer, true);
            co_await Wait(step);
            if (c) ShopItemButton::Show(c->SelectedItemContainer, false);
        }
    const int chosenIndex = rnd.Range(0, static_cast<int>(pool.size()) - 1);
    Ref<ShopItemButton> chosen = pool[static_cast<size_t>(chosenIndex)];
    if (ShopItemButton* c = chosen.get())
        Tweens::ShakeRotation(c->transform(), 2.0f, {0, 0, 5}, 100, 90, true);
    co_await Wait(2.0f);
    // Ten blinks of 0.2 seconds, 2 seconds in all, so the player sees which item won before it
    // opens.
    for (int i = 0; i < 10; ++i) {
        if (chosen) ShopItemButton::Show(chosen->SelectedItemContainer, true);
        co_await Wait(0.1f);
        if (chosen) ShopItemButton::Show(chosen->SelectedItemContainer, false);
        co_await Wait(0.1f);
    }
    ShopItemButton* c = chosen.get();
    page = currentPage.get();
    // The charge and the grant happen together, and only with the coins still there.
    if (c && page && M_Shop::Balance() >= cost) {
        const int before = M_Shop::Balance();
        if (M_Shop* shop = M_Shop::I()) shop->MoneyCounterAnimation(before, before - cost, {0, 0, 0});
        M_Shop::AddMoney(-cost);
        SetButtonRandomUnlockClickCount(ButtonRandomUnlockClickCount() + 1);
        // Ends what is left of the shake, then turns the item upright, as a shake cut short could
        // leave it tilted.
        Tweens::KillAll(c->transform());
        Tweens::LocalRotate(c->transform(), {0, 0, 0}, 0.1f);
        Tweens::PunchScale(c->transform(), Vector3(0.1f), 0.25f, 10, 1);
        c->CurrentButtonStatus = ButtonStatus::Selected;
        ShopItemButton::Show(c->SelectedItemContainer, true);
        ShopItemButton::Show(c->IconContainer, true);
        ShopItemButton::Show(c->QuestionMarkContainer, false);
        ShopItemButton::ShowImage(c->IconBlackImage, false);
        // The open flag and the equipped id are stored before RefreshUI, which works from the
        // stored state and would otherwise show the item as still locked.
        c->SetIsOpen(true);
        page->SetSelectedItemIndex(c->Id);
        c->RefreshUI();  // owned and equipped: no price, hint or counter left on it
        if (RectTransform* icon = c->IconContainer.get()) {
            icon->transform().SetLocalScale(Vector3(0));
            Tweens::Scale(icon->transform(), 1.0f, 0.5f).SetEase(Ease::OutExpo);
            Tweens::LocalRotate(icon->transform(), {0, 0, 720}, 0.5f, RotateMode::FastBeyond360)
                .SetEase(Ease::OutExpo);
        }
    } else {
        log::Warn("[shop] random unlock: the coins are no longer there; nothing is charged or given");
    }
    // running_ is still true, so this shows the next price but keeps the button off until the
    // frame has closed.
    Refresh();
    co_await Wait(0.5f);
    OpenFrame(false, 0.5f);
    // Half of the closing time: the background disappears while the parts are still moving back.
    co_await Wait(0.25f);
    page = currentPage.get();
    if (page) {
        if (RectTransform* bg = page->ItemContainerBackgroundRectTransform.get())
            bg->gameObject().SetActive(false);
        if (ui::Canvas* cv = page->PageCanvas.get()) cv->sortingOrder = 103;
        // The equipped id has changed by now if an item was won, so the preview swaps to the new
        // model.
        page->CameraPaginationContainerRefresh();
    }
    running_ = false;
    M_Shop::ButtonsLocked = false;
    // With the flags down, this call can switch the button on again, if coins and locked items
    // remain.
    Refresh();
    if (M_Events* e = M_Events::I()) e->RandomUnlockButtonClick();
}
