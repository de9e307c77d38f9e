/*
 * Turns a won battle into coins and progress toward the next costume skin. Open pays the reward,
 * asks FindSkin how far the level count reaches, and shows one of three pages. On the progress and
 * full pages a needle tween keeps selectedMultiplier current, and the claim methods stop it and
 * then pay by the value left behind. The skin page ends in either ClaimSkinRewardedWatched or
 * ClickLoseItSkin, and both come back through Open(true). The bar's last position is kept in
 * PlayerPrefs, so it resumes between openings, and ShopItemStore writes item flags when no shop
 * page can be reached.
 */
#include "economy/UnlockSystem.h"

#include <algorithm>
#include <cmath>

#include "app/flow/Transition.h"
#include "battle_ui/UIManager.h"
#include "data/UserDataManager.h"
#include "economy/CoinScatter.h"
#include "economy/M_Shop.h"
#include "economy/ShopItemButton.h"
#include "economy/ShopPages.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Texture.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace platform;
using platform::ui::RectTransform;

namespace ShopItemStore {
namespace {
// Joins prefix, page key and id, so item 7 of page ShopCategoryData01 has its open flag under
// IsOpen_ShopCategoryData01_7. Saved flags are found by this exact text, so changing the format
// would orphan them.
std::string Key(const char* front, const std::string& page, int id) {
    return std::string(front) + page + "_" + std::to_string(id);
}
}  // namespace
// The equipped id sits under the bare page key, with no prefix, so each page holds one equipped
// item. The fallback comes back when nothing is stored yet.
int Equipped(const std::string& pageKey, int fallback) {
    return PlayerPrefs::GetInt(pageKey, fallback);
}
void Equip(const std::string& pageKey, int id) {
    PlayerPrefs::SetInt(pageKey, id);
}
// An item with no stored flag counts as closed.
bool IsOpen(const std::string& pageKey, int id) {
    return PlayerPrefs::GetInt(Key("IsOpen_", pageKey, id), 0) != 0;
}
void SetIsOpen(const std::string& pageKey, int id, bool v) {
    PlayerPrefs::SetInt(Key("IsOpen_", pageKey, id), v ? 1 : 0);
}
int WatchedRVCount(const std::string& pageKey, int id) {
    return PlayerPrefs::GetInt(Key("RVCount_", pageKey, id), 0);
}
void SetWatchedRVCount(const std::string& pageKey, int id, int v) {
    PlayerPrefs::SetInt(Key("RVCount_", pageKey, id), v);
}
}  // namespace ShopItemStore

