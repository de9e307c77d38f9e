/*
 * Drives the main menu's bar: each tab press records the page, moves the highlight, cross-fades
 * the city panel and opens or closes the shop and tournament through callbacks. The base and the
 * map switch at once, while the shop and the tournament open after a short wait. Every tab press
 * raises a shared serial, which lets a waiting routine see that a later press has replaced it.
 * Start must run first, since it finds the user data and subscribes the buttons. The settings
 * drawer and its switches work apart from the tabs.
 */
#include "map/MainMenuUIManager.h"

#include "app/flow/ContainerManager.h"
#include "app/variants/M_AB.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/SettingsSwitches.h"
#include "data/UserDataManager.h"
#include "map/MetaPanelAnimator.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdk/Sdk.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void MainMenuUIManager::Start() {
    // Without an M_AB instance the tournament counts as not offered.
    const bool tournament = M_AB::II && M_AB::II->CurrentAB == AB::Tournament;
    if (ButtonBase* t = TournementButton.get()) {
        t->Enable = tournament;
        auto& kids = t->transform().children();
        // The picture and the label are looked up under the button's first child, so the order of
        // its children matters. When the tournament is off the picture is dimmed to an alpha of
        // 180/255, about 0.71, and the label keeps its text.
        if (!kids.empty()) {
            GameObject& first = kids[0]->gameObject();
            if (auto* img = first.GetComponent<ui::Image>())
                img->color = tournament ? Color(1, 1, 1, 1) : Color(1, 1, 1, 180.0f / 255.0f);
            if (auto* text = first.GetComponentInChildren<ui::Text>(true); text && tournament)
                text->text = "<size=31>Tournament</size>";
        }
    }
    Show(TournamentLockedSign, !tournament);
    if (!UserDataManager && ContainerManager::MainContainer)
        UserDataManager = ContainerManager::MainContainer->TryResolve<::UserDataManager>();

    Ref<MainMenuUIManager> self(this);
    auto on = [self](void (MainMenuUIManager::*fn)()) {
        return [self, fn] {
            if (self) (self.get()->*fn)();
        };
    };
    if (SettingsButton) SettingsButton->OnClickEvent.Subscribe(on(&MainMenuUIManager::ToggleSettings));
    if (VibrationButton) VibrationButton->OnClickEvent.Subscribe(on(&MainMenuUIManager::VibrationClick));
    if (SoundButton) SoundButton->OnClickEvent.Subscribe(on(&MainMenuUIManager::SoundClick));
    if (GDRPButton)
        GDRPButton->onClick.Subscribe([self] {
            // The cross promotion is asked for only once the privacy settings call back. These
            // callbacks can run after the menu is gone, so each level tests the reference again.
            sdk::Sdk::Ads().ShowPrivacySettings([self] {
                if (!self) return;
                sdk::Sdk::Ads().ShowCrossPromo(
                    [self](const sdk::CrossPromoAsset& a) {
                        if (self) self->OnCrossPromoScucces.Invoke(a);
                    },
                    [self](sdk::CrossPromoFailure f) {
                        if (self) self->OnCrossPromoFail.Invoke(f);
                    });
            });
        });
    OnCrossPromoScucces.Subscribe([](const sdk::CrossPromoAsset&) { log::Info("Cross Promo Success"); });
    OnCrossPromoFail.Subscribe([](sdk::CrossPromoFailure) { log::Info("Cross Promo Fail !!!"); });
    Instance = this;

    if (ShopButton) ShopButton->OnClickEvent.Subscribe(on(&MainMenuUIManager::OpenShop));
    if (MapButton) MapButton->OnClickEvent.Subscribe(on(&MainMenuUIManager::OpenMap));
    if (BaseButton) BaseButton->OnClickEvent.Subscribe(on(&MainMenuUIManager::OpenBase));
    if (TournementButton) TournementButton->OnClickEvent.Subscribe(on(&MainMenuUIManager::OpenTournament));

    // The starting look is set by hand below: with BaseButton already recorded as selected,
    // CheckButton would return early and neither enlarge it nor place the highlight.
    ButtonSelected = BaseButton;
    if (UserDataManager) {
        haptics::Haptics::Get().SetEnabled(UserDataManager->UserData.User_Config.Vibration);
        // The sound switch holds in the menu too, not only in battles.
        SettingsSwitches::ApplySound(UserDataManager->UserData.User_Config.Music);
    }
    ShowSwitchImages();
    if (BaseButton) Tweens::Scale(BaseButton->transform(), 1.2f, 0.3f);
    if (Bgcolor) Bgcolor->color.a = 0;
    if (BGroundRect && BaseButton)
        if (auto* rt = BaseButton->GetComponent<ui::RectTransform>())
            BGroundRect->SetAnchoredPosition({rt->anchoredPosition().x, -37.5f});
    if (Bgcolor) highlightTween_ = ui::RectTweens::Fade(*Bgcolor, 1, 0.5f).SetDelay(0.2f);
    StartRoutine(IEnableAnimator());
}

