/*
 * Runs one item of a shop page: works out whether it is locked, waiting for videos, owned or
 * equipped, shows the matching parts and handles presses. The state is derived from the page's
 * selected id, flags in PlayerPrefs and the player's level, so RefreshUI can rebuild it whenever
 * one of them changes. A press takes the shared M_Shop::ButtonsLocked, and each path through Click
 * has to give it back, at once or when its animation or video ends. Purchases and unlocks are
 * stored before their animation starts, so cutting it short loses nothing.
 */
#include "economy/ShopItemButton.h"

#include <string>

#include "app/variants/RewardedVideo.h"
#include "data/UserDataManager.h"
#include "economy/M_Shop.h"
#include "economy/ShopPages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;
using platform::ui::RectTransform;

namespace {
const std::string kNoPage;

// For front "IsOpen_", page "Hats" and id 3 the key is "IsOpen_Hats_3". Players' saves use these
// names, so a changed format would make owned items look locked.
std::string FlagKey(const char* front, const std::string& page, int id) {
    return std::string(front) + page + "_" + std::to_string(id);
}

int PlayerLevel() {
    UserDataManager* users = M_Shop::Users();
    // Without player data the player counts as level 1, the start of the game.
    return users ? users->UserData.Progress.Level() : 1;
}
}  // namespace

// The flags below are named after the page, so CurrentSCPage must be linked before any of them is
// read or written.
const std::string& ShopItemButton::pageKey() const {
    SCPage* page = CurrentSCPage.get();
    return page ? page->PlayerPrefsName : kNoPage;
}

bool ShopItemButton::IsOpen() const {
    return PlayerPrefs::GetInt(FlagKey("IsOpen_", pageKey(), Id), 0) != 0;
}
void ShopItemButton::SetIsOpen(bool v) {
    PlayerPrefs::SetInt(FlagKey("IsOpen_", pageKey(), Id), v ? 1 : 0);
}
bool ShopItemButton::IsSold() const {
    return PlayerPrefs::GetInt(FlagKey("IsSold_", pageKey(), Id), 0) != 0;
}
void ShopItemButton::SetIsSold(bool v) {
    PlayerPrefs::SetInt(FlagKey("IsSold_", pageKey(), Id), v ? 1 : 0);
}
int ShopItemButton::WatchedRVCount() const {
    return PlayerPrefs::GetInt(FlagKey("RVCount_", pageKey(), Id), 0);
}
void ShopItemButton::SetWatchedRVCount(int v) {
    PlayerPrefs::SetInt(FlagKey("RVCount_", pageKey(), Id), v);
}

void ShopItemButton::Show(const Ref<RectTransform>& part, bool on) {
    if (RectTransform* rt = part.get()) rt->gameObject().SetActive(on);
}
void ShopItemButton::ShowImage(const Ref<ui::RawImage>& part, bool on) {
    if (ui::RawImage* img = part.get()) img->gameObject().SetActive(on);
}

void ShopItemButton::OnEnable() {
    // The handler holds a bare this, so it must be removed in OnDisable; the flag keeps repeated
    // enables from adding it twice.
    if (ui::Button* b = CurrentButton.get(); b && !clickSubscribed_) {
        clickHandle_ = b->onClick.Subscribe([this] { Click(); });
        clickSubscribed_ = true;
    }
}

void ShopItemButton::OnDisable() {
    if (ui::Button* b = CurrentButton.get(); b && clickSubscribed_) b->onClick.Unsubscribe(clickHandle_);
    clickSubscribed_ = false;
    // An animation cut short by the page going away must not leave every item locked.
    if (Tweens::KillAll(transform()) > 0) M_Shop::ButtonsLocked = false;
    // A stopped tween leaves the icon at whatever angle and size it had reached, so the resting
    // pose is put back by hand.
    if (RectTransform* icon = IconContainer.get()) {
        Tweens::KillAll(icon->transform());
        icon->transform().SetLocalEulerAngles({0, 0, 0});
        icon->transform().SetLocalScale(Vector3(1));
    }
    transform().SetLocalEulerAngles({0, 0, 0});
}