namespace {
// An empty reference is skipped, so panel parts left unassigned do no harm here.
void ShowObject(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
void ShowRect(const Ref<RectTransform>& r, bool on) {
    if (RectTransform* o = r.get()) o->gameObject().SetActive(on);
}
// The cast cuts the fraction off instead of rounding: 0.756 reads 75%, and 100% appears only once
// the value reaches 1.
std::string Percent(float v) {
    return std::to_string(static_cast<int>(v * 100)) + "%";
}
// Width over height, so 200 by 100 gives 2. A missing texture or a zero height gives a square 1,
// which also avoids dividing by zero.
float Aspect(const std::shared_ptr<Texture>& t) {
    return t && t->height() > 0 ? static_cast<float>(t->width()) / static_cast<float>(t->height()) : 1.0f;
}
// A slider tween that writes its percent text on every step.
Tween SliderTween(ui::Slider& s, Ref<ui::Text> text, float from, float to, float seconds) {
    // The callbacks hold references and look them up on each step, because the slider or text may
    // be gone before the tween ends.
    Ref<ui::Slider> sl(&s);
    // Puts the bar at its start at once, so it does not show its old position until the first
    // step.
    s.SetValueWithoutNotify(from);
    return Tweens::Value<float>([from] { return from; },
                                [sl, text](float v) {
                                    if (ui::Slider* x = sl.get()) x->SetValueWithoutNotify(v);
                                    if (ui::Text* t = text.get()) t->text = Percent(v);
                                },
                                to, seconds)
        .SetEase(Ease::Linear)
        .SetTarget(&s.gameObject());
}
}  // namespace

void UnlockSystem::Awake() {
    // Items set beforehand win over the shop's. Default items are left out because they are not
    // earned through levels. With no shop either, the list stays empty and FindSkin answers Full.
    if (shopItemDatas.empty())
        if (M_Shop* shop = M_Shop::I())
            for (const ShopItemData& d : shop->CostumeItems())
                if (!d.IsDefault) shopItemDatas.push_back(d);
    if (!canvasRectTransform && UnlockCanvas)
        canvasRectTransform = UnlockCanvas->GetComponent<RectTransform>();
    ShowObject(UnlockCanvas, false);
}

void UnlockSystem::OnDestroy() {
    // The handles exist only after ListenToBattle has run, so this flag also guards the indexing.
    // Index 0 is the open event and 1 the close event, matching the order they are pushed there.
    if (listening_) {
        UIManager::OnOpenUnlockPanel.Unsubscribe(battleHandles_[0]);
        Transition::OnCloseUnlockPanel.Unsubscribe(battleHandles_[1]);
    }
    listening_ = false;
    StopNeedles();
}

void UnlockSystem::ListenToBattle() {
    // A second subscription would run Open twice for one event and pay the reward twice.
    if (listening_) return;
    listening_ = true;
    Ref<UnlockSystem> self(this);
    battleHandles_.push_back(UIManager::OnOpenUnlockPanel.Subscribe([self](bool isLoseIt) {
        if (UnlockSystem* u = self.get()) u->Open(isLoseIt);
    }));
    battleHandles_.push_back(Transition::OnCloseUnlockPanel.Subscribe([self] {
        if (UnlockSystem* u = self.get()) u->Close();
    }));
}

// Walks the items adding up their level counts until the sum meets or passes L. With counts 3 and
// 4, L = 3 completes item 0, L = 5 is halfway through item 1, and L = 8 passes both and stays Full
// with index -1. An empty list is Full too.
UnlockSystem::Finding UnlockSystem::FindSkin(const std::vector<ShopItemData>& items, int L) {
    Finding f;
    int S = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const int count = items[k].ActivationLevelCount;
        S += count;
        // An exact hit means the skin was earned by this very win. One level later the same item
        // is behind the sum and the next one is in progress.
        if (S == L) {
            f.page = PageType::Complete;
            f.index = static_cast<int>(k);
            f.percent = 1;
            return f;
        }
        if (S > L) {
            f.page = PageType::Progress;
            f.index = static_cast<int>(k);
            // S - L is the number of levels still to win for this item. With S = 7, L = 5 and a
            // count of 4 that is 1 - 2/4 = 0.5. The check on count keeps a zero out of the
            // division.
            f.percent = count > 0 ? 1.0f - static_cast<float>(S - L) / static_cast<float>(count) : 0.0f;
            return f;
        }
    }
    return f;
}

// The bands mirror each other around a peak of 5 in the middle. Each lower bound belongs to its
// own band, so 0.148 already gives 3, and the last band includes 1.0 so the needle's far end still
// counts.
int UnlockSystem::MultiplierFor(float v) {
    if (v >= 0 && v < 0.148f) return 2;
    if (v >= 0.148f && v < 0.298f) return 3;
    if (v >= 0.298f && v < 0.438f) return 4;
    if (v >= 0.438f && v < 0.558f) return 5;
    if (v >= 0.558f && v < 0.698f) return 4;
    if (v >= 0.698f && v < 0.848f) return 3;
    if (v >= 0.848f && v <= 1.0f) return 2;
    return 0;
}

void UnlockSystem::ApplyMultiplier(float v, ui::Text* text) {
    const int m = MultiplierFor(v);
    // Runs on every needle update, so the text is rebuilt only when the needle crosses into a band
    // with another multiplier.
    if (m == selectedMultiplier) return;
    selectedMultiplier = m;
    if (text) text->text = "Claim " + std::to_string(m) + "x";
}

