#pragma once

class UserDataManager;

// The player's sound and vibration switches, as the battle's drawer and the menu's panels
// flip them: one rule for what each switch does.
namespace SettingsSwitches {

// The game's sound on (master volume 1) or muted (0).
void ApplySound(bool on);
// Flips the stored vibration switch, turns haptics to match and saves the record.
void FlipVibration(UserDataManager& users);

}  // namespace SettingsSwitches
