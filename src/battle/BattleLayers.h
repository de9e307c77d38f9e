#pragma once

// Physics layers and tags the battle rules test; the scene set-up defines them
// (platform::Layers::Define, platform::Tags::Define) before any battle object exists.
struct BattleLayers {
    static constexpr const char* Stones = "Stones";                // lying, collectable bricks
    static constexpr const char* Thrown = "Thrown";                // bricks in flight
    static constexpr const char* UnCollectable = "UnCollectable";  // dropped bricks still moving
    static constexpr const char* Castle = "Castle";
    static constexpr const char* DeadAI = "DeadAI";

    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* EnemyTag = "Enemy";
    static constexpr const char* ArrowTag = "Arrow";
};
