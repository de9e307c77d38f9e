#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/math/Math.h"

class Actor;
class Castle;
class Collectable;
class GameManager;
class HalfTimeUI;
class Hero;
class Level;
namespace platform::ui {
class Joystick;
}

// Plays battles as a player would: it looks at the battle (bricks, castles, rivals,
// power-ups) and steers the hero only through the input a player has, the on-screen
// joystick "MainJoystick" driven by scripted fingers (or the gamepad stick), plus taps on
// the buttons a player taps (the revive offer, the half-time break). It gathers bricks,
// pours them into its castles, captures neutral castles, stays clear of stronger rivals
// and of rival castles' archers, takes power-ups and accepts the revive offer.
// Every choice draws from its own generator, seeded once: the same seed and level play the
// same battle.
class AutoplayBot final : public platform::EngineSystem {
public:
    enum class Steer { Finger, Stick };
    enum class Outcome { None, Won, Lost, TimeUp };
    struct Settings {
        uint64_t seed = 0x5EEDu;
        Steer steer = Steer::Finger;
        int finger = 0;                 // the mouse's finger
        float decideEverySeconds = 0.2f;  // game time between two looks at the battle
    };

    explicit AutoplayBot(Settings settings);
    ~AutoplayBot() override;

    // A scripted player: its input is queued before the frame applies it.
    platform::SystemPhase phase() const override { return platform::SystemPhase::InputSources; }
    void OnInput() override;
    void OnShutdown() override;

    // A battle is running and the bot steers in it.
    bool inBattle() const { return inBattle_; }
    // A battle's scene is up (its start may still be coming, or its result is showing).
    bool inBattleScene() const;
    int battlesFinished() const { return static_cast<int>(outcomes_.size()); }
    const std::vector<Outcome>& outcomes() const { return outcomes_; }
    // Real seconds spent inside battles (the shell extends its time bound by them).
    double battleSeconds() const { return battleSeconds_; }
    int revivesAccepted() const { return revivesAccepted_; }
    static const char* OutcomeName(Outcome o);
    // "Battle bot: won 1, lost 0, time up 0 (revives 0)".
    std::string Summary() const;

    // What the bot is after now (for tests and the log).
    enum class Goal { None, Collect, Deliver, Capture, PowerUp, Flee, Throw, Bump, Wait };
    Goal goal() const { return goal_; }
    static const char* GoalName(Goal g);

private:
    void TrackBattle(GameManager* gm);
    void Decide(Hero& hero, Level& level);
    void SteerHero(Hero& hero);
    void Press(platform::Vector2 axes);
    void Release();
    bool TapOffers(Hero& hero);
    bool Threatened(const Hero& hero, platform::Vector3& away) const;
    bool InsideRivalRange(const Hero& hero, platform::Vector3 p) const;
    float Cost(const Hero& hero, platform::Vector3 p) const;
    bool PickPowerUp(const Hero& hero);
    bool PickCapture(const Hero& hero, Level& level, bool partial);
    bool PickDelivery(const Hero& hero);
    bool PickBrick(const Hero& hero, Level& level);
    // A rival carrying much more than the hero: a bump spills its stack for the taking.
    bool PickBump(const Hero& hero, Level& level, float reach);
    // A rival standing in the range of one of the hero's castles.
    bool PickGuard(const Hero& hero, Level& level);
    // Inside a living rival's castle range: `out` is the nearest point outside it.
    bool RivalRangeExit(const Hero& hero, platform::Vector3& out) const;
    // The first range of a living rival's castle that holds `p` (flat distance).
    static bool RivalRangeAt(platform::Vector3 p, platform::Vector3& centre, float& radius);
    void SetGoal(Goal g, platform::Vector3 where, float arriveRadius);
    platform::Vector3 NextWaypoint(const platform::Vector3& from);
    platform::Vector2 JoystickCentre(float& rangePixels) const;

    Settings settings_;
    platform::Random rng_;
    platform::Ref<GameManager> gameManager_;
    platform::Ref<HalfTimeUI> halfTime_;
    mutable platform::Ref<platform::ui::Joystick> joystick_;
    double nextLookup_ = 0;
    platform::EventHandle wonHandle_, lostHandle_, timeUpHandle_;
    std::vector<Outcome> outcomes_;
    bool inBattle_ = false;
    double battleSeconds_ = 0;
    double lastRealtime_ = 0;
    double nextDecision_ = 0;
    int revivesAccepted_ = 0;
    bool reviveTapped_ = false;
    double nextTapAt_ = 0;

    // Steering state.
    Goal goal_ = Goal::None;
    platform::Vector3 goalAt_{0, 0, 0};
    float arriveRadius_ = 1;
    platform::Ref<platform::Object> goalObject_;
    int deliverAt_ = 12;  // bricks carried before the bot takes them home
    bool pressed_ = false;
    int pressFrame_ = -1;  // the finger moves from the frame after its press on
    float rangePixels_ = 150;
    platform::Vector2 pressAt_{0, 0};
    platform::Vector2 lastAxes_{0, 0};
    std::vector<platform::Vector3> path_;
    double pathAt_ = -1;
    // Stuck: little progress while steering sends the hero sideways for a moment.
    platform::Vector3 progressFrom_{0, 0, 0};
    double progressSince_ = 0;
    double detourUntil_ = 0;
    platform::Vector3 detour_{0, 0, 0};
    std::vector<platform::Ref<Collectable>> powerUps_;
    double powerUpsAt_ = -1;
};