void MainMenuUIManager::OnDestroy() {
    // Clears the pointer only if it is still this menu's, so a menu destroyed after another has
    // started does not wipe the newer one's entry.
    if (Instance == this) Instance = nullptr;
    slideTween_.Kill();
    highlightTween_.Kill();
}

Routine MainMenuUIManager::IEnableAnimator() {
    // A cross-fade asked for during this wait is not lost if the animator is disabled: it stores
    // the state and plays it when enabled here.
    co_await Wait(0.6f);
    if (Animator) Animator->SetEnabled(true);
}

void MainMenuUIManager::CrossFade(const char* state) {
    // A time of 0 makes the animator use its own duration instead of jumping.
    if (Animator) Animator->CrossFade(state, 0);
}

// Moves the selection to a button: grows it, shrinks the former one, and puts the highlight under
// it. A null button changes nothing, so a tab whose button is not set still switches its page.
void MainMenuUIManager::Select(ButtonBase* button, bool evenIfSelected) {
    if (!button) return;
    if (!evenIfSelected && button == ButtonSelected.get()) return;
    Tweens::Scale(button->transform(), 1.2f, 0.3f);
    // The same button can come in again when evenIfSelected is true; shrinking it then would work
    // against the growth just started.
    if (ButtonSelected && ButtonSelected.get() != button)
        Tweens::Scale(ButtonSelected->transform(), 1.0f, 0.3f);
    ButtonSelected = button;
    // For tabs other than the shop the highlight starts from clear, so it fades in at its new
    // place rather than jumping there in full view.
    if (button != ShopButton.get() && Bgcolor) Bgcolor->color.a = 0;
    if (BGroundRect)
        if (auto* rt = button->GetComponent<ui::RectTransform>())
            BGroundRect->SetAnchoredPosition({rt->anchoredPosition().x, -37.5f});
    if (Bgcolor) {
        // Stops the former fade first, as it may still be waiting out its delay and would write to
        // the same alpha.
        highlightTween_.Kill();
        highlightTween_ = ui::RectTweens::Fade(*Bgcolor, 1, 0.5f).SetDelay(0.2f);
    }
}

void MainMenuUIManager::CheckButton(ButtonBase* button) {
    Select(button, false);
}

void MainMenuUIManager::CheckButtonTournement(ButtonBase* button) {
    // Passing true replays the growth and the highlight even when the tournament tab is already
    // selected.
    Select(button, true);
}

void MainMenuUIManager::OpenShop() {
    // Raises the serial before the routine gets it. If the shop gets 1 and the map is pressed
    // within 0.3 seconds, the serial becomes 2, so the shop routine wakes, finds 1 is not 2 and
    // stops.
    StartRoutine(IShop(++tabSerial_));
}

