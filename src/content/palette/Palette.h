#pragma once
#include <array>

#include "platform/math/Math.h"

// Every colour of the game in one place: teams, the island, the brick skins and
// costumes, the power-ups and the interface. Models, scenes and screens take
// their colours from here so one change restyles the whole game.
struct Palette {
    using Color = platform::Color;

    // Teams: saturated, and far enough apart to tell at phone size from the battle camera.
    static constexpr Color Hero{0.14f, 0.45f, 0.97f, 1};
    static constexpr Color Red{0.91f, 0.19f, 0.17f, 1};
    static constexpr Color Yellow{0.99f, 0.80f, 0.10f, 1};
    static constexpr Color Green{0.10f, 0.70f, 0.32f, 1};
    static constexpr Color Purple{0.60f, 0.28f, 0.90f, 1};
    static constexpr Color Orange{1.00f, 0.50f, 0.08f, 1};
    static constexpr Color Neutral{0.64f, 0.64f, 0.66f, 1};
    // Team 0 is the hero, 1..5 the rivals in the order they are dealt out.
    static constexpr std::array<Color, 6> Teams{Hero, Red, Yellow, Green, Purple, Orange};
    static constexpr int kTeamCount = static_cast<int>(Teams.size());
    // Any index is taken round the table, so a sixth rival still gets a colour.
    static constexpr Color Team(int index) {
        int n = index % kTeamCount;
        return Teams[static_cast<size_t>(n < 0 ? n + kTeamCount : n)];
    }

    // The island and its surroundings.
    static constexpr Color Sea{0.10f, 0.56f, 0.84f, 1};
    static constexpr Color SeaDeep{0.06f, 0.42f, 0.74f, 1};
    static constexpr Color Shallows{0.36f, 0.82f, 0.90f, 1};
    static constexpr Color Sand{0.96f, 0.85f, 0.58f, 1};
    static constexpr Color SandWet{0.86f, 0.73f, 0.48f, 1};
    static constexpr Color Grass{0.55f, 0.82f, 0.33f, 1};
    static constexpr Color GrassDark{0.38f, 0.64f, 0.25f, 1};
    static constexpr Color Rock{0.60f, 0.60f, 0.63f, 1};
    static constexpr Color RockDark{0.44f, 0.44f, 0.48f, 1};
    static constexpr Color Wood{0.66f, 0.44f, 0.24f, 1};
    static constexpr Color WoodDark{0.44f, 0.28f, 0.15f, 1};
    static constexpr Color Foliage{0.20f, 0.60f, 0.24f, 1};
    static constexpr Color FoliageLight{0.36f, 0.74f, 0.28f, 1};
    static constexpr Color Stone{0.93f, 0.86f, 0.72f, 1};
    static constexpr Color StoneDark{0.74f, 0.66f, 0.54f, 1};
    static constexpr Color Roof{0.78f, 0.36f, 0.24f, 1};
    static constexpr Color Metal{0.50f, 0.52f, 0.56f, 1};
    static constexpr Color Iron{0.20f, 0.21f, 0.24f, 1};
    static constexpr Color Skin{0.98f, 0.78f, 0.62f, 1};
    static constexpr Color Eye{0.10f, 0.10f, 0.14f, 1};
    static constexpr Color Shadow{0.08f, 0.24f, 0.08f, 0.30f};

    // Light and air (what the renderer's sky, fog and ambient are set to).
    static constexpr Color Sky{0.38f, 0.68f, 0.96f, 1};
    static constexpr Color SkyHorizon{0.72f, 0.87f, 0.97f, 1};
    static constexpr Color Fog{0.74f, 0.88f, 0.96f, 1};
    static constexpr Color Ambient{0.50f, 0.53f, 0.60f, 1};
    static constexpr Color Sun{1.00f, 0.96f, 0.88f, 1};

