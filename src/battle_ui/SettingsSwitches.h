#pragma once

#include "platform/core/Object.h"

class UserDataManager;
class UserConfig;
namespace platform {
class GameObject;
}

// The player's sound and vibration switches, as the battle's drawer and the menu's panels
// flip them: one rule for what each switch does.
namespace SettingsSwitches {

// The game's sound on (master volume 1) or muted (0).
void ApplySound(bool on);
// Flips the stored vibration switch, turns haptics to match and saves the record.
void FlipVibration(UserDataManager& users);
// Flips the stored sound switch, applies it and saves the record.
void FlipSound(UserDataManager& users);
// Shows each switch's on or off picture as the record has it (a missing picture is skipped).
void ShowImages(const UserConfig& cfg, const platform::Ref<platform::GameObject>& vibrationOn,
                const platform::Ref<platform::GameObject>& vibrationOff,
                const platform::Ref<platform::GameObject>& soundOn,
                const platform::Ref<platform::GameObject>& soundOff);

}  // namespace SettingsSwitches