void ShopItemButton::Setup(const ShopItemData& data) {
    if (ui::Text* t = NameText.get()) t->text = data.Name;
    if (!data.Icon || data.IconName.empty()) {
        log::Error(data.AssetName + " objesinde icon boş");
        RefreshUI();
        return;
    }
    for (auto* img : {IconImage.get(), IconShadowImage.get(), IconBlackImage.get()})
        if (img) img->texture = data.Icon;
    // Width over height, so a 256 x 128 icon gives 2; a height of 0 gives 1 instead of a division
    // by zero.
    if (ui::AspectRatioFitter* f = IconAspectRatioFitter.get())
        f->aspectRatio = data.Icon->height() > 0 ? static_cast<float>(data.Icon->width()) /
                                                       static_cast<float>(data.Icon->height())
                                                 : 1.0f;
    PurchaseMoney = data.PurchaseMoney;
    if (ui::Text* t = MoneyText.get()) t->text = std::to_string(PurchaseMoney);
    // Has to be set before WatchedRVCount is read further down, because the id is part of the
    // saved key.
    Id = data.Id;
    ActivationLevelCount = data.ActivationLevelCount;
    // The level the item opens at: the costumes' running sum of level counts up to this id.
    ActivationLevelNumber = 0;
    if (M_Shop* shop = M_Shop::I()) {
        for (const ShopItemData& d : shop->CostumeItems()) {
            // With level counts 2, 3 and 5 for ids 0, 1 and 2, id 2 gets 2 + 3 + 5 = 10.
            // ApplyStateRule compares this with the player's level minus one, so the item becomes
            // available at level 11.
            ActivationLevelNumber += d.ActivationLevelCount;
            if (d.Id == Id) break;
        }
    }
    ActivationRewardedCount = data.ActivationRewardedCount;
    PreviewModel = data.PreviewModel;
    if (ui::Text* t = RewardedWatchStatusText.get())
        t->text = std::to_string(WatchedRVCount()) + "/" + std::to_string(ActivationRewardedCount);
    CurrentButtonType = data.ButtonType;
    // Comes last, since the state rule needs the id, kind, level and video count set above.
    RefreshUI();
}

void ShopItemButton::RefreshUI() {
    // The view is drawn from CurrentButtonStatus, so the state has to be settled first.
    ApplyStateRule();
    ApplyView();
}

void ShopItemButton::ApplyStateRule() {
    SCPage* page = CurrentSCPage.get();
    // Without a page the selection is -1, which matches no item because the catalogue rejects
    // negative ids.
    const int sel = page ? page->SelectedItemIndex() : -1;
    const int level = PlayerLevel();
    ButtonStatus s = CurrentButtonStatus;
    // A stored IsOpen means owned, whatever the kind: a random unlock or a claimed skin is
    // not lost when another item of the page is equipped.
    switch (CurrentButtonType) {
        case ButtonType::Random:
            s = sel == Id ? ButtonStatus::Selected : IsOpen() ? ButtonStatus::Opened : ButtonStatus::Locked;
            break;
        case ButtonType::LevelNumber:
            // The first match wins: equipped, owned, then level reached, where the videos decide.
            // An item without a video count has -1, and 0 watched >= -1 makes it Opened as soon as
            // the level is reached. With a count of 2 it waits in ReadyForRV until two videos are
            // stored.
            if (sel == Id)
                s = ButtonStatus::Selected;
            else if (IsOpen())
                s = ButtonStatus::Opened;
            else if (level - 1 >= ActivationLevelNumber)
                s = WatchedRVCount() >= ActivationRewardedCount ? ButtonStatus::Opened
                                                                : ButtonStatus::ReadyForRV;
            else
                s = ButtonStatus::Locked;
            break;
        case ButtonType::Rewarded:
            // This kind has no Locked state: until enough videos are watched it offers the next
            // one.
            if (sel == Id)
                s = ButtonStatus::Selected;
            else if (IsOpen() || WatchedRVCount() >= ActivationRewardedCount)
                s = ButtonStatus::Opened;
            else
                s = ButtonStatus::ReadyForRV;
            break;
        case ButtonType::Money:
            // Either flag is enough to own the item, so one that was opened without being bought
            // stays available too.
            s = sel == Id              ? ButtonStatus::Selected
                : IsSold() || IsOpen() ? ButtonStatus::Opened
                                       : ButtonStatus::Locked;
            break;
        case ButtonType::None:
            return;
    }
    // Item 0 is the page's starting item and must never stay locked. If the page has a stored
    // choice, another item is equipped and this one is merely marked as owned; otherwise it
    // becomes the equipped one.
    if ((s == ButtonStatus::Locked || s == ButtonStatus::ReadyForRV) && Id == 0 && page) {
        if (PlayerPrefs::HasKey(page->PlayerPrefsName)) {
            s = ButtonStatus::Opened;
            SetIsOpen(true);
        } else {
            page->SetSelectedItemIndex(0);
            s = ButtonStatus::Selected;
        }
    }
    CurrentButtonStatus = s;
}

