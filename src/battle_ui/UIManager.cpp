/*
 * Takes a battle from level arrival to its result. Start subscribes to the battle's events and
 * waits for the level; its arrival runs Initialize once, which hands a callback to the opponent
 * search, and that callback begins play. The result events then start routines that all check and
 * set screen_, so the first result to arrive is the one shown. Handlers hold a Ref to this object
 * and test it before use, and OnDestroy removes the event subscriptions made outside the buttons.
 */
#include "battle_ui/UIManager.h"

#include <algorithm>
#include <string>

#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "app/variants/M_AB.h"
#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "battle_ui/ButtonBase.h"
#include "data/PrefKeys.h"
#include "battle_ui/SettingsSwitches.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "fighters/NearMissDedector.h"
#include "platform/anim/Animator.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SimplePool.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/WorldText.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"
#include "tournament/FakeNames.h"
#include "tournament/LeaderBoardSystem.h"
#include "tournament/SearchingPlayers.h"

using namespace platform;

namespace {

// Skips an unset link, so a scene may leave out a panel without each caller having to test for it.
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

}  // namespace

// Links that are already set are kept; what the container cannot supply is tried again from other
// sources in Start.
void UIManager::Awake() {
    singleton = this;
    if (DiContainer* c = GameInstaller::GameContainer) {
        if (!GameManager) GameManager = c->TryResolve<::GameManager>();
        if (!UserDataManager) UserDataManager = c->TryResolve<::UserDataManager>();
    }
}

void UIManager::Start() {
    if (!GameManager) GameManager = ::GameManager::Instance();
    if (!UserDataManager) {
        // The installer's record is preferred, and the application-wide holder is asked only when
        // that gives nothing.
        if (GameInstaller::singleton) UserDataManager = GameInstaller::singleton->userDataManager;
        if (!UserDataManager)
            if (auto* holder = UserDataManagerSingleton::Instance())
                UserDataManager = holder->userDataManager;
    }
    // A timer on this same object wins over the global instance.
    if (!GameTimer) GameTimer = GetComponent<::GameTimer>();
    if (!GameTimer) GameTimer = ::GameTimer::Instance();

    if (::GameManager* gm = GameManager.get()) {
        // Remembers which manager received the handlers, so OnDestroy unsubscribes from that one
        // even if the public GameManager link has been changed since.
        subscribedTo_ = GameManager;
        Ref<UIManager> self(this);
        winHandle_ = gm->OnWinShown.Subscribe([self] {
            if (self) self->StartRoutine(self->WinGame());
        });
        lossHandle_ = gm->OnLossShown.Subscribe([self] {
            if (self) self->StartRoutine(self->GameOver());
        });
        timeUpHandle_ = gm->OnTimeUpShown.Subscribe([self] {
            if (self) self->StartRoutine(self->ITimeIsUp());
        });
        overlayHandle_ = gm->OnInGameUIShown.Subscribe([self](bool shown) {
            // Half time hands the overlay back; a result panel keeps it hidden.
            if (self && !(shown && self->resultShown())) Show(self->InGameUI, shown);
        });
    }
    {
        Ref<UIManager> self(this);
        // Room for the banner's text now, not at the first fall mid-battle.
        if (ui::Text* banner = DefatedPopUpTmp.get()) banner->text.reserve(std::max<size_t>(Hero::DefeatedPopupText.size(), 64));
        // This event belongs to the Actor class, not to one fighter, so it outlives the battle
        // screen and the handler has to be removed in OnDestroy.
        defeatedHandle_ = Actor::OnDefeated.Subscribe([self](Actor&) {
            UIManager* ui = self.get();
            if (!ui) return;
            if (ui::Text* banner = ui->DefatedPopUpTmp.get()) banner->text = Hero::DefeatedPopupText;
            ui->PlayDefeatedTweenPopUp();
        });
    }

    SubscribeNearMiss();

    // The level may have arrived before this object came alive (it can wait inactive
    // under the installer); without an installer a level placed by hand starts at once.
    GameInstaller* installer = GameInstaller::singleton;
    if (installer && installer->Level) {
        OnLevelArrived();
    } else if (installer) {
        Ref<UIManager> self(this);
        // The level is still loading: setup waits for the installer's event instead of running
        // without enemies to name.
        loadHandle_ = installer->OnLoadcompleted.Subscribe([self] {
            if (self) self->OnLevelArrived();
        });
    } else if (::Level::Instance()) {
        OnLevelArrived();
    }
}

