#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

// Everything a level file ("LVL<n>") holds: the island, what stands on it, who starts
// where, and the battle's numbers. Plain data; the reader validates it before any
// object is built, and the level builder turns it into the Level object tree.
// Positions are world units on the island (y up); yaw is degrees about +y.
struct LevelData {
    // Who owns a castle at the start.
    enum class Owner { Hero, Rival, Neutral };
    // Which power-up spawner the level carries.
    enum class SpawnerKind { None, PerKind, Cycling };

    struct Pose {
        platform::Vector3 position{0, 0, 0};
        float yaw = 0;
    };

    // Island shape: a closed outline on the ground plane (x, z), counter-clockwise.
    struct Island {
        std::vector<platform::Vector2> outline;
        float groundHeight = 0;
        float thickness = 1;  // depth of the island body below the ground
        platform::Color groundColor{0.45f, 0.75f, 0.35f, 1};
        platform::Color sideColor{0.55f, 0.42f, 0.3f, 1};
    };

    // A static or decorative object: rocks, trees, walls, fences.
    struct Prop {
        std::string kind;  // prefab address or builder name
        Pose pose;
        platform::Vector3 scale{1, 1, 1};
        bool carvesNavMesh = true;  // an obstacle the navigation mesh is baked around
        bool faceCentre = false;    // turned to face the map centre (ObstaclePositioner)
        bool pushable = false;      // a loose body the hero can push
    };

    // Navigation: walkable areas (the ground by default) and named extra areas.
    struct NavArea {
        std::string name;  // "Walkable", "NotWalkable", "Jump"...
        int area = 0;      // area index 0..31, bit in the level's NavmeshMask
        float cost = 1;
        std::vector<platform::Vector2> outline;  // empty: the whole island
    };

    struct Rival {
        platform::Color color{1, 0, 0, 1};
        Pose start;
        int homeCastle = -1;  // index into castles; that castle's owner is this rival
    };

    struct CastleSpot {
        Owner owner = Owner::Neutral;
        int rival = -1;           // index into rivals when owner is Rival
        float startStackCount = 0;  // neutral castles start at -20 whatever is written here
        Pose pose;
    };

    struct PileSpot {
        platform::Vector3 position{0, 0, 0};
        float radius = 2;                           // pile's sphere (brick search)
        std::vector<platform::Vector3> brickSlots;  // world positions; every slot holds a brick at start
    };

    struct BalistaSpot {
        Pose pose;  // owners are assigned at battle set-up (nearest castle), not here
    };

    struct PowerUps {
        SpawnerKind spawner = SpawnerKind::None;
        std::vector<platform::Vector3> spawnPoints;  // distinct positions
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

    struct Breakable {
        std::string kind;  // builder name of the prop (crate, barrel)
        Pose pose;
        platform::Vector3 scale{1, 1, 1};
    };

    int fileNumber = 0;  // n of "LVL<n>"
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
};
