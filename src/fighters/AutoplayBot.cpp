/*
 * Steers the hero through a battle by feeding synthetic finger or stick input. On each OnInput
 * call the code keeps hold of the current GameManager, answers an open revive offer or the
 * half-time break, re-chooses a goal when the decision timer is due, and then steers. The Pick
 * functions each either set a goal and return true or return false, so their order in Decide is
 * the priority. Goal kind, position and arrival radius carry the choice over to SteerHero, which
 * turns them into a direction for Press. Press and Release keep pressed_ in step with the scripted
 * finger.
 */
#include "fighters/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/variants/M_AB.h"
#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/HalfTimeUI.h"
#include "battle/Level.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "fighters/ReviveControlle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTesting.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/Collectable.h"

using namespace platform;
namespace sc = platform::input::scripted;

namespace {

// How the bot weighs what it sees (world units, bricks, seconds of real time).
constexpr float kThreatRadius = 6.0f;
constexpr float kFleeDistance = 7.0f;
constexpr int kBumpMargin = 2;  // carrying this many more than a rival makes a bump cost the hero
constexpr float kLowHealth = 40.0f;
// Added to a distance by Cost: a target 5 units away inside a rival's range costs 30 and loses to
// one 29 units away outside it.
constexpr float kRivalRangePenalty = 25.0f;
constexpr float kPowerUpReach = 14.0f;
constexpr int kDeliverMin = 10, kDeliverMax = 18;
constexpr float kBrickArrive = 0.3f;
constexpr double kPathEvery = 0.4;
constexpr double kPowerUpsEvery = 1.0;
constexpr double kStuckAfter = 1.2;
constexpr float kStuckProgress = 1.0f;
constexpr double kDetourSeconds = 0.5;
constexpr float kOverDeflect = 1.25f;  // past the rim, so the stick reads full deflection
constexpr float kBallistaShare = 0.3f;
constexpr float kPartialReach = 1.5f;
constexpr double kTapAgainSeconds = 0.5;
constexpr int kBumpGain = 6;          // bricks a rival carries beyond the hero's to be worth a bump
constexpr float kBumpReachNear = 10;  // with bricks lying about, only a rival this close
constexpr float kRangeExitMargin = 1.5f;
constexpr float kRangeLookAhead = 1.5f;  // how far ahead the steering looks for a rival's range
constexpr int kGuardCarry = 12;      // carrying at most this many, a rival under the hero's archers gets bumped
constexpr float kGuardReach = 18.0f;  // how far the bot goes for such a bump
constexpr float kThrowReach = 5.5f;
constexpr int kThrowFrom = 4;  // bricks carried before the hero spends some on a rival in range

// Both points are copies, so dropping their heights leaves the caller's vectors alone.
float FlatDistance(Vector3 a, Vector3 b) {
    a.y = b.y = 0;
    return math::Distance(a, b);
}

// Takes the x scale for the whole sphere, so a radius of 2 at scale 1.5 gives 3. A null zone gives
// 0, which no distance is below.
float ZoneRadius(const SphereCollider* zone) {
    return zone ? zone->radius() * zone->transform().lossyScale().x : 0;
}

// Accepts null, so the result of a ref or of a failed cast can be passed straight in.
bool Lying(const Block* b) {
    return b && b->gameObject().activeInHierarchy() && b->state == BlockState::Lying;
}

}  // namespace

// Both lists are refilled again and again during battle; memory taken here is reused as long as
// they stay within these sizes.
AutoplayBot::AutoplayBot(Settings settings) : settings_(settings), rng_(settings.seed) {
    path_.reserve(32);
    powerUps_.reserve(16);
}

AutoplayBot::~AutoplayBot() = default;

bool AutoplayBot::inBattleScene() const {
    return gameManager_.get() != nullptr;
}

// The handlers capture this bot, so they have to come off a manager that may outlive it.
void AutoplayBot::OnShutdown() {
    if (GameManager* gm = gameManager_.get()) {
        gm->OnWinShown.Unsubscribe(wonHandle_);
        gm->OnLossShown.Unsubscribe(lostHandle_);
        gm->OnTimeUpShown.Unsubscribe(timeUpHandle_);
    }
    gameManager_ = nullptr;
}

// With no default label, a compiler can point out a new enumerator that lacks a case here.
const char* AutoplayBot::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Won: return "won";
        case Outcome::Lost: return "lost";
        case Outcome::TimeUp: return "time up";
        case Outcome::None: break;
    }
    return "none";
}

