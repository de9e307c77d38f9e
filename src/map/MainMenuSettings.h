#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace platform
class ButtonBase;
class UserDataManager;

// The small pop-up settings panel with the sound and vibration switches.
class MainMenuSettings : public platform::Component {
public:
    ::UserDataManager* UserDataManager = nullptr;  // from the application container when unset
    platform::Ref<platform::ui::Image> Bg;
    platform::Ref<platform::ui::RectTransform> Panel;
    platform::Ref<ButtonBase> OpenButton, CloseButton, VibrationButton, SoundButton;
    platform::Ref<platform::GameObject> VibrationImage_Open, VibrationImage_Closed, SoundImage_Open,
        SoundImage_Closed;

    void Open();
    void Close();
    void VibrationClick();
    void SoundClick();
    bool isOpen() const { return open_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowImages();
    bool open_ = false;
    platform::Tween bgTween_, panelTween_;
};
