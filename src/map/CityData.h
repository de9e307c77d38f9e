#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The city's data (assets/meta/city.json): the price of each step and the building each
// step adds. State 0 is the bare island; state k holds the first k buildings, so there is
// one state more than there are buildings, and one price per building.
struct CityData {
    struct Building {
        std::string name;
        std::string kind;  // a model the scene builder knows
        float x = 0, z = 0;
        float rotation = 0;  // degrees about y
        float scale = 1;
    };
    std::vector<int> prices;
    std::vector<Building> buildings;
    // Faults found while reading, each naming the file and the field.
    std::vector<std::string> errors;

    int stateCount() const { return static_cast<int>(buildings.size()) + 1; }

    static constexpr const char* File = "meta/city.json";
    // Keeps what is valid: a bad building or price is dropped with a message, and the
    // buildings are cut to the prices there are. A kind `knownKind` refuses is a fault.
    static CityData Parse(std::string_view text, const std::string& displayName,
                          const std::function<bool(std::string_view)>& knownKind);
    static CityData Load(const std::filesystem::path& file,
                         const std::function<bool(std::string_view)>& knownKind);
    // From the game's data folder; a missing file reads as a bare island with a message.
    static CityData LoadDefault(const std::function<bool(std::string_view)>& knownKind);
};