void UnlockSystem::StartNeedle(const Ref<ui::Slider>& slider, const Ref<ui::Text>& text, Tween& handle) {
    // Ends the tween already in this handle first; otherwise two would drive the same slider.
    handle.Kill();
    ui::Slider* s = slider.get();
    if (!s) return;
    Ref<UnlockSystem> self(this);
    Ref<ui::Slider> sl = slider;
    Ref<ui::Text> tx = text;
    s->SetValueWithoutNotify(0);
    // One second from 0 to 1, then back again, without end until StopNeedles or a new start kills
    // it.
    handle = Tweens::Value<float>([] { return 0.0f; },
                                  [sl](float v) {
                                      if (ui::Slider* x = sl.get()) x->SetValueWithoutNotify(v);
                                  },
                                  1.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo)
                 .SetTarget(&s->gameObject())
                 .OnUpdate([self, sl, tx] {
                     if (UnlockSystem* u = self.get())
                         if (ui::Slider* x = sl.get()) u->ApplyMultiplier(x->value(), tx.get());
                 });
}

// selectedMultiplier is left as it is, so a claim can still read the band where the needle
// stopped.
void UnlockSystem::StopNeedles() {
    MultiplierSliderAnimation.Kill();
    FullMultiplierSliderAnimation.Kill();
}

