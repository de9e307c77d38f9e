/*
 * Reduces a battle to one 64-bit number so that two runs can be compared. OfBattle feeds the
 * fighters, castles, timer, coins and frame through the Add overloads, which end in the byte-wise
 * one. Each step depends on the hash so far, so changing the order or number of the calls changes
 * the result for the same battle.
 */
#include "session/StateHash.h"

#include <cstdio>
#include <cstring>

#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "platform/core/GameObject.h"
#include "siege/Castle.h"

void StateHash::Add(uint64_t v) {
    // Lowest byte first by shifting, so the result does not depend on the machine's byte order:
    // 258 goes in as 2, 1, then six zeros.
    for (int i = 0; i < 8; ++i) {
        h_ ^= (v >> (8 * i)) & 0xFFu;
        h_ *= 1099511628211ull;
    }
}

void StateHash::Add(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Add(static_cast<uint64_t>(bits));
}

std::string StateHash::hex() const {
    // Sixteen digits and the terminator; leading zeros are kept.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
}

namespace {

void AddFighter(StateHash& h, const Actor* a) {
    // A missing fighter adds a single 0, a present one a 1 before its fields.
    if (!a) {
        h.Add(false);
        return;
    }
    h.Add(true);
    const platform::Vector3 p = a->transform().position();
    h.Add(p.x);
    h.Add(p.y);
    h.Add(p.z);
    h.Add(a->CurrentHealth);
    h.Add(a->isAlive);
    h.Add(static_cast<int>(a->BackStack.size()));
}

// The owner as a number: 0 the hero, 1.. the rivals in the level's order, -1 none.
int OwnerIndex(const Castle& c, const Level* level, const Hero* hero) {
    const Actor* owner = c.ActorBelong.get();
    if (!owner) return -1;
    if (owner == hero) return 0;
    if (level)
        for (size_t i = 0; i < level->Enemies.size(); ++i)
            if (level->Enemies[i].get() == owner) return static_cast<int>(i) + 1;
    // An owner that is neither the hero nor in the level's list stays distinct from no owner.
    return -2;
}

}  // namespace

StateHash StateHash::OfBattle(const Level* level, const Hero* hero, int coins, int frame) {
    StateHash h;
    AddFighter(h, hero);
    if (level) {
        h.Add(static_cast<int>(level->Enemies.size()));
        for (const auto& e : level->Enemies) AddFighter(h, e.get());
        // Once, at the outcome: the castles are the level's children in the built order.
        const auto castles = level->gameObject().GetComponentsInChildren<Castle>(true);
        h.Add(static_cast<int>(castles.size()));
        for (const Castle* c : castles) {
            h.Add(c->StackCount);
            h.Add(c->castleIndex);
            h.Add(OwnerIndex(*c, level, hero));
        }
    }
    if (const GameTimer* timer = GameTimer::Instance()) {
        h.Add(timer->timeRemaining);
        h.Add(timer->timePassed);
    }
    h.Add(coins);
    h.Add(frame);
    return h;
}