    // Base colours of the brick skins "Mats/tas_0".. in shop order.
    static constexpr std::array<Color, 12> BrickSkins{{
        {0.84f, 0.38f, 0.26f, 1},  // 0 clay
        {0.99f, 0.84f, 0.22f, 1},  // 1 toy yellow
        {0.66f, 0.66f, 0.70f, 1},  // 2 granite
        {0.74f, 0.52f, 0.30f, 1},  // 3 timber
        {1.00f, 0.78f, 0.18f, 1},  // 4 gold
        {0.70f, 0.92f, 1.00f, 1},  // 5 ice
        {0.95f, 0.34f, 0.08f, 1},  // 6 lava
        {1.00f, 0.56f, 0.78f, 1},  // 7 candy
        {0.42f, 0.62f, 0.32f, 1},  // 8 moss
        {0.48f, 0.28f, 0.18f, 1},  // 9 chocolate
        {0.95f, 0.95f, 0.92f, 1},  // 10 marble
        {0.66f, 0.22f, 1.00f, 1},  // 11 neon
    }};
    // A carried brick is plain white under its carrier's colour.
    static constexpr Color BrickCarried{1, 1, 1, 1};

    // Main colours of the costumes "Mats/skin_0".. (0: plain work clothes).
    static constexpr std::array<Color, 11> Costumes{{
        {0.30f, 0.34f, 0.46f, 1},  // 0 denim
        {0.14f, 0.14f, 0.18f, 1},  // 1 ninja
        {0.78f, 0.80f, 0.86f, 1},  // 2 knight
        {1.00f, 0.76f, 0.16f, 1},  // 3 gold
        {0.40f, 0.46f, 0.22f, 1},  // 4 camouflage
        {0.96f, 0.96f, 0.96f, 1},  // 5 zebra
        {1.00f, 0.50f, 0.74f, 1},  // 6 polka dots
        {0.92f, 0.30f, 0.06f, 1},  // 7 lava
        {0.62f, 0.90f, 1.00f, 1},  // 8 ice
        {0.98f, 0.98f, 0.98f, 1},  // 9 racing checks
        {0.56f, 0.22f, 0.78f, 1},  // 10 royal
    }};

    // Power-ups, in the order of their kinds (health, speed, shield, adder, magnet).
    static constexpr Color Health{0.96f, 0.22f, 0.32f, 1};
    static constexpr Color Speed{1.00f, 0.86f, 0.10f, 1};
    static constexpr Color Shield{0.30f, 0.86f, 1.00f, 1};
    static constexpr Color Adder{0.36f, 0.92f, 0.30f, 1};
    static constexpr Color Magnet{0.92f, 0.14f, 0.20f, 1};
    static constexpr std::array<Color, 5> PowerUps{Health, Speed, Shield, Adder, Magnet};
    static constexpr Color PowerUpBase{1, 1, 1, 1};

    // Range rings and markers on the ground.
    static constexpr Color Ring{1, 1, 1, 0.85f};

    // Interface.
    static constexpr Color Panel{0.20f, 0.24f, 0.32f, 1};
    static constexpr Color PanelLight{0.82f, 0.92f, 1.00f, 1};
    static constexpr Color Night{0.12f, 0.18f, 0.40f, 1};
    static constexpr Color Overlay{0, 0, 0, 0.85f};
    static constexpr Color Text{1, 1, 1, 1};
    static constexpr Color TextDark{0.15f, 0.12f, 0.05f, 1};
    static constexpr Color TextWarm{0.45f, 0.25f, 0.08f, 1};
    static constexpr Color Accent{0.22f, 0.62f, 0.92f, 1};
    static constexpr Color Good{0.28f, 0.76f, 0.34f, 1};
    static constexpr Color Bad{0.84f, 0.27f, 0.22f, 1};
    static constexpr Color Muted{0.40f, 0.40f, 0.45f, 1};
    static constexpr Color Gold{0.98f, 0.80f, 0.16f, 1};
    static constexpr Color Coin{1.00f, 0.76f, 0.10f, 1};
    static constexpr Color Cream{0.96f, 0.90f, 0.70f, 1};

    // The same colour with another alpha.
    static constexpr Color WithAlpha(const Color& c, float a) { return {c.x, c.y, c.z, a}; }
    // Lighter (k > 0, towards white) or darker (k < 0, towards black), alpha kept.
    static constexpr Color Shade(const Color& c, float k) {
        if (k >= 0) return {c.x + (1 - c.x) * k, c.y + (1 - c.y) * k, c.z + (1 - c.z) * k, c.w};
        return {c.x * (1 + k), c.y * (1 + k), c.z * (1 + k), c.w};
    }
};
