#include "battle_ui/BattlePause.h"

#include "app/flow/SceneTransition.h"
#include "app/variants/RewardedVideo.h"
#include "battle/BattleInterstitial.h"
#include "battle/GameManager.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

using namespace platform;

void BattlePause::Start() {
    hadFocus_ = Screen::hasFocus();
    Ref<BattlePause> self(this);
    if (ResumeButton)
        ResumeButton->OnClickEvent.Subscribe([self] {
            if (self) self->Resume();
        });
    if (SettingsButton)
        SettingsButton->OnClickEvent.Subscribe([] {
            if (UIManager* ui = UIManager::singleton) ui->ToggleSettings();
        });
    if (LeaveButton)
        LeaveButton->OnClickEvent.Subscribe([self] {
            if (self) self->Leave();
        });
}

void BattlePause::OnDestroy() {
    // A scene that goes while paused must not leave the clock stopped behind it.
    if (paused_ && Engine::Get().time().timeScale() <= 0) Engine::Get().time().SetTimeScale(savedTimeScale_);
}

bool BattlePause::CanPause() const {
    if (paused_) return false;
    const UIManager* ui = UIManager::singleton;
    if (!ui || ui->resultShown()) return false;
    if (const GameManager* gm = GameManager::Instance(); gm && gm->GameEnd) return false;
    if (Engine::Get().time().timeScale() <= 0) return false;  // an advert or a video holds it
    if (RewardedVideo::IsShowing() || BattleInterstitial::IsShowing()) return false;
    if (const SceneTransition* t = SceneTransition::Singleton; t && t->InProgress()) return false;
    return true;
}

bool BattlePause::Pause() {
    if (!CanPause()) return false;
    Time& time = Engine::Get().time();
    savedTimeScale_ = time.timeScale();
    time.SetTimeScale(0);
    paused_ = true;
    if (GameObject* panel = PausePanel.get()) panel->SetActive(true);
    log::Info("[ui] battle paused");
    return true;
}

void BattlePause::Resume() {
    if (!paused_) return;
    paused_ = false;
    if (GameObject* panel = PausePanel.get()) panel->SetActive(false);
    if (UIManager* ui = UIManager::singleton; ui && ui->isSettingsOpen) ui->ToggleSettings();
    // Only our own stop is undone: a speed set meanwhile by someone else stands.
    Time& time = Engine::Get().time();
    if (time.timeScale() <= 0) time.SetTimeScale(savedTimeScale_);
    log::Info("[ui] battle resumed");
}

void BattlePause::Leave() {
    if (LeaveButton) LeaveButton->Enable = false;
    paused_ = false;
    // The menu world runs at play speed, whatever the battle was doing (half time, slow motion).
    GameManager::SetPlayTimeScale();
    if (GameManager* gm = GameManager::Instance()) gm->LoadGame(false, "FS_Restart");
}

void BattlePause::LateUpdate() {
    if (!paused_) return;
    Time& time = Engine::Get().time();
    if (time.timeScale() <= 0) return;
    // The speed someone set meanwhile is the one the resume gives back.
    savedTimeScale_ = time.timeScale();
    time.SetTimeScale(0);
}

void BattlePause::Update() {
    using input::Input;
    using input::Key;
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::GamepadStart)) {
        if (paused_)
            Resume();
        else
            Pause();
    }
    const bool focus = Screen::hasFocus();
    if (hadFocus_ && !focus) Pause();
    hadFocus_ = focus;
}
