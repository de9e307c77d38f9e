#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The level map's data (assets/meta/map.json): how one repeating container lays out its
// islands, and the list's sizes.
struct MapData {
    struct Spot {
        float x = 0;  // across the map, world units
        float y = 0;  // along the container, in list units from its bottom
    };
    std::vector<Spot> islands{{0, 20}, {-3.2f, 45}, {2.8f, 70}, {-1.5f, 95}};  // bottom to top
    int Heights = 115;                                                         // list units per container
    int Count = 100;                                                           // containers made at start
    int PullCount = 25;                                                        // added per pull
    float UnitsToWorld = 0.1f;                                                 // world units per list unit
    float OpenLimit = 450;                                                     // highest opening scroll
    std::vector<std::string> errors;

    static constexpr const char* File = "meta/map.json";
    // A bad field keeps its default, with a message naming the file and the field.
    static MapData Parse(std::string_view text, const std::string& displayName);
    static MapData Load(const std::filesystem::path& file);
    static MapData LoadDefault();
};