void UIManager::OnDestroy() {
    if (GameInstaller* installer = GameInstaller::singleton)
        installer->OnLoadcompleted.Unsubscribe(loadHandle_);
    if (::GameManager* gm = subscribedTo_.get()) {
        gm->OnWinShown.Unsubscribe(winHandle_);
        gm->OnLossShown.Unsubscribe(lossHandle_);
        gm->OnTimeUpShown.Unsubscribe(timeUpHandle_);
        gm->OnInGameUIShown.Unsubscribe(overlayHandle_);
    }
    Actor::OnDefeated.Unsubscribe(defeatedHandle_);
    if (NearMissDedector* d = nearMiss_.get()) d->OnNearMiss.Unsubscribe(nearMissHandle_);
    // Cleared only while it still points here; if another UIManager has woken in the meantime, its
    // registration stays.
    if (singleton == this) singleton = nullptr;
}

// Called from Start and again when the search finishes. The second call is a retry for a detector
// that did not exist at first, and returns at once if the first call found it, so a near miss
// never pops twice.
void UIManager::SubscribeNearMiss() {
    if (nearMiss_) return;
    // The detector rides on the hero; looked up once, not every frame.
    NearMissDedector* detector = nullptr;
    if (Hero* hero = Hero::Instance()) detector = hero->GetComponentInChildren<NearMissDedector>(true);
    if (!detector) detector = FindObjectOfType<NearMissDedector>(true);
    if (!detector) return;
    nearMiss_ = detector;
    Ref<UIManager> self(this);
    nearMissHandle_ = detector->OnNearMiss.Subscribe([self](Vector3 position) {
        if (self) self->PopNearMiss(position);
    });
}

void UIManager::OnLevelArrived() {
    // A second arrival must not pass: it would subscribe every button handler again, so one press
    // on the settings button would open and close the drawer, and it would start another search.
    if (initialized_) return;
    initialized_ = true;
    if (GameInstaller* installer = GameInstaller::singleton; installer && installer->Level)
        Level = installer->Level;
    // Covers a level placed by hand, with no installer to take it from.
    if (!Level) Level = ::Level::Instance();
    StartRoutine(Initialize());
}

int UIManager::SavedLevel() const {
    // Without user data the player counts as being on level 1, which means the tutorial shows and
    // a win leads back to the Game scene.
    return UserDataManager ? UserDataManager->UserData.Progress.Level() : 1;
}

bool UIManager::IsTournamentMatch() const {
    // Both are needed: the tournament variant must be active and the stored battle-play flag must
    // be 1. Win and loss then skip their panels and go straight to Meta.
    return M_AB::CurrentABCheck(AB::Tournament) &&
           PlayerPrefs::GetInt(PrefKeys::BattlePlayIsClick, PrefKeys::BattlePlayIsClickDefault) == 1;
}

// Settings and buttons are ready before the first wait; the search starts only after the frame has
// ended. The routine does not wait for the search, which reports back through the callback.
Routine UIManager::Initialize() {
    // The restart control leads home: the menu-world variants are always on.
    Show(HomeImage, true);
    Show(RestartImage, false);
    InitializeSettings();
    WireButtons();
    co_await EndOfFrame();

    Show(StartUI, false);
    if (SettingsButton) SettingsButton->gameObject().SetActive(false);
    screen_ = Screen::Searching;
    Ref<UIManager> self(this);
    // The search runs this later from its own routine, by which time this screen may be gone,
    // hence the Ref test.
    auto done = [self] {
        if (self) self->OnSearchFinished();
    };
    SearchingPlayers* search = SearchingPlayers::singleton;
    if (!search) {
        log::Warn("[ui] no opponent search in the scene; the battle starts at once");
        // Same callback as after a real search, so play begins through one path in both cases.
        done();
        co_return;
    }
    // Either menu-world variant selects the meta search; both kinds receive the same callback.
    if (M_AB::CurrentABCheck(AB::Meta) || M_AB::CurrentABCheck(AB::MetaRanking))
        search->StartRoutine(search->SetupMeta(done));
    else
        search->StartRoutine(search->LookForOnlinePlayers(done));
}

