#pragma once

// The kinds by which gameplay asks for sounds.
enum class AudioType : int {
    None = 0,
    CoinCollected = 1,
    Powerup1 = 2,
    PowerUp2 = 3,
    Balista = 4,
    Win = 5,
    Fail = 6,
    CastleUpgrade1 = 7,
    CastleUpgrade2 = 8,
    CastleUpgrade3 = 9,
    Stone = 10,
    Button = 11,
    StoneFall = 12,
    // The siege's own sounds: an archer's shot, a ballista's shot, a hit on a castle,
    // each power-up by kind, a bomb's burst.
    Arrow = 13,
    BalistaShot = 14,
    Hit = 15,
    PowerUpHealth = 16,
    PowerUpSpeed = 17,
    PowerUpShield = 18,
    PowerUpAdder = 19,
    PowerUpMagnet = 20,
    Burst = 21,
};

inline constexpr int LastAudioType = 21;

inline const char* AudioTypeName(AudioType t) {
    static const char* const names[] = {"None",          "CoinCollected",  "Powerup1",       "PowerUp2",
                                        "Balista",       "Win",            "Fail",           "CastleUpgrade1",
                                        "CastleUpgrade2", "CastleUpgrade3", "Stone",          "Button",
                                        "StoneFall",     "Arrow",          "BalistaShot",    "Hit",
                                        "PowerUpHealth", "PowerUpSpeed",   "PowerUpShield",  "PowerUpAdder",
                                        "PowerUpMagnet", "Burst"};
    int i = static_cast<int>(t);
    return i >= 0 && i <= LastAudioType ? names[i] : "None";
}