const char* AutoplayBot::GoalName(Goal g) {
    switch (g) {
        case Goal::Collect: return "collect";
        case Goal::Deliver: return "deliver";
        case Goal::Capture: return "capture";
        case Goal::PowerUp: return "power-up";
        case Goal::Flee: return "flee";
        case Goal::Throw: return "throw";
        case Goal::Bump: return "bump";
        case Goal::Wait: return "wait";
        case Goal::None: break;
    }
    return "none";
}

std::string AutoplayBot::Summary() const {
    auto count = [this](Outcome o) { return std::count(outcomes_.begin(), outcomes_.end(), o); };
    return Str("Battle bot: won ", count(Outcome::Won), ", lost ", count(Outcome::Lost), ", time up ",
               count(Outcome::TimeUp), " (revives ", revivesAccepted_, ")");
}

// --- following the battle ------------------------------------------------------------------

void AutoplayBot::TrackBattle(GameManager* gm) {
    // Same manager as before, or still none: the state of the battle carries on untouched.
    if (gm == gameManager_.get()) return;
    // The old subscriptions go before their handles are overwritten below; otherwise the old
    // manager would keep adding outcomes and could no longer be unsubscribed.
    if (GameManager* old = gameManager_.get()) {
        old->OnWinShown.Unsubscribe(wonHandle_);
        old->OnLossShown.Unsubscribe(lostHandle_);
        old->OnTimeUpShown.Unsubscribe(timeUpHandle_);
    }
    gameManager_ = gm;
    halfTime_ = nullptr;
    powerUps_.clear();
    // With -1 the first PickPowerUp of the battle scans at once instead of waiting for
    // kPowerUpsEvery.
    powerUpsAt_ = -1;
    joystick_ = nullptr;
    goal_ = Goal::None;
    // A finger held over from the previous battle would make Press believe that its press has
    // already been made.
    if (pressed_) Release();
    deliverAt_ = rng_.Range(kDeliverMin, kDeliverMax);
    if (!gm) return;
    outcomes_.reserve(outcomes_.size() + 1);  // this battle's outcome lands at its end
    wonHandle_ = gm->OnWinShown.Subscribe([this] { outcomes_.push_back(Outcome::Won); });
    lostHandle_ = gm->OnLossShown.Subscribe([this] { outcomes_.push_back(Outcome::Lost); });
    timeUpHandle_ = gm->OnTimeUpShown.Subscribe([this] { outcomes_.push_back(Outcome::TimeUp); });
    halfTime_ = FindObjectOfType<HalfTimeUI>(true);
}

// TrackBattle runs before the isStarted test, so the end events are subscribed as soon as a
// manager is seen, even if its battle has not begun.
void AutoplayBot::OnInput() {
    Engine& engine = Engine::Get();
    const double now = engine.time().realtimeSinceStartup();
    const double dt = now - lastRealtime_;
    // Updated on every call, also outside battles, so the first battle frame adds one frame's time
    // to battleSeconds_ and not the whole time since the last battle.
    lastRealtime_ = now;

    // Outside a battle there is nothing to look at; look again now and then.
    GameManager* gm = gameManager_.get();
    if (!gm && now >= nextLookup_) {
        nextLookup_ = now + 0.5;
        gm = GameManager::Instance();
    }
    TrackBattle(gm);
    if (!gm || !gm->isStarted || gm->GameEnd) {
        if (pressed_) Release();
        inBattle_ = false;
        return;
    }
    inBattle_ = true;
    battleSeconds_ += dt;

    Hero* hero = Hero::Instance();
    Level* level = Level::Instance();
    if (!hero || !level) return;
    // Comes before the life check: a dead hero ends the call there, and the revive offer would
    // never be tapped.
    if (TapOffers(*hero)) return;
    if (!hero->isAlive) {
        if (pressed_) Release();
        return;
    }
    // Steering runs on each call but choosing only when due. SteerHero sets nextDecision_ to 0 on
    // arrival, which makes the next call choose again.
    if (now >= nextDecision_) {
        Decide(*hero, *level);
        nextDecision_ = now + settings_.decideEverySeconds;
    }
    SteerHero(*hero);
}

