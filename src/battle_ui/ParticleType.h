/*
 * Numbers the effect kinds and names them for log messages. The values are also the keys that
 * ParticleManager::BuildMap derives from the order of its field list, so renumbering or inserting
 * a kind means changing that list and the name table alike.
 */
#pragma once

// The kinds of one-shot effect gameplay asks for.
enum class ParticleType : int {
    BulletBload = 0,
    DeathBload = 1,
    Soul = 2,
    FuseBomb = 3,
    LauncherGranade = 4,
    BulletHitWall = 5,
    BullletHitPlayer = 6,
    HealthCollectable = 7,
    itemPick = 8,
    SpeedCollectable = 9,
    MultiplyCollectable = 10,
    Smoke = 11,
    EmptyPopUp = 12,
    ThrownBrick = 13,
};

inline const char* ParticleTypeName(ParticleType t) {
    static const char* const names[] = {"BulletBload",      "DeathBload",          "Soul",
                                        "FuseBomb",         "LauncherGranade",     "BulletHitWall",
                                        "BullletHitPlayer", "HealthCollectable",   "itemPick",
                                        "SpeedCollectable", "MultiplyCollectable", "Smoke",
                                        "EmptyPopUp",       "ThrownBrick"};
    int i = static_cast<int>(t);
    // 13 is the last index of the table; a kind added without raising it would lose its name.
    return i >= 0 && i <= 13 ? names[i] : "";
}
