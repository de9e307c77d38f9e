/*
 * Reads the city's prices and buildings from JSON, keeping the good entries up to the first bad
 * one in each list and collecting faults as text. Parse and Load both hand their document to
 * FromJson, while LoadDefault resolves the asset path, calls Load and logs the result. The two
 * lists come back equally long, so one index serves both.
 */
#include "map/CityData.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Assets.h"
#include "platform/storage/JsonReader.h"

using namespace platform;

namespace {

// An empty `knownKind` function switches the kind check off.
CityData FromJson(const nlohmann::json& doc, const std::string& file,
                  const std::function<bool(std::string_view)>& knownKind) {
    CityData data;
    JsonReader root(doc, file);
    const auto prices = root.Array("prices");
    for (size_t i = 0; i < prices.size(); ++i) {
        const auto& node = prices[i].node();
        const std::string where = "prices[" + std::to_string(i) + "]";
        if (!node.is_number_integer()) {
            root.Fail(where, "expected an integer");
            break;  // a gap would shift every later price onto the wrong step
        }
        // Read into a wide type first, so the range is checked before the value is narrowed to
        // int.
        const long long v = node.get<long long>();
        if (v < 0 || v > 1000000000) {
            root.Fail(where, "a price is 0 to 1000000000");
            break;
        }
        data.prices.push_back(static_cast<int>(v));
    }
    const auto buildings = root.Array("buildings");
    for (size_t i = 0; i < buildings.size(); ++i) {
        const JsonReader& b = buildings[i];
        // If the count has grown by the end, this building had a fault and is not kept.
        const size_t before = b.errors().size();
        CityData::Building out;
        out.name = b.String("name");
        out.kind = b.String("kind");
        out.x = b.Float("x");
        out.z = b.Float("z");
        out.rotation = b.Float("rotation", 0, JsonReader::Optional);
        out.scale = b.Float("scale", 1, JsonReader::Optional);
        // The checks on values run only while the building has no fault yet, so a wrong kind is
        // not followed by a complaint about the scale.
        if (b.errors().size() == before && knownKind && !knownKind(out.kind))
            b.Fail("kind", "unknown building kind '" + out.kind + "'");
        // A scale of exactly 10 passes and one of 0 does not.
        if (b.errors().size() == before && (out.scale <= 0 || out.scale > 10)) b.Fail("scale", "0 to 10");
        // Steps are bought in order: a bad building ends the city there.
        if (b.errors().size() != before) break;
        data.buildings.push_back(std::move(out));
    }
    // Five buildings with three prices record a fault and keep the first three buildings.
    if (data.buildings.size() > data.prices.size()) {
        root.Fail("prices", "has " + std::to_string(data.prices.size()) + " prices for " +
                                std::to_string(data.buildings.size()) + " buildings");
        data.buildings.resize(data.prices.size());
    }
    // Surplus prices go without a fault: three buildings with five prices keep the first three
    // prices.
    data.prices.resize(data.buildings.size());
    // Copied last so that the fault about missing prices is included.
    data.errors = root.errors();
    return data;
}

}  // namespace

CityData CityData::Parse(std::string_view text, const std::string& displayName,
                         const std::function<bool(std::string_view)>& knownKind) {
    auto doc = ParseJson(text, displayName);
    if (!doc) {
        CityData data;
        data.errors.push_back(doc.error());
        return data;
    }
    return FromJson(*doc, displayName, knownKind);
}

CityData CityData::Load(const std::filesystem::path& file,
                        const std::function<bool(std::string_view)>& knownKind) {
    // Messages name the file by this short form, whatever folder it was loaded from.
    const std::string display = "meta/" + file.filename().string();
    auto doc = LoadJson(file, display);
    if (!doc) {
        CityData data;
        data.errors.push_back(doc.error());
        return data;
    }
    return FromJson(*doc, display, knownKind);
}

// When the path does not resolve, both lists stay empty and stateCount() is 1, so callers still
// get a city they can show.
CityData CityData::LoadDefault(const std::function<bool(std::string_view)>& knownKind) {
    auto path = Assets::Resolve(File);
    CityData data;
    if (!path)
        data.errors.push_back(path.error());
    else
        data = Load(*path, knownKind);
    // Field faults are logged as they are read; the file's own fault and the outcome here.
    if (!data.errors.empty())
        log::Error(Str("[city] ", data.errors.front(), (data.errors.size() > 1 ? " (and more)" : ""),
                       "; the city has ", data.buildings.size(), " steps"));
    return data;
}