// Returning true tells OnInput to neither decide nor steer on this call. While an offer is open
// this holds even if its button cannot be tapped yet.
bool AutoplayBot::TapOffers(Hero& /*hero*/) {
    if (ReviveControlle* revive = ReviveControlle::singleton; revive && revive->IsOfferOpen()) {
        if (pressed_) Release();
        ui::Button* button = revive->ReviveButton.get();
        // A player who wants to go on presses the offer's button once.
        if (!reviveTapped_ && button && button->interactable && button->gameObject().activeInHierarchy() &&
            ui::QueueTapByName(button->gameObject().name(), settings_.finger + 1)) {
            // Reached only once the tap was queued, so a button that is not ready is tried again
            // on the next call, while an accepted offer is counted once.
            reviveTapped_ = true;
            ++revivesAccepted_;
            log::Info("Battle bot: revive accepted");
        }
        return true;
    }
    // No offer is open, so the next one may be tapped again.
    reviveTapped_ = false;

    // Half time holds the battle once its banner is up: a tap goes on (again, if one was missed).
    if (HalfTimeUI* half = halfTime_.get(); half && half->IsRunning() && half->timeisUp) {
        const double now = Engine::Get().time().realtimeSinceStartup();
        // The tap uses the steering finger, so a held finger is lifted on one call and the tap
        // follows on a later one.
        if (pressed_) {
            Release();
        } else if (now >= nextTapAt_) {
            float range = 0;
            const Vector2 at = JoystickCentre(range);
            sc::FingerDown(settings_.finger, at);
            sc::FingerUp(settings_.finger, at);
            nextTapAt_ = now + kTapAgainSeconds;
            log::Info(Str("Battle bot: tap to end half time (frame ", Engine::Get().time().frameCount(), ")"));
        }
        return true;
    }
    return false;
}

// --- choosing -------------------------------------------------------------------------------

void AutoplayBot::SetGoal(Goal g, Vector3 where, float arriveRadius) {
    // The same goal shifted by up to half a unit keeps its path until kPathEvery runs out; -1
    // makes NextWaypoint compute one at once.
    if (g != goal_ || math::Distance(where, goalAt_) > 0.5f) pathAt_ = -1;  // a new way
    goal_ = g;
    goalAt_ = where;
    arriveRadius_ = arriveRadius;
}

// Measures in three dimensions and counts any castle on a living rival's list that is not the
// hero's. RivalRangeAt instead measures flat and wants the castle to belong to that very rival, so
// the two can disagree near a rim.
bool AutoplayBot::InsideRivalRange(const Hero& hero, Vector3 p) const {
    const Level* level = Level::Instance();
    if (!level) return false;
    for (const Ref<Enemy>& ref : level->Enemies) {
        const Enemy* e = ref.get();
        if (!e || !e->isAlive) continue;
        for (const Ref<Castle>& c : e->Castles) {
            const Castle* castle = c.get();
            if (!castle || castle->ActorBelong.get() == &hero) continue;
            const SphereCollider* range = castle->ActiveCollider.get();
            if (range && math::Distance(p, range->transform().position()) < ZoneRadius(range)) return true;
        }
    }
    return false;
}

// Straight-line distance, not path length: cheap enough to call for each candidate, but it does
// not see walls.
float AutoplayBot::Cost(const Hero& hero, Vector3 p) const {
    return FlatDistance(hero.transform().position(), p) + (InsideRivalRange(hero, p) ? kRivalRangePenalty : 0);
}

// Each stronger rival nearby pushes the hero away, and the pushes are summed into one direction.
// Use `away` only when the result is true; the early return does not write it.
bool AutoplayBot::Threatened(const Hero& hero, Vector3& away) const {
    const Level* level = Level::Instance();
    if (!level || hero.isShieldpBuffed) return false;
    const Vector3 p = hero.transform().position();
    const int mine = static_cast<int>(hero.BackStack.size());
    away = math::Zero;
    bool threatened = false;
    for (const Ref<Enemy>& ref : level->Enemies) {
        const Enemy* e = ref.get();
        if (!e || !e->isAlive) continue;
        Vector3 d = p - e->transform().position();
        d.y = 0;
        const float distance = math::Magnitude(d);
        if (distance >= kThreatRadius) continue;
        // Stronger: a bump would cost the hero more bricks than the rival, or the hero is
        // worn down while the rival is not.
        const int theirs = static_cast<int>(e->BackStack.size());
        // Carrying 8 against a rival's 5 counts as threatened, since 8 > 5 + 2; against 6 it does
        // not.
        const bool stronger = mine > theirs + kBumpMargin ||
                              (hero.CurrentHealth < kLowHealth && e->CurrentHealth > hero.CurrentHealth);
        if (!stronger) continue;
        threatened = true;
        // The push has length 1/distance, so a rival 2 units away weighs 0.5 and one 5 units away
        // 0.2. Practically on top of the hero, a fixed direction avoids dividing by zero.
        away += distance > 0.01f ? d / (distance * distance) : Vector3{1, 0, 0};
    }
    if (threatened) away = math::Normalized(away);
    // The length test covers rivals on opposite sides whose pushes cancel out: there is then no
    // direction to flee in.
    return threatened && math::SqrMagnitude(away) > 0;
}

