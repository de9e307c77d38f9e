#pragma once
#include <array>
#include <cstddef>

#include "session/stats/BattleStats.h"

// The counters of one battle, for the player's side and the rivals'. It listens to
// BattleStats while it is open; closing it keeps the figures as they were at the outcome.
class BattleTally final : public BattleStats::Listener {
public:
    BattleTally() = default;
    ~BattleTally() override;
    BattleTally(const BattleTally&) = delete;
    BattleTally& operator=(const BattleTally&) = delete;

    // Starts a battle: counters at zero, listening.
    void Open();
    // Stops listening; the counters stay.
    void Close();
    bool isOpen() const { return BattleStats::listener() == this; }

    int hero(Stat s) const { return counts_[0][Index(s)]; }
    int rivals(Stat s) const { return counts_[1][Index(s)]; }

    void OnStat(Stat stat, bool hero, int amount) override;

private:
    static std::size_t Index(Stat s) { return static_cast<std::size_t>(s); }
    std::array<std::array<int, kStatCount>, 2> counts_{};
};
