#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "battle/LevelData.h"

// One thing wrong with a level file: where it is and what is wrong with it.
struct LevelFault {
    std::string file;
    int line = 0, column = 0;  // 0: not known (a document read without its text)
    std::string path;          // JSON path of the field ("rivals[1].homeCastle"); empty: the whole file
    std::string message;

    // "levels/LVL3.json:14:9: rivals[1].homeCastle: no castle 7 (the level has 4)"
    std::string ToString() const;
};

// The one checked reader of level files: JSON -> LevelData, or the list of every fault
// found (each naming the file, line and column, and the JSON path of the field). A level
// with any fault yields no data at all, so no battle is ever built from half a file.
// Level files come from outside the program: sizes and counts are capped before anything
// is made from them.
class LevelFile {
public:
    static constexpr int Format = 1;
    static constexpr size_t MaxFileBytes = 1u << 20;
    static constexpr int MaxDepth = 12;
    static constexpr size_t MaxFaults = 100;  // a hopeless file stops being read here

    // Caps on what one level may hold.
    static constexpr float MaxCoordinate = 200;
    static constexpr int MaxOutlinePoints = 256;
    static constexpr int MaxProps = 256;
    static constexpr int MaxNavAreas = 16;
    static constexpr int MaxNavAreaPoints = 64;
    static constexpr int MaxRivals = 5;  // one team colour and one name plate each
    static constexpr int MaxCastles = 24;
    static constexpr int MaxPiles = 48;
    static constexpr int MaxPileBricks = 40;
    static constexpr int MaxBricks = 1200;
    static constexpr int MaxBalistas = 12;
    static constexpr int MaxSpawnPoints = 32;
    static constexpr int MaxBombs = 16;
    static constexpr int MaxBreakables = 64;

    // Spacing the battle needs.
    static constexpr float EdgeMargin = 0.5f;        // from the island's edge
    static constexpr float MinCastleSpacing = 6.0f;  // between castle centres
    static constexpr float MinSpawnSpacing = 1.0f;   // between power-up spawn points

    struct ReadResult {
        std::shared_ptr<LevelData> data;  // null whenever there is a fault
        std::vector<LevelFault> faults;
        bool ok() const { return data && faults.empty(); }
        // The first fault, and how many more there are.
        std::string Summary() const;
    };

    static ReadResult ReadFile(const std::filesystem::path& path, const std::string& displayName = {});
    static ReadResult ReadText(std::string_view text, const std::string& displayName);
    // A document parsed elsewhere: the faults name paths but no line and column.
    static ReadResult ReadJson(const nlohmann::json& doc, const std::string& displayName);

    // Gives faults found later (by the level checker) the line and column of their path.
    static void Locate(std::string_view text, std::vector<LevelFault>& faults);

    // "LVL3.json" or "LVL3" -> 3; 0 for any other name.
    static int FileNumberOf(std::string_view fileName);
    // The asset address of a level file number ("LVL3") and its file below the assets
    // folder ("levels/LVL3.json").
    static std::string Address(int fileNumber);
    static std::string RelativePath(int fileNumber);
    static constexpr const char* Folder = "levels";

    // The slots of a pile of `bricks` standard bricks, relative to the pile's centre:
    // a little pyramid, 3x2, 2x2, 2x1, then single bricks upwards.
    static std::vector<platform::Vector3> StandardPileSlots(int bricks);

    // Geometry the checks share (outline corners in the ground plane, x and z).
    static float SignedArea(const std::vector<platform::Vector2>& outline);
    static bool Contains(const std::vector<platform::Vector2>& outline, platform::Vector2 p);
    static float DistanceToEdge(const std::vector<platform::Vector2>& outline, platform::Vector2 p);
    // True when two edges that are not neighbours cross or touch.
    static bool SelfIntersects(const std::vector<platform::Vector2>& outline);
};