bool AutoplayBot::PickPowerUp(const Hero& hero) {
    const double now = Engine::Get().time().realtimeSinceStartup();
    // The scan over all objects is limited to once a second; in between, the checks in the loop
    // below drop items that are gone or inactive.
    if (now - powerUpsAt_ >= kPowerUpsEvery) {
        powerUpsAt_ = now;
        powerUps_.clear();
        Engine::Get().ForEachObjectOfType<Collectable>([this](Collectable& c) { powerUps_.emplace_back(&c); });
    }
    const Collectable* best = nullptr;
    // Starting at the reach makes this the distance limit as well as the best so far.
    float bestCost = kPowerUpReach;
    const bool hurt = hero.CurrentHealth < kLowHealth + 20;
    for (const Ref<Collectable>& ref : powerUps_) {
        const Collectable* c = ref.get();
        if (!c || !c->isactive || !c->gameObject().activeInHierarchy()) continue;
        if (!hero.isShieldpBuffed && InsideRivalRange(hero, c->transform().position())) continue;
        float cost = Cost(hero, c->transform().position());
        // Hurt, a heal is worth a long way.
        if (hurt && c->Ctype == Collectabletype::Health) cost *= 0.3f;
        // For a hurt hero a heal 40 units away counts as 12 and passes the limit of 14; another
        // item must really be that near.
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    if (!best) return false;
    SetGoal(Goal::PowerUp, best->transform().position(), kBrickArrive);
    return true;
}

// Sends the hero to the cheapest neutral castle that its load can capture. Decide sets `partial`
// once the load has reached deliverAt_, which also admits castles the load cannot finish.
bool AutoplayBot::PickCapture(const Hero& hero, Level& level, bool partial) {
    const int carried = static_cast<int>(hero.BackStack.size());
    if (carried == 0) return false;
    // A partial load goes to a neutral castle only when it is not much farther than home.
    float homeCost = std::numeric_limits<float>::max();
    // If the hero owns no castle, homeCost stays at the maximum and any neutral castle passes the
    // partial test.
    if (partial)
        for (const Ref<Castle>& ref : hero.Castles)
            if (const Castle* c = ref.get(); c && c->ActorBelong.get() == &hero)
                homeCost = std::min(homeCost, Cost(hero, c->transform().position()));
    const Castle* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Ref<Castle>& ref : level.NeutralizedCastles) {
        const Castle* c = ref.get();
        if (!c || !c->Dropcollider) continue;
        // This goal records no object, so a pour in progress is recognised by its position.
        // Without it the castle would drop out as soon as the shrinking stack fell below what is
        // needed.
        const bool pouring = goal_ == Goal::Capture && math::Distance(goalAt_, c->Dropcollider->transform().position()) < 0.5f;
        // Enough to capture it, or already pouring and not empty yet; a count poured in stays.
        const int needed = static_cast<int>(std::ceil(-c->StackCount / Castle::HeroNeutralPour));
        const float cost = Cost(hero, c->transform().position());
        // With StackCount at -10 and a pour of 2 per brick, 5 bricks are needed. A smaller load
        // may still go if partial: with home at cost 20, a castle at 28 passes and one at 31 does
        // not.
        if (!pouring && carried < needed && !(partial && cost < homeCost * kPartialReach)) continue;
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    if (!best) return false;
    // Half the radius makes the hero stop well inside the zone rather than on its rim.
    SetGoal(Goal::Capture, best->Dropcollider->transform().position(), ZoneRadius(best->Dropcollider.get()) * 0.5f);
    return true;
}

bool AutoplayBot::PickDelivery(const Hero& hero) {
    if (hero.BackStack.empty()) return false;
    // Already pouring: stay until the stack is empty.
    if (goal_ == Goal::Deliver && goalObject_) {
        // Setting the same goal again keeps the target fixed, so neither the ballista chance nor
        // the castle choice is redone halfway through a load.
        SetGoal(Goal::Deliver, goalAt_, arriveRadius_);
        return true;
    }
    const Castle* home = !hero.Castles.empty() ? hero.Castles[0].get() : nullptr;
    const Balista* ballista = home ? home->Balista.get() : nullptr;
    // The chance is drawn last, only when the ballista can still take bricks. Moving it forward
    // would use up extra random numbers and change how a given seed plays.
    if (ballista && ballista->gameObject().activeInHierarchy() && ballista->DropCollider &&
        ballista->StackCount < Balista::BuildBricks && rng_.Chance(kBallistaShare)) {
        // The cast only fits the non-const ref. SteerHero later reads the object's type, because a
        // ballista is loaded with the finger off.
        goalObject_ = const_cast<Balista*>(ballista);
        SetGoal(Goal::Deliver, ballista->DropCollider->transform().position(),
                ZoneRadius(ballista->DropCollider.get()) * 0.5f);
        return true;
    }
    const Castle* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Ref<Castle>& ref : hero.Castles) {
        const Castle* c = ref.get();
        // The list may hold castles that no longer belong to the hero, so ownership is checked for
        // each.
        if (!c || !c->Dropcollider || c->ActorBelong.get() != &hero) continue;
        const float cost = Cost(hero, c->transform().position());
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    if (!best) return false;
    goalObject_ = const_cast<Castle*>(best);
    SetGoal(Goal::Deliver, best->Dropcollider->transform().position(), ZoneRadius(best->Dropcollider.get()) * 0.5f);
    return true;
}

bool AutoplayBot::PickBrick(const Hero& hero, Level& level) {
    // Still walking to a brick that lies there: keep it.
    if (goal_ == Goal::Collect)
        if (const Block* b = dynamic_cast<const Block*>(goalObject_.get()); Lying(b)) {
            // Keeping the brick stops the random noise below from making the hero swing between
            // two similar ones at each decision.
            SetGoal(Goal::Collect, b->transform().position(), kBrickArrive);
            return true;
        }
    const Block* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Ref<Block>& ref : level.ActiveBlocks) {
        const Block* b = ref.get();
        if (!Lying(b)) continue;
        // Under a rival's archers it would only have to leave again at once.
        if (!hero.isShieldpBuffed && InsideRivalRange(hero, b->transform().position())) continue;
        // A little noise, so that two equal choices are not always decided the same way.
        const float cost = Cost(hero, b->transform().position()) + rng_.Range(0.0f, 0.5f);
        // The noise stays within half a unit: bricks at 5.0 and 5.3 may swap places, bricks at 5.0
        // and 5.6 cannot.
        if (cost < bestCost) {
            bestCost = cost;
            best = b;
        }
    }
    if (!best) return false;
    goalObject_ = const_cast<Block*>(best);
    SetGoal(Goal::Collect, best->transform().position(), kBrickArrive);
    return true;
}