void ShopItemButton::ApplyView() {
    // Everything is switched on first, so parts hidden by an earlier state come back and a pair
    // not listed below has a defined look.
    for (auto* part : {&SelectedItemContainer, &IconContainer, &QuestionMarkContainer,
                       &ActivationLevelNumberInfoContainer, &RewarderInfoContainer, &MoneyInfoContainer})
        Show(*part, true);
    auto name = [this](bool on) {
        if (ui::Text* t = NameText.get()) t->gameObject().SetActive(on);
    };
    name(true);
    const ButtonType t = CurrentButtonType;
    const ButtonStatus s = CurrentButtonStatus;
    struct Parts {
        bool selected, icon, question, level, video, price, hideSilhouette;
    };
    auto apply = [&](Parts p) {
        name(false);
        Show(SelectedItemContainer, p.selected);
        Show(IconContainer, p.icon);
        Show(QuestionMarkContainer, p.question);
        Show(ActivationLevelNumberInfoContainer, p.level);
        Show(RewarderInfoContainer, p.video);
        Show(MoneyInfoContainer, p.price);
        // This flag can only hide the silhouette; false leaves it as it is.
        if (p.hideSilhouette) ShowImage(IconBlackImage, false);
    };
    if (t == ButtonType::None) return;
    if (s == ButtonStatus::Opened) return apply({false, true, false, false, false, false, true});
    if (s == ButtonStatus::Selected) return apply({true, true, false, false, false, false, true});
    if (t == ButtonType::Random && s == ButtonStatus::Locked)
        return apply({false, false, true, false, false, false, false});
    if (t == ButtonType::LevelNumber && s == ButtonStatus::Locked) {
        // Click repeats the number written into this label in its "Available at Level" message, so
        // the text must stay the plain number.
        apply({false, false, true, true, false, false, false});
        if (ActivationLevelNumber < 0)
            log::Error(" ActivationLevelCount belirlenmemiş");
        else if (ui::Text* txt = ActivationLevelNumberInfoText.get())
            txt->text = std::to_string(ActivationLevelNumber);
        return;
    }
    // Same parts as the Rewarded case below, except that the silhouette is not hidden while videos
    // are still due.
    if (t == ButtonType::LevelNumber && s == ButtonStatus::ReadyForRV)
        return apply({false, true, false, false, true, false, false});
    if (t == ButtonType::Rewarded && s == ButtonStatus::ReadyForRV)
        return apply({false, true, false, false, true, false, true});
    if (t == ButtonType::Money && s == ButtonStatus::Locked)
        return apply({false, true, false, false, false, true, false});
    // The remaining pairs leave every part shown.
}

void ShopItemButton::Click() {
    // One lock serves all item buttons, so while one item is busy, presses on any other are
    // dropped too.
    if (M_Shop::ButtonsLocked) return;
    M_Shop::ButtonsLocked = true;
    const ButtonType t = CurrentButtonType;
    const ButtonStatus s = CurrentButtonStatus;
    // Lists the pairs that have a branch below. Any other pair would run through without a branch
    // to release the lock, so a new kind or status must be added in both places.
    const bool handled =
        t != ButtonType::None &&
        (s == ButtonStatus::Opened || s == ButtonStatus::Selected ||
         (t == ButtonType::Random && s == ButtonStatus::Locked) || t == ButtonType::LevelNumber ||
         (t == ButtonType::Rewarded && s == ButtonStatus::ReadyForRV) ||
         (t == ButtonType::Money && s == ButtonStatus::Locked));
    if (!handled) {
        M_Shop::ButtonsLocked = false;
        return;
    }
    log::Debug(std::string(" Click  -  ") + ButtonTypeName(t) + "  -  " + ButtonStatusName(s));
    if (s == ButtonStatus::Selected) {
        // The item is already equipped, so there is nothing to do but free the buttons.
        M_Shop::ButtonsLocked = false;
    } else if (s == ButtonStatus::Opened) {
        OpenButtonClick();
    } else if (t == ButtonType::Random) {
        ClickWarningEffect("Press random unlock button");
    } else if (t == ButtonType::LevelNumber && s == ButtonStatus::Locked) {
        ui::Text* hint = ActivationLevelNumberInfoText.get();
        // The number comes from the label ApplyView filled; without a label the message ends after
        // "Level".
        ClickWarningEffect("Available at Level " + (hint ? hint->text : std::string()));
    } else if (t == ButtonType::LevelNumber && s == ButtonStatus::ReadyForRV) {
        RewardedFlow("RV_ShopSkin");
    } else if (t == ButtonType::Rewarded) {
        RewardedFlow("RV_Bricks");
    } else if (t == ButtonType::Money) {
        Purchase();
    }
}

