/*
 * Runs a settings pop-up: it fades a backdrop, scales the panel in and out, and turns button
 * presses into flips of the stored sound and vibration switches. Start looks up the user data,
 * sets the pictures and the sound from it, then subscribes the buttons, whose presses drive the
 * rest. Open and Close share two tweens and kill both before starting their own, so an opening and
 * a closing never compete.
 */
#include "map/MainMenuSettings.h"

#include "app/flow/ContainerManager.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/SettingsSwitches.h"
#include "data/UserDataManager.h"
#include "map/MainMenuUIManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"

using namespace platform;

void MainMenuSettings::Start() {
    if (!UserDataManager && ContainerManager::MainContainer)
        UserDataManager = ContainerManager::MainContainer->TryResolve<::UserDataManager>();
    ShowImages();
    if (UserDataManager) SettingsSwitches::ApplySound(UserDataManager->UserData.User_Config.Music);
    // Each handler holds a reference to the component and tests it first, so a press that comes
    // after the component is gone does nothing.
    Ref<MainMenuSettings> self(this);
    auto on = [self](void (MainMenuSettings::*fn)()) {
        return [self, fn] {
            if (self) (self.get()->*fn)();
        };
    };
    if (VibrationButton) VibrationButton->OnClickEvent.Subscribe(on(&MainMenuSettings::VibrationClick));
    if (SoundButton) SoundButton->OnClickEvent.Subscribe(on(&MainMenuSettings::SoundClick));
    if (OpenButton) OpenButton->OnClickEvent.Subscribe(on(&MainMenuSettings::Open));
    if (CloseButton) CloseButton->OnClickEvent.Subscribe(on(&MainMenuSettings::Close));
}

void MainMenuSettings::OnDestroy() {
    bgTween_.Kill();
    panelTween_.Kill();
}

void MainMenuSettings::ShowImages() {
    if (!UserDataManager) return;
    SettingsSwitches::ShowImages(UserDataManager->UserData.User_Config, VibrationImage_Open, VibrationImage_Closed,
                                 SoundImage_Open, SoundImage_Closed);
}

void MainMenuSettings::Open() {
    open_ = true;
    bgTween_.Kill();
    panelTween_.Kill();
    if (Bg) {
        Bg->gameObject().SetActive(true);
        bgTween_ = ui::RectTweens::Fade(*Bg, 0.6f, 0.25f);
    }
    if (Panel) panelTween_ = Tweens::Scale(Panel->transform(), 1.0f, 0.25f);
}

void MainMenuSettings::Close() {
    open_ = false;
    bgTween_.Kill();
    panelTween_.Kill();
    if (Bg) bgTween_ = ui::RectTweens::Fade(*Bg, 0, 0.25f);
    if (Panel) {
        // The callback holds its own reference to the backdrop, not this. The backdrop is switched
        // off only when the panel has finished shrinking; doing it at once would cut the fade
        // short.
        Ref<ui::Image> bg = Bg;
        panelTween_ = Tweens::Scale(Panel->transform(), 0.0f, 0.25f).OnComplete([bg] {
            if (bg) bg->gameObject().SetActive(false);
        });
    }
}

void MainMenuSettings::VibrationClick() {
    if (!UserDataManager) return;
    SettingsSwitches::FlipVibration(*UserDataManager);
    // The pictures are read back from the user data, so this has to follow the flip.
    ShowImages();
}

void MainMenuSettings::SoundClick() {
    if (!UserDataManager) return;
    SettingsSwitches::FlipSound(*UserDataManager);
    ShowImages();
}