// `reach` limits the cost, not just the distance. Decide calls this first with a short reach and
// again, as a last resort, with practically none.
bool AutoplayBot::PickBump(const Hero& hero, Level& level, float reach) {
    const int carried = static_cast<int>(hero.BackStack.size());
    const Enemy* best = nullptr;
    float bestCost = reach;
    for (const Ref<Enemy>& ref : level.Enemies) {
        const Enemy* e = ref.get();
        if (!e || !e->isAlive || e->isShieldpBuffed) continue;
        // A hero carrying 4 goes only for a rival with at least 10.
        if (static_cast<int>(e->BackStack.size()) < carried + kBumpGain) continue;
        if (!hero.isShieldpBuffed && InsideRivalRange(hero, e->transform().position())) continue;
        const float cost = Cost(hero, e->transform().position());
        if (cost < bestCost) {
            bestCost = cost;
            best = e;
        }
    }
    if (!best) return false;
    goalObject_ = const_cast<Enemy*>(best);
    // The goal is where the rival stands now; later decisions move it along. The small radius
    // makes the hero walk right up to it.
    SetGoal(Goal::Bump, best->transform().position(), 0.2f);
    return true;
}

// Returns the first match in list order, not the nearest. The outputs are overwritten for each
// range tested, so they mean something only when the result is true.
bool AutoplayBot::RivalRangeAt(Vector3 p, Vector3& centre, float& radius) {
    const Level* level = Level::Instance();
    if (!level) return false;
    for (const Ref<Enemy>& ref : level->Enemies) {
        const Enemy* e = ref.get();
        if (!e || !e->isAlive) continue;
        for (const Ref<Castle>& c : e->Castles) {
            const Castle* castle = c.get();
            if (!castle || castle->ActorBelong.get() != e) continue;
            const SphereCollider* range = castle->ActiveCollider.get();
            if (!range) continue;
            centre = range->transform().position();
            radius = ZoneRadius(range);
            if (FlatDistance(p, centre) < radius) return true;
        }
    }
    return false;
}

