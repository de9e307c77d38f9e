#pragma once
#include <array>

#include "app/flow/AnvilScene.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform
class ButtonBase;
class GameManager;
class GameTimer;
class Level;
class NearMissDedector;
class UserDataManager;

// The battle's screen controller: waits for the level, runs the opponent search, starts
// the battle, fills the name plates and shows the result panels the battle controller
// asks for. It also owns the sound and vibration switches, the tutorial hint, the
// defeated banner and the near-miss pop-ups.
//
// Screen states: waiting for the level (nothing shown) -> searching -> playing (InGameUI;
// half time hides and restores it) -> one result panel (loss, time up or the win path).
// Every result button changes scene; none returns to playing.
class UIManager : public platform::Component {
public:
    static inline UIManager* singleton = nullptr;

    static constexpr int PlateCount = 5;
    static constexpr int TutorialUpToLevel = 3;
    static constexpr float TutorialSeconds = 4;
    static constexpr float ResultDelaySeconds = 1;
    static constexpr float SettingsOpenX = 0, SettingsClosedX = -600, SettingsSlideSeconds = 0.3f;
    static constexpr float DefeatedInX = -333, DefeatedOutX = 145;
    static constexpr float DefeatedSlideSeconds = 0.25f, DefeatedHoldSeconds = 2;
    static constexpr float WinLeaveSeconds = 0.5f;
    static constexpr float NearMissRise = 3, NearMissRiseSeconds = 3;
    static constexpr float NearMissInSeconds = 0.2f, NearMissOutSeconds = 0.15f, NearMissHoldSeconds = 1.2f;
    static constexpr float NearMissScale = 2;

    // Links. UserDataManager lives in the application container for the whole run.
    platform::Ref<::GameManager> GameManager;
    ::UserDataManager* UserDataManager = nullptr;
    platform::Ref<::Level> Level;                           // taken when the level arrives
    platform::Ref<platform::GameObject> LeaderBoardSystem;  // the leaderboard after a win (scene data)
    platform::Ref<::GameTimer> GameTimer;                   // on the same object when unset

    // Buttons.
    platform::Ref<ButtonBase> RetryButton;          // loss panel
    platform::Ref<ButtonBase> RestartButton;        // battle screen
    platform::Ref<ButtonBase> TımeIsUpRetryButton;  // time-up panel (a dotless ı in Time)
    platform::Ref<ButtonBase> NextButton;           // win path
    platform::Ref<ButtonBase> VibrationButton, SoundButton, SettingsButton;

    // Switch images.
    platform::Ref<platform::GameObject> VibrationImage_Open, VibrationImage_Closed;
    platform::Ref<platform::GameObject> SoundImage_Open, SoundImage_Closed;

    // Panels.
    platform::Ref<platform::GameObject> LooseUI, WinUI, TimeIsUpUI, InGameUI, StartUI, Tuts;
    platform::Ref<platform::GameObject> HomeImage, RestartImage;
    platform::Ref<platform::ui::RectTransform> SlideRectTransform;  // the settings drawer
    bool isSettingsOpen = false;

    // Texts.
    platform::Ref<platform::ui::Text> HeroTmp, HeroLvl;
    std::array<platform::Ref<platform::ui::Text>, PlateCount> PlayerTmps, PlayerLvls;
    platform::Ref<platform::ui::Text> DefatedPopUpTmp;
    platform::Tween DefatedPopUpTmptween;
    platform::Prefab NearMissTMP;  // a world text, pooled
    platform::Ref<platform::ui::Text> TimePassedOnDeathTMP;

    // Raised (with isLoseIt false) when the win path opens the skin-unlock panel; the
    // menu world's panel listens. The win panel is shown in any case.
    static inline platform::Event<bool> OnOpenUnlockPanel;

    platform::Routine Initialize();
    void InitializePlayers();
    void InitializeSettings();
    platform::Routine GameOver();
    platform::Routine WinGame();
    platform::Routine ITimeIsUp();
    platform::Routine TranslateScene();
    platform::Routine IStartTutorial();
    void VibrationClick();
    void SoundClick();
    void ToggleSettings();
    void PlayDefeatedTweenPopUp();
    void PopNearMiss(platform::Vector3 position);
    void PopupAnim(platform::GameObject& popup);
    // The next button's scene change: the Game scene again while the saved level is below 3.
    void LeaveWinPath();
    // The win path's next press: the scene's leaderboard first (once), whose own button
    // then leaves; straight on when the scene has none.
    void NextFromWin();

    // Which screen is up, for the pause and for tests.
    enum class Screen { Waiting, Searching, Playing, Loss, TimeUp, Win };
    Screen screen() const { return screen_; }
    bool resultShown() const {
        return screen_ == Screen::Loss || screen_ == Screen::TimeUp || screen_ == Screen::Win;
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnLevelArrived();
    void SubscribeNearMiss();
    void WireButtons();
    void OnSearchFinished();
    void ShowSwitchImages();
    void ShowResult(platform::Ref<platform::GameObject>& panel);
    int SavedLevel() const;
    // Through the covering transition; the Game scene takes the menu world's cover.
    void ChangeScene(AnvilScene scene, const char* placement);
    bool IsTournamentMatch() const;

    Screen screen_ = Screen::Waiting;
    bool initialized_ = false;
    platform::EventHandle loadHandle_, winHandle_, lossHandle_, timeUpHandle_, overlayHandle_;
    platform::EventHandle defeatedHandle_, nearMissHandle_;
    platform::Ref<::GameManager> subscribedTo_;
    platform::Ref<NearMissDedector> nearMiss_;
    platform::Tween slideTween_;
};
