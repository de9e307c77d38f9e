#pragma once

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// The tournament page and the leaderboard, built under a canvas.
namespace TournamentBuilder {
// The tournament page with its pop-up ("M_Tournament", match marks, countdown, battle
// button). Returned inactive, parented under the canvas.
platform::GameObject* BuildTournamentPage(platform::Transform& canvas);
// The leaderboard shown after a win ("LeaderBoardSystem" with its board view). Returned
// inactive, parented under the canvas.
platform::GameObject* BuildLeaderboard(platform::Transform& canvas);
}  // namespace TournamentBuilder