bool AutoplayBot::RivalRangeExit(const Hero& hero, Vector3& out) const {
    const Vector3 p = hero.transform().position();
    Vector3 centre;
    float r = 0;
    if (!RivalRangeAt(p, centre, r)) return false;
    Vector3 d = p - centre;
    d.y = 0;
    const float distance = math::Magnitude(d);
    // At the very centre no direction leads out, so a fixed one is taken.
    const Vector3 dir = distance > 0.01f ? d / distance : Vector3{1, 0, 0};
    // With a radius of 10, a hero 4 units from the centre is sent to a point 11.5 units from it on
    // the same side. The margin keeps it from stopping on the rim.
    out = centre + dir * (r + kRangeExitMargin);
    out.y = p.y;
    return true;
}

// Unlike PickBump this ignores how much the rival carries; what counts is that the hero's castles
// cover it and no rival range does.
bool AutoplayBot::PickGuard(const Hero& hero, Level& level) {
    const Vector3 p = hero.transform().position();
    const Enemy* best = nullptr;
    float bestDistance = kGuardReach;
    for (const Ref<Enemy>& ref : level.Enemies) {
        const Enemy* e = ref.get();
        if (!e || !e->isAlive || e->isShieldpBuffed) continue;
        const Vector3 at = e->transform().position();
        bool covered = false;
        for (const Ref<Castle>& c : hero.Castles) {
            const Castle* castle = c.get();
            if (!castle || castle->ActorBelong.get() != &hero) continue;
            const SphereCollider* range = castle->ActiveCollider.get();
            if (range && FlatDistance(at, range->transform().position()) < ZoneRadius(range)) covered = true;
        }
        if (!covered || InsideRivalRange(hero, at)) continue;
        const float d = FlatDistance(p, at);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    if (!best) return false;
    goalObject_ = const_cast<Enemy*>(best);
    SetGoal(Goal::Bump, best->transform().position(), 0.2f);
    return true;
}

// The first choice that applies ends the function. A guard bump or a power-up can therefore
// interrupt a pour, while the range exit and the throw leave pouring alone.
void AutoplayBot::Decide(Hero& hero, Level& level) {
    const Vector3 p = hero.transform().position();
    const int carried = static_cast<int>(hero.BackStack.size());
    // An empty stack ends the pour. Clearing the goal first matters, because the checks below
    // treat Deliver and Capture as still pouring.
    if (carried == 0 && (goal_ == Goal::Deliver || goal_ == Goal::Capture)) {
        deliverAt_ = rng_.Range(kDeliverMin, kDeliverMax);
        goalObject_ = nullptr;
        goal_ = Goal::None;
    }

    // A rival inside one of the hero's ranges is under its archers: a bump spills its stack
    // there, and it stays to gather it up while the arrows keep coming.
    if (carried <= kGuardCarry && PickGuard(hero, level)) return;
    // Under a rival castle's archers the hero gets out first, unless it is pouring there.
    if (goal_ != Goal::Capture && goal_ != Goal::Deliver && !hero.isShieldpBuffed)
        if (Vector3 out; RivalRangeExit(hero, out)) {
            goalObject_ = nullptr;
            SetGoal(Goal::Flee, out, 1.0f);
            return;
        }
    // Where bricks can be thrown, a rival close by gets some while the hero is not pouring (a
    // brick flies straight at where the rival stood: from afar it mostly misses).
    if (M_AB::CurrentABCheck(AB::ShootingBricks) && carried >= kThrowFrom && goal_ != Goal::Deliver &&
        goal_ != Goal::Capture)
        if (const Actor* target = hero.Targeted.As<Actor>();
            target && target->isAlive && FlatDistance(p, target->transform().position()) < kThrowReach) {
            goalObject_ = nullptr;
            // The position is only a placeholder here: SteerHero reacts to Throw by lifting the
            // finger.
            SetGoal(Goal::Throw, p, 1.0f);
            return;
        }
    Vector3 away;
    if (Threatened(hero, away)) {
        goalObject_ = nullptr;
        SetGoal(Goal::Flee, p + away * kFleeDistance, 1.0f);
        return;
    }
    if (PickPowerUp(hero)) return;
    // Comes before delivery, so a full load prefers a neutral castle that is near enough over the
    // hero's own.
    if (PickCapture(hero, level, carried >= deliverAt_)) return;
    // The second test lets a delivery go on after the load falls below the threshold: with
    // deliverAt_ at 12, it continues at 11.
    if (carried >= deliverAt_ || goal_ == Goal::Deliver)
        if (PickDelivery(hero)) return;
    if (PickBump(hero, level, kBumpReachNear)) return;
    if (PickBrick(hero, level)) return;
    // No brick is worth fetching, so even a small load is taken home.
    if (PickDelivery(hero)) return;
    if (PickBump(hero, level, std::numeric_limits<float>::max())) return;
    goalObject_ = nullptr;
    SetGoal(Goal::Wait, p, 1.0f);
}

// --- steering -------------------------------------------------------------------------------

Vector3 AutoplayBot::NextWaypoint(const Vector3& from) {
    const double now = Engine::Get().time().realtimeSinceStartup();
    if (pathAt_ < 0 || now - pathAt_ >= kPathEvery) {
        pathAt_ = now;
        NavMesh* nav = Engine::Get().GetSystem<NavMesh>();
        // Without a usable path the old one is dropped, since its corners may lead to an earlier
        // goal.
        if (!nav || !nav->isBaked() || !nav->CalculatePath(from, goalAt_, path_)) path_.clear();
    }
    // The first corner is where the path started; the way goes on from the next one.
    for (size_t i = 1; i < path_.size(); ++i)
        if (FlatDistance(path_[i], from) > 0.4f) return path_[i];
    // No corner is left or no path was found: head straight for the goal.
    return goalAt_;
}

Vector2 AutoplayBot::JoystickCentre(float& rangePixels) const {
    // These defaults serve until a joystick with a rectangle is found; the search is repeated on
    // each call while there is none.
    rangePixels = 150;
    Vector2 at{static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 4};
    if (!joystick_) {
        if (GameObject* g = GameObject::Find(JoystickController::JoystickName)) joystick_ = g->GetComponent<ui::Joystick>();
    }
    const ui::Joystick* j = joystick_.get();
    const auto* rt = j ? j->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) return at;
    const ui::Rect r = rt->screenRect();
    // Where a thumb rests: the middle of the stick's area, low down.
    at = {r.x + r.width / 2, r.y + r.height / 4};
    // Turns the handle's range into screen pixels: 100 at a canvas scale of 1.5 gives 150. A zero
    // scale counts as 1, so the finger still has somewhere to move.
    const float k = rt->canvasScale() * rt->lossyScale2D().x;
    rangePixels = j->handleRange * (k != 0 ? k : 1);
    return at;
}

