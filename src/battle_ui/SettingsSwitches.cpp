/*
 * Each flip changes the live output and the stored record together, so what the player hears or
 * feels agrees with what is saved. A flip does not touch the pictures: the caller runs ShowImages
 * afterwards with the updated record.
 */
#include "battle_ui/SettingsSwitches.h"

#include "data/UserDataManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"

using namespace platform;

void SettingsSwitches::ApplySound(bool on) {
    AudioListener::volume = on ? 1.0f : 0.0f;
}

void SettingsSwitches::FlipVibration(UserDataManager& users) {
    UserConfig& cfg = users.UserData.User_Config;
    cfg.Vibration = !cfg.Vibration;
    haptics::Haptics::Get().SetEnabled(cfg.Vibration);
    users.Save();
}

void SettingsSwitches::FlipSound(UserDataManager& users) {
    // Read before SetMusic stores the new value: a stored true gives on = false, so the volume
    // goes to 0 and false is saved.
    const bool on = !users.UserData.User_Config.Music;
    ApplySound(on);
    users.SetMusic(on);  // stores and saves
}

void SettingsSwitches::ShowImages(const UserConfig& cfg, const Ref<GameObject>& vibrationOn,
                                  const Ref<GameObject>& vibrationOff, const Ref<GameObject>& soundOn,
                                  const Ref<GameObject>& soundOff) {
    auto show = [](const Ref<GameObject>& g, bool on) {
        if (g) g->SetActive(on);
    };
    show(vibrationOn, cfg.Vibration);
    show(vibrationOff, !cfg.Vibration);
    show(soundOn, cfg.Music);
    show(soundOff, !cfg.Music);
}