// The page name, the selection and the closing of the tournament do not wait; only the sorting
// change and the shop's own opening come after the delay.
Routine MainMenuUIManager::IShop(int serial) {
    page_ = "Shop";
    CheckButton(ShopButton.get());
    CrossFade("MetaClose");
    if (TournamentClose) TournamentClose();
    co_await Wait(TabWaitSeconds);
    // Another tab picked during the wait wins: the shop does not open over it.
    if (serial != tabSerial_) co_return;
    if (MenuCanvasButtons) MenuCanvasButtons->overrideSorting = false;
    if (ShopOpen) ShopOpen();
}

void MainMenuUIManager::OpenMap() {
    // Nothing waits here, but the serial must still go up, or a shop or tournament pressed just
    // before would open over the map.
    ++tabSerial_;
    page_ = "Map";
    if (ShopClose) ShopClose();
    if (TournamentClose) TournamentClose();
    Show(MapObject, true);
    Show(BaseObject, false);
    CheckButton(MapButton.get());
    CrossFade("MetaClose");
}

void MainMenuUIManager::OpenBase() {
    ++tabSerial_;
    page_ = "Base";
    if (TournamentClose) TournamentClose();
    if (ShopClose) ShopClose();
    Show(BaseObject, true);
    Show(MapObject, false);
    CheckButton(BaseButton.get());
    CrossFade("MetaOpen");
}

void MainMenuUIManager::OpenTournament() {
    StartRoutine(ITournament(++tabSerial_));
}

Routine MainMenuUIManager::ITournament(int serial) {
    page_ = "Tournament";
    // Set before the wait, unlike in IShop, which clears it only after its wait and only if it is
    // still the latest press.
    if (MenuCanvasButtons) MenuCanvasButtons->overrideSorting = true;
    if (ShopClose) ShopClose();
    CrossFade("MetaClose");
    CheckButtonTournement(TournementButton.get());
    co_await Wait(TabWaitSeconds);
    if (serial != tabSerial_) co_return;
    if (TournamentOpen) TournamentOpen();
}

// Goes to the base as OpenBase does, but without calling ShopClose or TournamentClose. The serial
// still goes up, so a pending open is dropped.
void MainMenuUIManager::TurnBackToLastPageBeforeMarket() {
    ++tabSerial_;
    page_ = "Base";
    Show(BaseObject, true);
    Show(MapObject, false);
    CheckButton(BaseButton.get());
    CrossFade("MetaOpen");
}

void MainMenuUIManager::ToggleSettings() {
    ui::RectTransform* drawer = SlideRectTransform.get();
    if (!drawer) return;
    // Stops a slide under way, so a closing drawer that is pressed again does not go on moving
    // against the opening one.
    slideTween_.Kill();
    if (isSettingsOpen) {
        Ref<GameObject> g(&drawer->gameObject());
        slideTween_ = ui::RectTweens::AnchorPosX(*drawer, SettingsClosedX, 0.3f).OnComplete([g] {
            if (g) g->SetActive(false);
        });
    } else {
        drawer->gameObject().SetActive(true);
        slideTween_ = ui::RectTweens::AnchorPosX(*drawer, 0, 0.3f);
    }
    // Flips when the slide starts, not when it ends, so a press in mid-slide turns the drawer
    // round from where it is.
    isSettingsOpen = !isSettingsOpen;
}

void MainMenuUIManager::ShowSwitchImages() {
    if (!UserDataManager) return;
    SettingsSwitches::ShowImages(UserDataManager->UserData.User_Config, VibrationImage_Open, VibrationImage_Closed,
                                 SoundImage_Open, SoundImage_Closed);
}

void MainMenuUIManager::VibrationClick() {
    if (!UserDataManager) return;
    SettingsSwitches::FlipVibration(*UserDataManager);
    ShowSwitchImages();
}

void MainMenuUIManager::SoundClick() {
    if (!UserDataManager) return;
    SettingsSwitches::FlipSound(*UserDataManager);
    ShowSwitchImages();
}
