#pragma once
#include <string>

#include "economy/ShopData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"

namespace platform {
class GameObject;
namespace ui {
class AspectRatioFitter;
class Button;
class RawImage;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform

class SCPage;

// One item of a shop page: works out the item's state from its unlock kind, the level,
// the videos watched and the stored flags, shows the matching parts, and handles a press.
class ShopItemButton : public platform::Component {
public:
    platform::Ref<platform::ui::Text> NameText;
    platform::Ref<platform::ui::AspectRatioFitter> IconAspectRatioFitter;
    platform::Ref<platform::ui::RawImage> IconImage, IconShadowImage, IconBlackImage;
    platform::Ref<platform::ui::RectTransform> IconContainer, QuestionMarkContainer, SelectedItemContainer;
    platform::Ref<platform::ui::RectTransform> ActivationLevelNumberInfoContainer, RewarderInfoContainer,
        MoneyInfoContainer;
    platform::Ref<platform::ui::Text> ActivationLevelNumberInfoText, RewardedWatchStatusText, MoneyText;
    int Id = 0;
    ButtonStatus CurrentButtonStatus = ButtonStatus::Locked;
    ButtonType CurrentButtonType = ButtonType::None;
    int PurchaseMoney = 0;
    platform::Ref<SCPage> CurrentSCPage;
    int ActivationLevelCount = 0;
    int ActivationLevelNumber = 0;
    int ActivationRewardedCount = 0;
    platform::Prefab PreviewModel;
    platform::Ref<platform::ui::Button> CurrentButton;

    void Setup(const ShopItemData& data);
    void RefreshUI();
    void Click();
    void OpenButtonClick();
    void ClickWarningEffect(const std::string& text);
    void RewardedCallback_ReadyForRV(bool watched);

    // Stored flags under "<flag>_<page key>_<id>".
    bool IsOpen() const;
    void SetIsOpen(bool v);
    bool IsSold() const;
    void SetIsSold(bool v);
    int WatchedRVCount() const;
    void SetWatchedRVCount(int v);
    const std::string& pageKey() const;

    // Shows or hides one of the parts (by Ref), for the page and the unlock panel.
    static void Show(const platform::Ref<platform::ui::RectTransform>& part, bool on);
    static void ShowImage(const platform::Ref<platform::ui::RawImage>& part, bool on);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyStateRule();
    void ApplyView();
    void RewardedFlow(const char* placement);
    void Purchase();
    void DeselectPrevious();
    void CelebrateUnlock(bool releaseOnPunch);
    platform::EventHandle clickHandle_{};
    bool clickSubscribed_ = false;
};