// Only the direction of `axes` counts: any non-zero length becomes full deflection. Zero keeps the
// finger down without steering.
void AutoplayBot::Press(Vector2 axes) {
    const float m = math::Magnitude(axes);
    const Vector2 full = m > 0 ? axes / m : Vector2{0, 0};
    if (settings_.steer == Steer::Stick) {
        if (!pressed_ || full != lastAxes_) sc::SetStick(full);
        pressed_ = true;
        lastAxes_ = full;
        return;
    }
    const int frame = static_cast<int>(Engine::Get().time().frameCount());
    // The first call only puts the finger down; a direction given with it takes effect from a
    // later frame's call.
    if (!pressed_) {
        float range = 0;
        pressAt_ = JoystickCentre(range);
        rangePixels_ = range;
        sc::FingerDown(settings_.finger, pressAt_);
        pressed_ = true;
        pressFrame_ = frame;
        lastAxes_ = {0, 0};
        return;
    }
    // The press lands this frame; the finger moves from the next one on.
    if (frame <= pressFrame_ || full == lastAxes_) return;
    // With a range of 150 the finger goes 187.5 pixels from where it was pressed; zero axes bring
    // it back to that point.
    sc::FingerMove(settings_.finger, pressAt_ + full * rangePixels_ * kOverDeflect);
    lastAxes_ = full;
}

