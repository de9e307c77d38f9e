/*
 * Follows each battle through three states kept in `started_` and `pending_`: waiting, running,
 * and result showing. A scene load hooks up that scene's GameManager, its start signal opens the
 * tally, and the first outcome freezes the figures in `pending_`. The next scene load, or the end
 * of the run, sends the summary out and clears it. Between these events the per-frame input call
 * either taps the result away or watches for a stall.
 */
#include "session/BattleSession.h"

#include "app/flow/ContainerManager.h"
#include "app/flow/LevelFileRule.h"
#include "app/variants/M_AB.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/UIManager.h"
#include "data/UserDataManager.h"
#include "fighters/Actor.h"
#include "fighters/Hero.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiTesting.h"
#include "session/StateHash.h"

using namespace platform;

namespace {
// A player looks at the result a moment before tapping on; a tap that did not land is
// tried again after as long.
constexpr double kPressEverySeconds = 0.75;
}  // namespace

BattleSession::BattleSession(Engine& engine, Settings settings) : engine_(engine), settings_(std::move(settings)) {
    summaries_.reserve(settings_.battles > 0 ? static_cast<size_t>(settings_.battles) : 8);
    loadedHandle_ = engine_.scenes().sceneLoaded.Subscribe([this](Scene& s) { OnSceneLoaded(s); });
    // Rivals fall through the fighters' own event; the tally takes them while a battle runs.
    defeatedHandle_ = Actor::OnDefeated.Subscribe([this](Actor& a) {
        // The tally is open only between the start signal and the outcome, so rivals that fall
        // after the result don't change the figures.
        if (tally_.isOpen() && !a.IsHero()) tally_.OnStat(Stat::RivalDefeated, true, 1);
    });
}

// The handlers capture `this`, so every subscription has to end before the object does.
BattleSession::~BattleSession() {
    engine_.scenes().sceneLoaded.Unsubscribe(loadedHandle_);
    Actor::OnDefeated.Unsubscribe(defeatedHandle_);
    Detach();
}

// The tap interval and the leave and stall bounds run on this clock; a battle's length is measured
// on timeAsDouble instead.
double BattleSession::Now() const {
    return static_cast<double>(engine_.time().unscaledTime());
}

// May give null, in which case callers leave the level and coin fields at their defaults.
UserDataManager* BattleSession::Users() const {
    DiContainer* c = ContainerManager::MainContainer;
    return c ? c->TryResolve<UserDataManager>() : nullptr;
}

void BattleSession::OnSceneLoaded(Scene& scene) {
    // The result has been left: the battle's summary goes out with what the player has now.
    if (pending_) Emit(scene.name());
    // Comes after the summary has gone out, because a pending result makes Detach leave the tally
    // alone, and before the new manager's handles overwrite the old ones.
    Detach();
    if (GameManager* gm = GameManager::Instance()) Attach(gm);
}

void BattleSession::Attach(GameManager* gm) {
    gm_ = gm;
    started_ = false;
    startHandle_ = gm->OnGameStart.Subscribe([this] { OnStart(); });
    winHandle_ = gm->OnWinShown.Subscribe([this] { OnOutcome(BattleSummary::OutcomeWin); });
    lossHandle_ = gm->OnLossShown.Subscribe([this] { OnOutcome(BattleSummary::OutcomeLoss); });
    timeUpHandle_ = gm->OnTimeUpShown.Subscribe([this] { OnOutcome(BattleSummary::OutcomeTimeUp); });
}

// May be called repeatedly: a scene load, the shutdown and the destructor all come through here.
// The handles are reset even when the manager is already gone.
void BattleSession::Detach() {
    if (GameManager* gm = gm_.get()) {
        gm->OnGameStart.Unsubscribe(startHandle_);
        gm->OnWinShown.Unsubscribe(winHandle_);
        gm->OnLossShown.Unsubscribe(lossHandle_);
        gm->OnTimeUpShown.Unsubscribe(timeUpHandle_);
    }
    gm_ = nullptr;
    startHandle_ = winHandle_ = lossHandle_ = timeUpHandle_ = {};
    // A battle left without an outcome (restart, a quit to the menu) counts for nothing.
    if (!pending_) tally_.Close();
    started_ = false;
}

void BattleSession::OnStart() {
    // A repeated start signal in the same scene must not restart the clock or the tally.
    if (started_) return;
    started_ = true;
    startTime_ = engine_.time().timeAsDouble();
    startFrame_ = engine_.time().frameCount();
    tally_.Open();
    BattleSummary s;
    // Numbered by summaries already out, so an abandoned battle gives its number back: after two
    // summaries the next start is battle 3, however often it is restarted.
    s.battle = static_cast<int>(summaries_.size()) + 1;
    if (UserDataManager* u = Users()) {
        s.level = u->UserData.Progress.Level();
        s.coinsBefore = u->UserData.Progress.Money;
    }
    s.levelFile = LevelFileRule::FileNumber(s.level);
    s.seed = Random::Get().seed();
    s.variant = M_AB::CurrentABName();
    // Kept aside until the outcome fills in the rest.
    startSummary_ = s;
    log::Info(Str("Session: battle ", s.battle, " started at level ", s.level));
}