void UIManager::WireButtons() {
    Ref<UIManager> self(this);
    if (VibrationButton)
        VibrationButton->OnClickEvent.Subscribe([self] {
            if (self) self->VibrationClick();
        });
    if (SoundButton)
        SoundButton->OnClickEvent.Subscribe([self] {
            if (self) self->SoundClick();
        });
    if (SettingsButton)
        SettingsButton->OnClickEvent.Subscribe([self] {
            if (self) self->ToggleSettings();
        });
    // Each leaving control works once: a second press must not start a second scene change.
    auto leave = [self](Ref<ButtonBase> button, const char* placement) {
        // Builds a separate handler for each button, holding that button by value so it can switch
        // off the right one after WireButtons has returned. The placement is a string literal, so
        // keeping the bare pointer is fine.
        return [self, button, placement] {
            if (ButtonBase* b = button.get()) b->Enable = false;
            if (UIManager* ui = self.get())
                if (::GameManager* gm = ui->GameManager.get()) gm->LoadGame(false, placement);
        };
    };
    if (RestartButton) RestartButton->OnClickEvent.Subscribe(leave(RestartButton, "FS_Restart"));
    if (RetryButton) RetryButton->OnClickEvent.Subscribe(leave(RetryButton, "FS_FailRetry"));
    if (TımeIsUpRetryButton)
        TımeIsUpRetryButton->OnClickEvent.Subscribe(leave(TımeIsUpRetryButton, "FS_TimeIsUpRetry"));
    if (NextButton) {
        Ref<ButtonBase> next = NextButton;
        NextButton->OnClickEvent.Subscribe([self, next] {
            // Switched off even if the press only opens the leaderboard; NextFromWin therefore has
            // to end in either an open board or a scene change.
            if (ButtonBase* b = next.get()) b->Enable = false;
            if (self) self->NextFromWin();
        });
    }
}

void UIManager::OnSearchFinished() {
    SubscribeNearMiss();
    // Plates are filled before OnGameStart is raised, so its listeners already find the rivals
    // named.
    InitializePlayers();
    if (::GameManager* gm = GameManager.get()) gm->OnGameStart.Invoke();
    if (::GameTimer* timer = GameTimer.get()) timer->SetEnabled(true);
    screen_ = Screen::Playing;
    Show(InGameUI, true);
    // Hidden while the rivals were being named; the drawer is reachable in play.
    if (SettingsButton) SettingsButton->gameObject().SetActive(true);
    // The limit is inclusive: saved levels 1, 2 and 3 show the hint, level 4 does not.
    if (SavedLevel() <= TutorialUpToLevel) StartRoutine(IStartTutorial());
}

void UIManager::InitializePlayers() {
    if (::Level* level = Level.get()) {
        // Rival, plate and name share the index i. If the rival at index 2 is missing, plate 2 and
        // name 2 stay unused and the others do not shift up.
        const auto& names = FakeNames::FakeAINames;
        for (size_t i = 0; i < level->Enemies.size(); ++i) {
            Enemy* rival = level->Enemies[i].get();
            // Five plates: a sixth rival plays without one rather than writing past them.
            if (!rival || i >= static_cast<size_t>(PlateCount)) continue;
            ui::Text* name = PlayerTmps[i].get();
            ui::Text* lvl = PlayerLvls[i].get();
            if (!name) continue;
            name->gameObject().SetActive(true);
            // The rival keeps both texts on its own list; the level text may be null here, while a
            // missing name text skips the plate altogether.
            rival->leaderBoardElements.emplace(name, lvl);
            name->text = names[i];
            name->color = rival->color;
        }
    }
    // The hero's texts are only handed over; their wording and colour are not set here.
    if (Hero* hero = Hero::Instance()) hero->leaderBoardElements.emplace(HeroTmp.get(), HeroLvl.get());
}

void UIManager::InitializeSettings() {
    // With no user data, haptics, volume and pictures all stay as they were.
    if (!UserDataManager) return;
    const UserConfig& cfg = UserDataManager->UserData.User_Config;
    // Applies the saved switches without flipping or saving anything.
    haptics::Haptics::Get().SetEnabled(cfg.Vibration);
    ShowSwitchImages();
    SettingsSwitches::ApplySound(cfg.Music);
}

void UIManager::ShowSwitchImages() {
    if (!UserDataManager) return;
    SettingsSwitches::ShowImages(UserDataManager->UserData.User_Config, VibrationImage_Open, VibrationImage_Closed,
                                 SoundImage_Open, SoundImage_Closed);
}

void UIManager::VibrationClick() {
    if (!UserDataManager) return;
    SettingsSwitches::FlipVibration(*UserDataManager);
    // The flip has already changed the record, so the pictures are redrawn from its new value.
    ShowSwitchImages();
}

void UIManager::SoundClick() {
    if (!UserDataManager) return;
    SettingsSwitches::FlipSound(*UserDataManager);
    ShowSwitchImages();
}