// Lifts the finger where it was last sent, so the release adds no movement. Callers check pressed_
// first.
void AutoplayBot::Release() {
    if (settings_.steer == Steer::Stick)
        sc::SetStick({0, 0});
    else
        sc::FingerUp(settings_.finger, pressAt_ + lastAxes_ * rangePixels_ * kOverDeflect);
    pressed_ = false;
    lastAxes_ = {0, 0};
}

void AutoplayBot::SteerHero(Hero& hero) {
    const double now = Engine::Get().time().realtimeSinceStartup();
    const Vector3 p = hero.transform().position();
    // The finger stays down while waiting, because lifting it could throw bricks.
    if (goal_ == Goal::None || goal_ == Goal::Wait) {
        Press({0, 0});
        return;
    }
    if (goal_ == Goal::Throw) {
        // The hero throws while no finger steers it.
        if (pressed_) Release();
        return;
    }
    if (FlatDistance(p, goalAt_) < arriveRadius_) {
        // Pouring: stand still with the finger down (a lifted finger would throw the bricks).
        // A ballista loads only with the finger off, and no brick is thrown in its zone.
        if (goal_ == Goal::Deliver && dynamic_cast<const Balista*>(goalObject_.get())) {
            if (pressed_) Release();
        } else {
            Press({0, 0});
        }
        // A reached brick, power-up or bump asks for a new choice on the next call; a pour waits
        // for the regular decision.
        if (goal_ != Goal::Deliver && goal_ != Goal::Capture) nextDecision_ = 0;
        // Standing at the goal is no sign of being stuck, so the progress window starts afresh.
        progressFrom_ = p;
        progressSince_ = now;
        return;
    }

    Vector3 dir = NextWaypoint(p) - p;
    if (now - progressSince_ >= kStuckAfter) {
        if (FlatDistance(p, progressFrom_) < kStuckProgress) {
            // Held up by something: step aside for a moment.
            const float side = rng_.Chance(0.5f) ? 1.0f : -1.0f;
            // Swapping x and z and negating one gives a sideways direction: heading (1, 0, 0) with
            // side 1 yields (0, 0, 1). The noise keeps repeated detours from being identical.
            detour_ = math::Normalized(Vector3{-dir.z * side, 0, dir.x * side} + Vector3{rng_.Range(-0.5f, 0.5f), 0,
                                                                                          rng_.Range(-0.5f, 0.5f)});
            detourUntil_ = now + kDetourSeconds;
            pathAt_ = -1;
        }
        // A new window starts whether or not the hero was stuck, so progress is measured over
        // about kStuckAfter seconds at a time.
        progressFrom_ = p;
        progressSince_ = now;
    }
    if (now < detourUntil_) dir = detour_;
    dir.y = 0;
    // The way to a goal outside the rivals' ranges goes round them, along their rim.
    if (math::SqrMagnitude(dir) > 1e-6f && !hero.isShieldpBuffed && !InsideRivalRange(hero, goalAt_)) {
        const Vector3 ahead = math::Normalized(dir);
        Vector3 centre;
        float r = 0;
        // Tests a point ahead of the hero, so it turns before entering the range.
        if (RivalRangeAt(p + ahead * kRangeLookAhead, centre, r)) {
            Vector3 radial = p - centre;
            radial.y = 0;
            radial = math::SqrMagnitude(radial) > 1e-6f ? math::Normalized(radial) : Vector3{1, 0, 0};
            Vector3 along{-radial.z, 0, radial.x};
            // Of the two ways round the rim, takes the one closer to the present heading.
            if (math::Dot(along, ahead) < 0) along = along * -1.0f;
            // With the centre at the origin, radius 10.5, the hero at (11, 0, 0) and heading
            // (-0.6, 0, 0.8), the result is (0.35, 0, 1): along the rim and slightly outwards.
            dir = along + radial * 0.35f;
        }
    }
    // World x and z become the stick's x and y, which assumes a view aligned with those axes.
    Press({dir.x, dir.z});
}