void ShopItemButton::DeselectPrevious() {
    // The three equip paths call this before SetSelectedItemIndex, while the page still holds the
    // previous choice.
    if (SCPage* page = CurrentSCPage.get()) page->DeselectEquipped();
}

void ShopItemButton::ClickWarningEffect(const std::string& text) {
    Transform& t = transform();
    // The lock is released below while the shake still runs, so a quick second press can arrive in
    // the middle of it. Stopping the old shake and resetting the angle keeps the tilt from adding
    // up.
    Tweens::KillAll(transform());
    t.SetLocalEulerAngles({0, 0, 0});
    Ref<GameObject> self(&gameObject());
    // A shake may not end exactly upright, so a short turn back to zero follows, provided the
    // object still exists.
    Tweens::ShakeRotation(t, 1.0f, {0, 0, 5}, 100, 90, true).OnComplete([self] {
        if (GameObject* g = self.get()) Tweens::LocalRotate(g->transform(), {0, 0, 0}, 0.1f);
    });
    if (M_Shop* shop = M_Shop::I()) shop->NotificationOpen(text);
    // A refusal changes nothing in the shop, so other items need not wait for the shake to end.
    M_Shop::ButtonsLocked = false;
}

void ShopItemButton::RewardedFlow(const char* placement) {
    // Both refusals, here and when Show declines below, go through the warning effect, which also
    // releases the lock taken by Click.
    if (!RewardedVideo::IsAvailable()) {
        ClickWarningEffect("No video");
        return;
    }
    Ref<ShopItemButton> self(this);
    // The lock is held for the whole video. If the button is gone when the answer arrives, nobody
    // else would release it, so the callback does so itself.
    const bool asked = RewardedVideo::Show(placement, [self](bool watched) {
        if (ShopItemButton* b = self.get())
            b->RewardedCallback_ReadyForRV(watched);
        else
            M_Shop::ButtonsLocked = false;
    });
    if (!asked) ClickWarningEffect("No video");
}

void ShopItemButton::RewardedCallback_ReadyForRV(bool watched) {
    if (!watched) {
        ClickWarningEffect("No reward");
        return;
    }
    // The new count is stored before anything else, so progress survives leaving the shop. With 3
    // videos needed and 1 stored, this one shows "2/3" and frees the buttons; the next reaches 3
    // and equips the item.
    const int count = WatchedRVCount() + 1;
    SetWatchedRVCount(count);
    if (count != ActivationRewardedCount) {
        if (ui::Text* t = RewardedWatchStatusText.get())
            t->text = std::to_string(count) + "/" + std::to_string(ActivationRewardedCount);
        M_Shop::ButtonsLocked = false;
        return;
    }
    DeselectPrevious();
    CurrentButtonStatus = ButtonStatus::Selected;
    if (SCPage* page = CurrentSCPage.get()) page->SetSelectedItemIndex(Id);
    // Keeps the item owned after another one is equipped, since the state rule reads this flag for
    // every kind except None.
    SetIsOpen(true);
    Show(RewarderInfoContainer, false);
    CelebrateUnlock(false);
}