void UnlockSystem::Open(bool isLoseIt) {
    // 1. The win reward, paid on every opening.
    const int R = Reward();
    // Read before AddMoney so the counter can run from the old balance to the new one.
    const int before = M_Shop::Balance();
    MoneyCounterAnimation(before, before + R);
    M_Shop::AddMoney(R);
    if (ui::Text* t = TotalMoneyText.get()) t->text = std::to_string(M_Shop::Balance());

    UserDataManager* users = M_Shop::Users();
    // The level is the one to play next, so one less is the number won. Without user data this
    // comes to 0.
    const int L = (users ? users->UserData.Progress.Level() : 1) - 1;
    ShowObject(UnlockCanvas, true);
    selectedShopItemID = -1;
    log::Info(std::to_string(L));
    if (ui::Text* t = RewardText.get()) t->text = "+" + std::to_string(R);
    if (ui::Text* t = FullRewardText.get()) t->text = "+" + std::to_string(R);

    const Finding f = FindSkin(shopItemDatas, L);
    page_ = f.page;
    std::shared_ptr<Texture> icon;
    if (f.page != PageType::Full) {
        selectedShopItemIndex = f.index;
        const ShopItemData& item = shopItemDatas[static_cast<size_t>(f.index)];
        selectedShopItemID = item.Id;
        icon = item.Icon;
        currentProgressPercent = f.percent;
        log::Info("currentProgressPercent " + std::to_string(currentProgressPercent));
        log::Info(f.page == PageType::Complete ? "unlock Skins" : "progress Skins");
    }
    for (auto& t : LevelNumberTexts)
        if (t) t->text = "Level " + std::to_string(L);
    // After the skin was taken or left, L is unchanged and FindSkin would answer Complete again.
    // Forcing the progress page keeps the same choice from coming back.
    if (isLoseIt) page_ = PageType::Progress;
    StopNeedles();
    // 0 matches no band, so the needle's first update sees a change and writes the claim text
    // afresh.
    selectedMultiplier = 0;

    ShowRect(ProgressContainer, page_ == PageType::Progress);
    ShowRect(CompletedContainer, page_ == PageType::Complete);
    ShowRect(ShopFullContainer, page_ == PageType::Full);
    // Where the bar stood last time. If the last win left 0.5 and this one reaches 0.75, the bar
    // runs between those two.
    const float stored = PlayerPrefs::GetFloat("UnlockSliderValue", 0.0f);

    if (page_ == PageType::Complete) {
        if (ui::AspectRatioFitter* a = ProggressComplatedContainer_AspectRatioFitter.get())
            a->aspectRatio = Aspect(icon);
        if (ui::Slider* s = ComplatedUnlockSlider.get())
            SliderTween(*s, ComplatedUnlockSliderText, stored, 1, 1.0f);
        if (ui::RawImage* img = ProggressComplatedContainer_SeletedSkinImage.get()) {
            img->texture = icon;
            img->color = Color(1, 1, 1, 0);
            Transform& t = img->transform();
            // Stops tweens left on this transform from an earlier opening before its scale and
            // angles are reset.
            Tweens::KillAll(t);
            t.SetLocalScale(Vector3(0));
            t.SetLocalEulerAngles({0, 0, 0});
            // The one second delay matches the bar's run, so the skin appears as the bar fills.
            ui::RectTweens::Fade(*img, 1, 0.5f).SetDelay(1);
            Tweens::Scale(t, 1.0f, 0.5f).SetDelay(1);
            // The end angle equals the start, so FastBeyond360 is needed to get a full turn
            // instead of no movement.
            Tweens::LocalRotate(t, {0, 0, 360}, 0.5f, RotateMode::FastBeyond360).SetDelay(1);
        }
    } else if (page_ == PageType::Full) {
        ShowObject(FullProggressContainerPreRewardedContainer, true);
        ShowObject(FullProggressContainerPostRewardedContainer, false);
        StartNeedle(FullMultiplierSlider, FullClaimButtonText, FullMultiplierSliderAnimation);
    } else {
        ShowObject(ProggressContainerPreRewardedContainer, true);
        ShowObject(ProggressContainerPostRewardedContainer, false);
        // Stays 0 when the skin was just taken or left, so the bar for the next skin starts empty.
        float toStore = 0;
        ui::RawImage* last = ProggressContainer_SeletedSkinImages.empty()
                                 ? nullptr
                                 : ProggressContainer_SeletedSkinImages.back().get();
        if (isLoseIt) {
            // White shows the texture in its own colours, while the black used for a skin still in
            // progress leaves just its silhouette.
            if (last) last->color = Color(1, 1, 1, 1);
            if (ui::Slider* s = UnlockSlider.get()) s->SetValueWithoutNotify(1);
            if (ui::Text* t = UnlockSliderText.get()) t->text = "100%";
        } else {
            if (last) last->color = Color(0, 0, 0, 1);
            if (ui::Slider* s = UnlockSlider.get())
                SliderTween(*s, UnlockSliderText, stored, currentProgressPercent, 1.5f);
            toStore = currentProgressPercent;
        }
        PlayerPrefs::SetFloat("UnlockSliderValue", toStore);
        if (ui::AspectRatioFitter* a = ProggressContainer_AspectRatioFitter.get())
            a->aspectRatio = Aspect(icon);
        for (auto& img : ProggressContainer_SeletedSkinImages)
            if (img) img->texture = icon;
        StartNeedle(MultiplierSlider, ClaimButtonText, MultiplierSliderAnimation);
    }
    if (ui::CanvasGroup* g = CanvasGroup.get()) {
        g->alpha = 0;
        ui::RectTweens::Fade(*g, 1, 0.5f).SetEase(Ease::OutExpo);
    }
}

void UnlockSystem::Close() {
    StopNeedles();
    ShowObject(UnlockCanvas, false);
}

// Stops the needle at the click, which fixes the multiplier that ClaimRewardedWatched later pays
// by.
void UnlockSystem::ClaimRewardedClick() {
    StopNeedles();
}

void UnlockSystem::ClaimFullRewardedClick() {
    StopNeedles();
}

void UnlockSystem::ClaimRewardedWatched() {
    ClaimWatched(RewardText, ProggressContainerPreRewardedContainer, ProggressContainerPostRewardedContainer);
}

void UnlockSystem::ClaimFullRewardedWatched() {
    ClaimWatched(FullRewardText, FullProggressContainerPreRewardedContainer,
                 FullProggressContainerPostRewardedContainer);
}

