/*
 * Reads the level map's layout from JSON and falls back field by field to the defaults in MapData.
 * Parse takes text and Load takes a file; both hand the document to FromJson, which checks ranges
 * and gathers messages. LoadDefault finds the standard file, loads it and logs the first message.
 * Failures come back in the errors list beside usable values.
 */
#include "map/MapData.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Assets.h"
#include "platform/storage/JsonReader.h"

using namespace platform;

namespace {

MapData FromJson(const nlohmann::json& doc, const std::string& file) {
    MapData data;
    JsonReader root(doc, file);
    // Reads a whole number from 1 to max. A count of 0, for instance, is reported and the default
    // of 100 stays.
    auto positive = [&](const char* key, int fallback, int max) {
        int v = root.Int(key, fallback);
        if (v < 1 || v > max) {
            root.Fail(key, "1 to " + std::to_string(max));
            return fallback;
        }
        return v;
    };
    data.Heights = positive("entryHeight", data.Heights, 100000);
    data.Count = positive("count", data.Count, 100000);
    data.PullCount = positive("pullCount", data.PullCount, 100000);
    data.UnitsToWorld = root.Float("unitsToWorld", data.UnitsToWorld, JsonReader::Optional);
    if (data.UnitsToWorld <= 0) {
        root.Fail("unitsToWorld", "must be above 0");
        // Takes the default from a fresh MapData, because the field here already holds the bad
        // value.
        data.UnitsToWorld = MapData{}.UnitsToWorld;
    }
    data.OpenLimit = root.Float("openLimit", data.OpenLimit, JsonReader::Optional);
    std::vector<MapData::Spot> spots;
    const auto islands = root.Array("islands");
    for (size_t i = 0; i < islands.size(); ++i) {
        // Comparing the error count before and after shows whether this island read well; a failed
        // read skips the range and order checks and the island is left out.
        const size_t before = islands[i].errors().size();
        MapData::Spot s{islands[i].Float("x"), islands[i].Float("y")};
        if (islands[i].errors().size() == before && (s.y < 0 || s.y > static_cast<float>(data.Heights)))
            islands[i].Fail("y", "inside the container (0 to entryHeight)");
        else if (!spots.empty() && s.y <= spots.back().y && islands[i].errors().size() == before)
            islands[i].Fail("y", "islands go up the container in order");
        if (islands[i].errors().size() == before) spots.push_back(s);
    }
    // One good island is enough to replace the whole default list; the two are never mixed.
    if (!spots.empty())
        data.islands = std::move(spots);
    else
        root.Fail("islands", "needs at least one island");
    data.errors = root.errors();
    return data;
}

}  // namespace

MapData MapData::Parse(std::string_view text, const std::string& displayName) {
    auto doc = ParseJson(text, displayName);
    if (!doc) {
        MapData d;
        d.errors.push_back(doc.error());
        return d;
    }
    return FromJson(*doc, displayName);
}

MapData MapData::Load(const std::filesystem::path& file) {
    const std::string display = "meta/" + file.filename().string();
    auto doc = LoadJson(file, display);
    if (!doc) {
        MapData d;
        d.errors.push_back(doc.error());
        return d;
    }
    return FromJson(*doc, display);
}

MapData MapData::LoadDefault() {
    auto path = Assets::Resolve(File);
    MapData d;
    if (!path)
        d.errors.push_back(path.error());
    else
        d = Load(*path);
    if (!d.errors.empty())
        log::Error(Str("[map] ", d.errors.front(), (d.errors.size() > 1 ? " (and more)" : ""),
                       "; the map keeps its defaults for those fields"));
    return d;
}
