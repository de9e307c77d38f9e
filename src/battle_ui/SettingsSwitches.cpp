#include "battle_ui/SettingsSwitches.h"

#include "data/UserDataManager.h"
#include "platform/audio/AudioListener.h"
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