// The shake, then the selection frame and a punch of the icon; the page preview follows.
void ShopItemButton::CelebrateUnlock(bool releaseOnPunch) {
    Transform& t = transform();
    // Stops whatever still turns this button, such as the shake of an earlier refusal, before the
    // new one starts.
    Tweens::KillAll(transform());
    Ref<ShopItemButton> self(this);
    Tweens::ShakeRotation(t, 1.0f, {0, 0, 5}, 100, 90, true).OnComplete([self, releaseOnPunch] {
        ShopItemButton* b = self.get();
        // The button can vanish during the one-second shake, and the shared lock must not stay
        // behind with it.
        if (!b) {
            M_Shop::ButtonsLocked = false;
            return;
        }
        Tweens::LocalRotate(b->transform(), {0, 0, 0}, 0.1f);
        Show(b->SelectedItemContainer, true);
        ShowImage(b->IconBlackImage, false);
        if (RectTransform* icon = b->IconContainer.get()) {
            Tweens::PunchScale(icon->transform(), Vector3(0.2f), 0.25f, 10, 1);
            auto punch = Tweens::PunchRotation(icon->transform(), {0, 0, 45}, 0.25f, 10, 1);
            // For a purchase the buttons stay locked until the icon's punch has finished, a
            // quarter of a second after the shake.
            if (releaseOnPunch) punch.OnComplete([] { M_Shop::ButtonsLocked = false; });
        }
        if (!releaseOnPunch) {
            // The video path updates the preview only now, after the shake; Purchase has already
            // done it by itself.
            if (SCPage* page = b->CurrentSCPage.get()) page->CameraPaginationContainerRefresh();
            M_Shop::ButtonsLocked = false;
        } else if (!b->IconContainer) {
            // No icon means no punch whose end could release the lock, so it is released here.
            M_Shop::ButtonsLocked = false;
        }
    });
}

void ShopItemButton::Purchase() {
    // Read once before anything is spent, as both ends of the counter animation derive from it:
    // balance 250 and price 100 count from 250 down to 150.
    const int balance = M_Shop::Balance();
    // A balance equal to the price is enough and leaves 0 coins.
    if (balance < PurchaseMoney) {
        ClickWarningEffect("Not enough money");
        return;
    }
    if (M_Shop* shop = M_Shop::I()) shop->MoneyCounterAnimation(balance, balance - PurchaseMoney, {0, 0, 0});
    // The payment is made before the item is marked as owned, and both are done before the
    // animation begins.
    M_Shop::AddMoney(-PurchaseMoney);
    DeselectPrevious();
    CurrentButtonStatus = ButtonStatus::Selected;
    if (SCPage* page = CurrentSCPage.get()) page->SetSelectedItemIndex(Id);
    SetIsOpen(true);
    // Kept besides IsOpen as the record that coins were paid; either flag makes a Money item count
    // as owned.
    SetIsSold(true);
    Show(MoneyInfoContainer, false);
    CelebrateUnlock(true);
    // Done at once, while the button still shakes; CelebrateUnlock(true) leaves the preview alone
    // for this reason.
    if (SCPage* page = CurrentSCPage.get()) page->CameraPaginationContainerRefresh();
}

void ShopItemButton::OpenButtonClick() {
    DeselectPrevious();
    Show(SelectedItemContainer, true);
    Show(IconContainer, true);
    Show(QuestionMarkContainer, false);
    ShowImage(IconBlackImage, false);
    // An item may be open only because of level or videos. Storing the flag on first use makes it
    // owned for good, without asking those conditions again.
    SetIsOpen(true);
    if (SCPage* page = CurrentSCPage.get()) page->SetSelectedItemIndex(Id);
    CurrentButtonStatus = ButtonStatus::Selected;
    if (RectTransform* icon = IconContainer.get()) {
        Tweens::KillAll(icon->transform());
        // FastBeyond360 makes the icon spin a full turn; the default mode takes the shortest way,
        // and 360 degrees would then be no movement at all. The lock is held until the spin ends.
        Tweens::LocalRotate(icon->transform(), {0, 0, 360}, 0.5f, RotateMode::FastBeyond360)
            .SetEase(Ease::OutExpo)
            .OnComplete([] { M_Shop::ButtonsLocked = false; });
    } else {
        // Without an icon there is no spin to wait for.
        M_Shop::ButtonsLocked = false;
    }
    if (SCPage* page = CurrentSCPage.get()) page->CameraPaginationContainerRefresh();
}