void UnlockSystem::ClaimWatched(const Ref<ui::Text>& rewardText, const Ref<GameObject>& pre,
                                const Ref<GameObject>& post) {
    // The needles rest where they stopped.
    StopNeedles();
    const int R = Reward();
    // The needle starts with no multiplier at all (0): only a real multiplier pays more.
    const int m = selectedMultiplier;
    // At 1 or below there would be nothing to add, since Open has already paid the reward once.
    if (m >= 2) {
        if (ui::Text* t = rewardText.get()) {
            Ref<ui::Text> tx = rewardText;
            Tweens::Value<float>([R] { return static_cast<float>(R); },
                                 [tx](float v) {
                                     if (ui::Text* x = tx.get())
                                         x->text = "+" + std::to_string(static_cast<int>(v));
                                 },
                                 static_cast<float>(R * m), 2.0f)
                .SetTarget(&t->gameObject());
        }
        // The single reward is already in the balance, so only the rest is added: 50 at 4x adds
        // 150, while the text counts up to the full 200.
        const int extra = R * (m - 1);
        const int before = M_Shop::Balance();
        Vector3 from{0, 0, 0};
        if (ui::Text* t = rewardText.get())
            if (auto* rt = t->GetComponent<RectTransform>()) {
                // The scattered coins start from the middle of the reward text; with no text they
                // start from 0, 0.
                const Vector2 c = rt->canvasRect().center();
                from = {c.x, c.y, 0};
            }
        MoneyCounterAnimation(before, before + extra, from);
        M_Shop::AddMoney(extra);
    } else {
        log::Warn("[unlock] claim with no multiplier under the needle: nothing more is paid");
    }
    // The page moves on to its claimed state even when no extra was paid.
    ShowObject(pre, false);
    ShowObject(post, true);
}

void UnlockSystem::ClaimSkinRewardedWatched() {
    // The id is -1 when Open found all skins earned, and then no flag is touched.
    if (selectedShopItemID >= 0) {
        SCPage* page = nullptr;
        if (M_Shop* shop = M_Shop::I(); shop && shop->CurrentSCPages.size() > 1)
            page = shop->CurrentSCPages[1].get();
        if (page) {
            // Clears the old equipped item while it is still the selected one, before the new id
            // takes its place.
            page->DeselectEquipped();
            page->SetSelectedItemIndex(selectedShopItemID);
            if (ShopItemButton* b = page->ButtonById(page->SelectedItemIndex())) {
                b->SetIsOpen(true);
                b->SetWatchedRVCount(b->WatchedRVCount() + 1);
            }
        } else {
            // No shop in this scene (the battle's win path): the same flags, straight to the store.
            ShopItemStore::Equip(CostumePageKey, selectedShopItemID);
            ShopItemStore::SetIsOpen(CostumePageKey, selectedShopItemID, true);
            ShopItemStore::SetWatchedRVCount(
                CostumePageKey, selectedShopItemID,
                ShopItemStore::WatchedRVCount(CostumePageKey, selectedShopItemID) + 1);
        }
    }
    // Comes after the flags are written, because Open replaces selectedShopItemID.
    Open(true);
}

// Goes on to the same page as a claim but writes no flags, so the skin is neither opened nor
// equipped.
void UnlockSystem::ClickLoseItSkin() {
    Open(true);
}

void UnlockSystem::MoneyCounterAnimation(int A, int B) {
    CoinScatter::Count(TotalMoneyText.get(), A, B);
}

// Adds flying coins to the plain count, both over the same range from A to B. Only x and y of the
// start position are used.
void UnlockSystem::MoneyCounterAnimation(int A, int B, Vector3 beginPosition) {
    CoinScatter::Count(TotalMoneyText.get(), A, B);
    CoinScatter::Scatter(ScatteredMoneyPrefab, ScatteredMoneyArea.get(), TotalMoneyText.get(), A, B,
                         {beginPosition.x, beginPosition.y});
}
