#pragma once

namespace platform {
class GameObject;
}

// The Game scene: the battle's managers, the hero, the camera, the battle interface
// and the installer that brings the level in (LevelBuilder builds it when it arrives).
// The shell adds what every scene has (the transition, sound, effects) before this.
class BattleScene {
public:
    static void Build();
    // The level comes through the asynchronous asset service; false builds it at once from
    // its file (the installer's resource path, for developers).
    static inline bool addressableLevel = true;

    // Camera distances by the hero's best castle level index (0..6).
    static constexpr float kCameraPitch = 56;
    static constexpr float kCameraDistances[7] = {27, 29, 31.5f, 34, 37, 40, 43};
};
