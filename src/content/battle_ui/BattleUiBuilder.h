#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace platform {
class GameObject;
class Transform;
class VirtualCamera;
namespace ui {
class Joystick;
}
}  // namespace platform
class BattlePause;
class GameTimer;
class HalfTimeUI;
class ReviveControlle;
class SearchingPlayers;
class ShorcutManager;
class UIManager;

// What the battle interface is made of, for the Game scene builder to wire in. Held as
// Refs: a caller that keeps the result past the frame it was built in sees destroyed parts go.
struct BattleUi {
    platform::Ref<platform::GameObject> root;  // "UIManager": the UIManager and the GameTimer
    platform::Ref<UIManager> uiManager;
    platform::Ref<GameTimer> timer;  // disabled until the battle starts
    platform::Ref<HalfTimeUI> halfTime;
    platform::Ref<SearchingPlayers> search;
    platform::Ref<ReviveControlle> revive;
    platform::Ref<BattlePause> pause;
    platform::Ref<ShorcutManager> shortcuts;
    platform::Ref<platform::ui::Joystick> joystick;  // "MainJoystick"
};

// Developer aids set from the command line: force an outcome some seconds into the battle.
struct BattleUiSettings {
    std::string devOutcome;        // "win", "loss", "timeup" or empty
    float devOutcomeAfter = 3.0f;  // seconds of battle before it
};

// Builds the battle's screens: the HUD (clock, name and level plates, settings button and
// drawer, tutorial hint, defeated banner), the joystick, the opponent search, the half-time
// banner, the revive panel's look, the result panels and the pause panel.
class BattleUiBuilder {
public:
    using Settings = BattleUiSettings;
    // The win path's unlock panel, from the top edge in canvas units: the victory ribbon's
    // centre, then the unlock card's top edge (its own level ribbon stands out above it) and
    // its scale, so both fit a phone screen one above the other (on a shorter screen the card
    // is drawn smaller).
    static constexpr float VictoryRibbonY = -280, UnlockCardTop = -455, UnlockCardScale = 0.88f;

    static void Configure(const Settings& settings) { settings_ = settings; }
    static const Settings& settings() { return settings_; }

    // Under `parent`. `revive`: the scene's revive controller to give the panel to; when
    // null the interface makes one of its own. `searchCamera`: framed on the island while
    // the opponent search runs (it follows a focus point), if given.
    static BattleUi Build(platform::Transform* parent = nullptr, ReviveControlle* revive = nullptr,
                          platform::VirtualCamera* searchCamera = nullptr);
    // The near-miss pop-up (a world text), registered once.
    static platform::Prefab NearMissPrefab();

private:
    static inline Settings settings_;
};