void UIManager::ToggleSettings() {
    ui::RectTransform* drawer = SlideRectTransform.get();
    if (!drawer) return;
    // Stops a slide still under way, so two tweens never pull the drawer's X towards different
    // ends.
    slideTween_.Kill();
    // Real time: the drawer also opens from the pause panel, with the game clock stopped.
    if (isSettingsOpen) {
        // The drawer is deactivated only when the slide has reached -600; doing it now would make
        // it vanish instead of sliding out.
        Ref<GameObject> g(&drawer->gameObject());
        slideTween_ = ui::RectTweens::AnchorPosX(*drawer, SettingsClosedX, SettingsSlideSeconds)
                          .SetUpdate(true)
                          .OnComplete([g] {
                              if (g) g->SetActive(false);
                          });
    } else {
        // Activated before the slide begins, so the movement from the closed side is visible.
        drawer->gameObject().SetActive(true);
        slideTween_ =
            ui::RectTweens::AnchorPosX(*drawer, SettingsOpenX, SettingsSlideSeconds).SetUpdate(true);
    }
    // Changes as the slide starts, not when it ends, so a press halfway through reverses the
    // direction.
    isSettingsOpen = !isSettingsOpen;
}

Routine UIManager::IStartTutorial() {
    Show(Tuts, true);
    co_await Wait(TutorialSeconds);
    // If a result came within the 4 seconds, ShowResult has already hidden the hint and this
    // changes nothing.
    Show(Tuts, false);
}

void UIManager::ShowResult(Ref<GameObject>& panel) {
    Show(InGameUI, false);
    Show(Tuts, false);
    // ToggleSettings flips, so it is called only for an open drawer; on a closed one it would
    // slide the drawer in over the result.
    if (isSettingsOpen) ToggleSettings();
    Show(panel, true);
}

Routine UIManager::GameOver() {
    if (resultShown()) co_return;
    // Claimed before the delay: if time runs out 0.5 seconds after the loss, ITimeIsUp finds a
    // result already set and returns, so two panels cannot appear. It also makes the overlay
    // handler ignore requests to show InGameUI.
    screen_ = Screen::Loss;
    Show(InGameUI, false);
    if (IsTournamentMatch()) {
        ChangeScene(AnvilScene::Meta, "FS_OnFailTournement");
        co_return;
    }
    // Taken before the delay, so the second of waiting cannot add to the time shown.
    if (ui::Text* text = TimePassedOnDeathTMP.get())
        if (::GameTimer* timer = GameTimer.get()) text->text = timer->GetSurvided();
    co_await Wait(ResultDelaySeconds);
    ShowResult(LooseUI);
}

Routine UIManager::ITimeIsUp() {
    if (resultShown()) co_return;
    // Set ahead of the wait for the same reason as in GameOver; a win or loss arriving during that
    // second is dropped.
    screen_ = Screen::TimeUp;
    co_await Wait(ResultDelaySeconds);
    ShowResult(TimeIsUpUI);
}

Routine UIManager::WinGame() {
    if (resultShown()) co_return;
    screen_ = Screen::Win;
    Show(InGameUI, false);
    if (IsTournamentMatch()) {
        ChangeScene(AnvilScene::Meta, "FS_OnWinTournement");
        co_return;
    }
    // Raised before the win panel is shown, and not in a tournament match, which has left above.
    OnOpenUnlockPanel.Invoke(false);
    ShowResult(WinUI);
}

Routine UIManager::TranslateScene() {
    if (GameObject* panel = WinUI.get())
        if (auto* anim = panel->GetComponent<Animator>()) anim->SetBool("Dissapear", true);
    co_await Wait(WinLeaveSeconds);
    if (::GameManager* gm = GameManager.get()) gm->LoadGame(false, "FS_OnWin");
}

void UIManager::LeaveWinPath() {
    // Saved levels 1 and 2 give the Game scene, level 3 and up give Meta.
    const AnvilScene scene = SavedLevel() < 3 ? AnvilScene::Game : AnvilScene::Meta;
    ChangeScene(scene, "FS_OnWin");
}

void UIManager::NextFromWin() {
    GameObject* board = LeaderBoardSystem.get();
    auto* system = board ? board->GetComponent<::LeaderBoardSystem>() : nullptr;
    // No board object, a board without the component, or a board already opened all lead straight
    // to the scene change.
    if (system && !system->opened()) {
        // Goes out before the leaderboard opens, so listeners hear of the closing first.
        Transition::OnCloseUnlockPanel.Invoke();
        system->Open();
        // Open may leave the board closed. The press then carries on to the scene change, since
        // the next button is already switched off and could not be pressed again.
        if (system->opened()) return;
    }
    LeaveWinPath();
}

