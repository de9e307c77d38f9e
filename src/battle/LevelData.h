#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

// Everything a level file ("LVL<n>") holds: the island, what stands on it, who starts
// where, and the battle's numbers. Plain data; the reader (LevelFile) validates it
// before any object is built, and the level builder turns it into the Level object tree.
// Positions are world units (y up); the island's ground is flat at y = 0, so the file
// gives ground positions as [x, z] and the reader puts them at y = 0. Yaw is degrees
// about +y (0 faces +z).
struct LevelData {
    // Who owns a castle at the start.
    enum class Owner { Hero, Rival, Neutral };
    // Which power-up spawner the level carries.
    enum class SpawnerKind { None, PerKind, Cycling };

    struct Pose {
        platform::Vector3 position{0, 0, 0};
        float yaw = 0;
    };

    // The island: its grass edge on the ground plane as (x, z) corners, counter-clockwise
    // seen from above (the reader turns a clockwise outline round).
    struct Island {
        std::vector<platform::Vector2> outline;
        float shoreWidth = 2.2f;     // sand between the grass edge and the sea
        float fogDensity = 0.008f;  // exponential-squared fog of the battle look
    };

    // A static or decorative object.
    enum class PropKind { Rock, Pine, Tree, Palm, Fence, Barrel };
    struct Prop {
        PropKind kind = PropKind::Rock;
        Pose pose;
        float scale = 1;
        int seed = 1;                           // shape variation of rocks and trees
        platform::Vector3 to{0, 0, 0};          // a fence runs from pose.position to here
        bool carvesNavMesh = true;              // fighters walk round it
        bool faceCentre = false;                // turned to face the map centre (ObstaclePositioner)
        bool pushable = false;                  // a loose body the hero can push (never carves)
    };

    // Extra navigation: a blocked area (a pond, a cliff top) nobody walks on, or an extra
    // walkable area beyond the island's edge (a jetty).
    struct NavArea {
        enum class Kind { Blocked, Walkable };
        std::string name;
        Kind kind = Kind::Blocked;
        std::vector<platform::Vector2> outline;  // counter-clockwise after reading
    };

    // Team colours are named ("red"...): team 1..5 in the palette's rival order.
    struct Rival {
        int team = 1;
        Pose start;
        int homeCastle = -1;  // index into castles; that castle's owner is this rival
    };

    struct CastleSpot {
        Owner owner = Owner::Neutral;
        int rival = -1;             // index into rivals when owner is Rival
        float startStackCount = 0;  // owned castles; a neutral one starts at -20
        Pose pose;
    };

    struct PileSpot {
        Pose pose;
        float radius = 2;                           // the pile's sphere (its bricks are the ones inside)
        std::vector<platform::Vector3> brickSlots;  // world positions; every slot holds a brick at start
    };

    struct BalistaSpot {
        Pose pose;  // owners are assigned at battle set-up (nearest castle), not here
    };

    struct PowerUps {
        SpawnerKind spawner = SpawnerKind::None;
        std::vector<platform::Vector3> spawnPoints;  // distinct positions on the island
        // PerKind: maxima by kind (a kind keeps at most max - 1 items out).
        int maxHealth = 0, maxSpeed = 0, maxShield = 0, maxAdder = 0, maxMagnet = 0;
        // Cycling: one attempt every spawnTime seconds over these kinds.
        struct Container {
            int kind = 0;  // Collectabletype value
            int maxCount = 1;
            float despawnDuration = 10;
        };
        std::vector<Container> containers;
        float spawnTime = 10;
    };

    struct Bomb {
        platform::Vector3 position{0, 0, 0};
        float radius = 5;
        float powerForce = 500;
    };

    enum class BreakableKind { Crate, Barrel };
    struct Breakable {
        BreakableKind kind = BreakableKind::Crate;
        Pose pose;
        float scale = 1;
    };

    int fileNumber = 0;  // n of "LVL<n>"; 0 when the name says none
    std::string name;
    Island island;
    std::vector<Prop> props;
    std::vector<NavArea> navAreas;
    // The hero's nominal start point and home castle; start spots are shuffled at set-up.
    Pose heroStart;
    int heroCastle = -1;  // index into castles (owner Hero)
    std::vector<Rival> rivals;
    std::vector<CastleSpot> castles;
    std::vector<PileSpot> piles;
    std::vector<BalistaSpot> balistas;
    PowerUps powerUps;
    std::vector<Bomb> bombs;
    std::vector<Breakable> breakables;
    float battleSeconds = 120;  // GameTimer.timeRemaining
    int minSpawntime = 10;      // refill wait bounds, seconds
    int MaxSpawnTime = 25;

    // Every brick of every pile.
    int BrickCount() const {
        int n = 0;
        for (const auto& p : piles) n += static_cast<int>(p.brickSlots.size());
        return n;
    }
};
