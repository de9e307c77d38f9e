#pragma once
#include <string>

#include "platform/core/Component.h"

namespace platform::ui {
class Text;
}
class GameManager;
class HalfTimeUI;

// Counts the battle down, drives half time and the mid-battle advert slot.
class GameTimer : public platform::Component {
public:
    // The one in the scene (registered on creation, else searched).
    static GameTimer* Instance();

    static constexpr float FsInterval = 45;
    static constexpr float HalfTimeLead = 6;  // banner shown this long before half time
    // Developer: every battle lasts this long (seconds) instead of its level's length; 0: off.
    static inline float BattleSecondsOverride = 0;

    float timeRemaining = 10;
    float initialTime = 0;
    float timePassed = 0;
    bool timerIsRunning = false;
    platform::Ref<platform::ui::Text> timeText;
    platform::Ref<::HalfTimeUI> halfTimeUI;
    bool isHalfTime = false;
    bool isNoAdd = false;
    float FsTime = FsInterval;
    bool UpgradeFsAvailable = false;
    platform::Ref<::GameManager> GameManager;

    void ShowFSIfUpgradeFsAvailable();
    std::string GetSurvided() const;
    // "{0:00}:{1:00}" of v + 1 second; a negative v reads as 0.
    static std::string FormatClock(float v);
    // The mid-battle advert must not put its speed over another: not at half time, during
    // the win routine, the revive offer or another advert, nor after an outcome.
    bool CanOfferMidBattleAdvert() const;
    // The hero's revive countdown runs: the clock stands still.
    static bool IsReviveCountdownRunning();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline GameTimer* instance_ = nullptr;
    bool fsShowing_ = false;
    void DisplayTime(float v);
};
