#pragma once

// The player's sound and vibration switches; a fresh install has both off.
class UserConfig {
public:
    bool Music = false;
    bool Vibration = false;

    bool operator==(const UserConfig&) const = default;
};
