#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/sdk/AdsAnalyticsSdk.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
namespace ui {
class Button;
class Canvas;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace platform
class ButtonBase;
class MetaPanelAnimator;
class UserDataManager;

// The Meta scene's main menu: the bottom bar switching between the base (city), the
// level map, the shop and, in the Tournament variant, the tournament; the sliding
// settings drawer with the sound and vibration switches.
class MainMenuUIManager : public platform::Component {
public:
    static inline MainMenuUIManager* Instance = nullptr;

    ::UserDataManager* UserDataManager = nullptr;  // from the application container when unset
    platform::Ref<ButtonBase> ShopButton, MapButton, BaseButton, TournementButton;
    platform::Ref<ButtonBase> ButtonSelected;
    platform::Ref<platform::ui::RectTransform> BGroundRect;
    platform::Ref<platform::ui::Image> Bgcolor;
    platform::Ref<platform::GameObject> MapObject, BaseObject;
    platform::Ref<ButtonBase> LastButtonClickedBeforeMarket;
    platform::Ref<MetaPanelAnimator> Animator;
    platform::Ref<ButtonBase> VibrationButton, SoundButton, SettingsButton;
    platform::Ref<platform::GameObject> VibrationImage_Open, VibrationImage_Closed, SoundImage_Open,
        SoundImage_Closed;
    platform::Ref<platform::ui::Button> GDRPButton;
    platform::Event<const platform::sdk::CrossPromoAsset&> OnCrossPromoScucces;
    platform::Event<platform::sdk::CrossPromoFailure> OnCrossPromoFail;
    bool isSettingsOpen = false;
    platform::Ref<platform::ui::RectTransform> SlideRectTransform;
    platform::Ref<platform::ui::Canvas> MenuCanvasButtons;
    // Shown on the tournament tab when the tournament is not offered, so its tab reads as
    // switched off rather than as a dead button.
    platform::Ref<platform::GameObject> TournamentLockedSign;

    // The shop's and the tournament's own open and close (their screens are built apart).
    std::function<void()> ShopOpen, ShopClose, TournamentOpen, TournamentClose;

    static constexpr float TabWaitSeconds = 0.3f;
    static constexpr float SettingsClosedX = -600;

    void CheckButton(ButtonBase* button);
    void CheckButtonTournement(ButtonBase* button);
    void TurnBackToLastPageBeforeMarket();
    void OpenShop();
    void OpenMap();
    void OpenBase();
    void OpenTournament();
    void ToggleSettings();
    void VibrationClick();
    void SoundClick();
    // The page the bar shows: "Base", "Map", "Shop" or "Tournament".
    const std::string& page() const { return page_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Select(ButtonBase* button, bool evenIfSelected);
    void ShowSwitchImages();
    platform::Routine IShop(int serial);
    platform::Routine ITournament(int serial);
    platform::Routine IEnableAnimator();
    void CrossFade(const char* state);

    int tabSerial_ = 0;  // the latest tab press; a delayed open checks it is still the latest
    std::string page_ = "Base";
    platform::Tween slideTween_, highlightTween_;
};