void BattleSession::OnOutcome(const char* outcome) {
    // The first outcome counts; a later one, or one without a start, is ignored.
    if (!started_ || pending_) return;
    tally_.Close();
    BattleSummary s = startSummary_;
    s.outcome = outcome;
    s.battleSeconds = engine_.time().timeAsDouble() - startTime_;
    s.frames = engine_.time().frameCount() - startFrame_;
    for (int i = 0; i < kStatCount; ++i) {
        s.hero[static_cast<size_t>(i)] = tally_.hero(static_cast<Stat>(i));
        s.rivals[static_cast<size_t>(i)] = tally_.rivals(static_cast<Stat>(i));
    }
    int coins = 0;
    if (UserDataManager* u = Users()) coins = u->UserData.Progress.Money;
    // The hash takes the coins as they stand at the outcome signal, while `coinsAfter` is read
    // later, when the summary goes out.
    s.stateHash = StateHash::OfBattle(Level::Instance(), Hero::Instance(), coins, engine_.time().frameCount()).hex();
    pending_ = s;
    outcomeAt_ = Now();
    // The stall clock restarts here, so time spent on the result screen counts towards the next
    // battle's bound.
    waitingSince_ = outcomeAt_;
    nextPressAt_ = outcomeAt_ + kPressEverySeconds;
    log::Info(Str("Session: battle ", s.battle, " ended: ", outcome));
}

// Needs a pending result. It is copied and cleared before the report runs, so the callback already
// sees the battle as closed and the same summary can't go out twice.
void BattleSession::Emit(const std::string& nextScene) {
    BattleSummary s = *pending_;
    pending_.reset();
    s.nextScene = nextScene;
    if (UserDataManager* u = Users()) {
        s.coinsAfter = u->UserData.Progress.Money;
        s.levelAfter = u->UserData.Progress.Level();
    }
    summaries_.push_back(s);
    if (settings_.report) settings_.report(s);
    // Checked after the push, so the battle just reported is included in the count.
    if (settings_.battles > 0 && static_cast<int>(summaries_.size()) >= settings_.battles) engine_.Quit();
}

void BattleSession::PressOnward() {
    if (!pending_ || Now() < nextPressAt_) return;
    // Set before the buttons are looked up, so a missing or disabled one also waits a full
    // interval. With an outcome at 10.0 s the first try comes at 10.75 s at the earliest.
    nextPressAt_ = Now() + kPressEverySeconds;
    UIManager* ui = UIManager::singleton;
    if (!ui) return;
    // After a win the leaderboard stands between the result and the next scene.
    if (pending_->outcome == BattleSummary::OutcomeWin)
        if (GameObject* onward = GameObject::Find("LeaderboardContinue");
            onward && onward->activeInHierarchy()) {
            if (ui::QueueTapByName(onward->name(), settings_.finger))
                log::Info("Session: tapped LeaderboardContinue");
            // While this button is showing, the next button is left alone even if the tap could
            // not be queued.
            return;
        }
    Ref<ButtonBase> button = pending_->outcome == BattleSummary::OutcomeWin    ? ui->NextButton
                             : pending_->outcome == BattleSummary::OutcomeLoss ? ui->RetryButton
                                                                               : ui->TımeIsUpRetryButton;
    const ButtonBase* b = button.get();
    // A button that is disabled or hidden is not tapped; the next interval looks again.
    if (!b || !b->Enable || !b->gameObject().activeInHierarchy()) return;
    if (ui::QueueTapByName(b->gameObject().name(), settings_.finger))
        log::Info("Session: tapped " + b->gameObject().name());
}

void BattleSession::Stall(const std::string& why) {
    // The first reason is kept, and the engine is asked to quit once.
    if (stalled_) return;
    stalled_ = true;
    stallMessage_ = why;
    log::Error("Session: " + why);
    engine_.Quit();
}

void BattleSession::OnInput() {
    if (stalled_) return;
    const double now = Now();
    if (pending_) {
        if (settings_.drive) PressOnward();
        // The last result must not hold the run: its battle is over.
        const bool last = settings_.battles > 0 && static_cast<int>(summaries_.size()) + 1 >= settings_.battles;
        if (last && settings_.leaveSeconds > 0 && now - outcomeAt_ >= settings_.leaveSeconds) {
            log::Warn(Str("Session: the result of battle ", pending_->battle, " was not left within ",
                          settings_.leaveSeconds, " s"));
            // No next scene exists, so its name stays empty; this summary completes the count and
            // Emit ends the run.
            Emit({});
        }
        return;
    }
    // Measured from the last outcome, menus and loading included: with a bound of 900 and an
    // outcome at 100 s, the run stops at 1000 s.
    if (settings_.stallSeconds > 0 && now - waitingSince_ >= settings_.stallSeconds) {
        const int next = static_cast<int>(summaries_.size()) + 1;
        Stall(Str("battle ", next, " stalled: no outcome within ", settings_.stallSeconds,
                  " s of game time (scene '", engine_.scenes().GetActiveScene().name(), "'",
                  started_ ? ", battle running" : ", no battle running", ")"));
    }
}

void BattleSession::EndRun() {
    // The run ends on the result screen: the summary goes out with what there is.
    if (pending_) Emit({});
}

void BattleSession::OnShutdown() {
    // An earlier EndRun leaves nothing pending, so a second call does no harm and sends nothing.
    EndRun();
    Detach();
    tally_.Close();
}
