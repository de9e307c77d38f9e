#pragma once

// What a battle counts. Game code calls BattleStats::Count at the line where the
// thing happens; whoever keeps the tally (the session) listens. With nobody listening a
// call costs one test.
enum class Stat : int {
    BrickCollected,  // a brick picked up onto a fighter's stack
    BrickDelivered,  // a carried brick poured into a castle (own or neutral) or a ballista
    CastleLevelUp,   // levels a castle rose (one per level)
    CastleCaptured,  // a neutral castle taken
    BallistaShot,    // a brick fired by a ballista
    ArrowShot,       // an arrow fired by a castle's archer
    PowerUpTaken,    // a power-up picked up
    RivalDefeated,   // a rival fell
    HeroDeath,       // the hero's health reached zero (the revive offer may follow)
    Revived,         // the hero came back through the revive offer
};
inline constexpr int kStatCount = 10;

class BattleStats {
public:
    // `hero`: the event is the player's side's (the hero, its castles, ballistas and
    // archers); false for the rivals'.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnStat(Stat stat, bool hero, int amount) = 0;
    };

    static void Count(Stat stat, bool hero, int amount = 1) {
        if (listener_) listener_->OnStat(stat, hero, amount);
    }
    // One listener at a time (the newest wins); null stops listening.
    static void Listen(Listener* listener) { listener_ = listener; }
    static Listener* listener() { return listener_; }
    // The name in the battle summary ("bricks_collected").
    static const char* Name(Stat stat);

private:
    static inline Listener* listener_ = nullptr;
};
