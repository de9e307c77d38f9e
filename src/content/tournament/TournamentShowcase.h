#pragma once

namespace platform {
class SceneManager;
}

// Developer scenes that show the tournament page and the leaderboard on their own, for a
// look in one screenshot (--scene tournament, tournament_popup, leaderboard).
class TournamentShowcase {
public:
    static void Register(platform::SceneManager& scenes);
};