void UIManager::ChangeScene(AnvilScene scene, const char* placement) {
    // With a transition present the change goes through it; the last argument is true for the Game
    // scene only. Without one the scene is loaded by name with no cover, so the player is not left
    // on a dead panel.
    if (SceneTransition* t = SceneTransition::Singleton) {
        t->TranslateScene(scene, false, placement, scene == AnvilScene::Game);
        return;
    }
    log::Warn(
        Str("[ui] no scene transition for ", placement, ", loading ", AnvilSceneName(scene), " directly"));
    Engine::Get().scenes().LoadScene(AnvilSceneName(scene));
}

void UIManager::PlayDefeatedTweenPopUp() {
    ui::Text* banner = DefatedPopUpTmp.get();
    if (!banner) return;
    // The slide moves the text's parent, so whatever else sits under that parent travels with it.
    // Without a parent that has a RectTransform there is no pop-up.
    ui::RectTransform* parent =
        banner->transform().parent()
            ? banner->transform().parent()->gameObject().GetComponent<ui::RectTransform>()
            : nullptr;
    if (!parent) return;
    // A second fall while the banner is up stops the first run and starts again from where the
    // banner stands, with a full hold for the new text.
    DefatedPopUpTmptween.Kill();
    // Real time, so the last rival's banner is not dragged out by the win's slow motion.
    DefatedPopUpTmptween =
        Sequence::Create()
            .Append(ui::RectTweens::AnchorPosX(*parent, DefeatedInX, DefeatedSlideSeconds))
            .AppendInterval(DefeatedHoldSeconds)
            .Append(ui::RectTweens::AnchorPosX(*parent, DefeatedOutX, DefeatedSlideSeconds))
            .SetUpdate(true)
            .SetTarget(&parent->gameObject());
}

void UIManager::PopNearMiss(Vector3 position) {
    if (!NearMissTMP.valid()) return;
    // Placed above the reported position. The pool may give back a copy used before, which is why
    // PopupAnim resets it.
    GameObject* popup = SimplePool::Spawn(NearMissTMP, position + math::Up, Quaternion(1, 0, 0, 0));
    if (popup) PopupAnim(*popup);
}

void UIManager::PopupAnim(GameObject& popup) {
    // Whatever a previous use left running stops here, and the pop-up starts from scratch.
    Tweens::KillAll(&popup);
    Transform& t = popup.transform();
    // A pooled copy ended its last run at scale 0 and would otherwise start from there.
    t.SetLocalScale(Vector3(1));
    Ref<GameObject> self(&popup);
    if (auto* text = popup.GetComponent<WorldText>()) {
        // The fade's getter and setter run on later frames, so they hold a Ref and cope with a
        // label that has gone.
        Ref<WorldText> label(text);
        // The fade-in starts from the current alpha, so it has to be cleared first or a visible
        // label would not fade in.
        text->color.a = 0;
        auto get = [label] { return label ? label->color : Color(0); };
        auto set = [label](Color c) {
            if (label) label->color = c;
        };
        Sequence::Create()
            .Append(Tweens::Fade(get, set, 1, NearMissInSeconds).SetEase(Ease::Flash))
            .AppendInterval(NearMissHoldSeconds)
            .Append(Tweens::Fade(get, set, 0, NearMissOutSeconds).SetEase(Ease::Flash))
            .SetTarget(&popup);
    }
    // The rise is set for 3 seconds, but the sequence below ends after 0.2 + 1.2 + 0.15 = 1.55
    // seconds, so the pop-up leaves before the full 3 units are covered.
    Tweens::MoveY(t, t.position().y + NearMissRise, NearMissRiseSeconds).SetEase(Ease::Flash);
    // Grows from 1 to 2, holds and shrinks to 0, in step with the fade above. This sequence alone
    // returns the copy to the pool, so it runs even for a pop-up without a WorldText.
    Sequence::Create()
        .Append(Tweens::Scale(t, NearMissScale, NearMissInSeconds).SetEase(Ease::Flash))
        .AppendInterval(NearMissHoldSeconds)
        .Append(Tweens::Scale(t, 0.0f, NearMissOutSeconds).SetEase(Ease::Flash))
        .SetTarget(&popup)
        .OnComplete([self] {
            // The rise is still running: stop it, or the pooled copy keeps drifting up.
            if (GameObject* g = self.get()) {
                Tweens::KillAll(g);
                SimplePool::Despawn(g);
            }
        });
}
