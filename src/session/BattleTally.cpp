/*
 * Sums reported amounts per stat and side for whichever tally is BattleStats' current listener.
 */
#include "session/BattleTally.h"

BattleTally::~BattleTally() {
    Close();
}

void BattleTally::Open() {
    for (auto& side : counts_) side.fill(0);
    BattleStats::Listen(this);
}

void BattleTally::Close() {
    // A tally opened later keeps its registration.
    if (BattleStats::listener() == this) BattleStats::Listen(nullptr);
}

void BattleTally::OnStat(Stat stat, bool hero, int amount) {
    const std::size_t i = Index(stat);
    if (i >= static_cast<std::size_t>(kStatCount)) return;
    counts_[hero ? 0 : 1][i] += amount;
}
