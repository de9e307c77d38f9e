// The menu's data files: the checked JSON reader they all go through (any text in, typed
// values or named faults out, never a throw; every field is read as every type, so each
// kind of mismatch is met), then the city, map and shop readers on the same text, each of
// which must keep only what the menu can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/storage/JsonReader.h"

// The readers are taken when their modules are in the tree (Targets.cmake adds their sources).
#if __has_include("map/CityData.h")
#include "map/CityData.h"
#define BS_FUZZ_CITY 1
#endif
#if __has_include("map/MapData.h")
#include "map/MapData.h"
#define BS_FUZZ_MAP 1
#endif
#if __has_include("economy/ShopData.h")
#include "economy/ShopData.h"
#define BS_FUZZ_SHOP 1
#endif

using platform::JsonReader;

namespace {

constexpr const char* kFile = "shop.json";

void Walk(const JsonReader& r, int depth, size_t& reads) {
    const nlohmann::json& n = r.node();
    if (depth > 6 || reads > 4000) return;
    if (n.is_array()) {
        // An array holds readers of its own elements: read each as a plain value.
        for (const auto& e : n) {
            JsonReader item(e, kFile, r.path());
            const float f = item.AsFloat(-1.0f);
            fuzz::Check(std::isfinite(f), "a float read is finite");
            item.AsInt(-1);
            item.AsString("?");
            ++reads;
        }
        return;
    }
    if (!n.is_object()) return;
    for (const auto& [key, value] : n.items()) {
        if (++reads > 4000) return;
        fuzz::Check(r.Has(key), "a member is there");
        const size_t before = r.errors().size();
        const int i = r.Int(key, 7, JsonReader::Optional);
        if (!value.is_number_integer() && !value.is_number_unsigned())
            fuzz::Check(i == 7 || value.is_number_float(),
                        "a value that is no whole number reads as the fallback");
        const float f = r.Float(key, 0.5f, JsonReader::Optional);
        fuzz::Check(std::isfinite(f), "a float read is finite");
        const bool b = r.Bool(key, true, JsonReader::Optional);
        if (!value.is_boolean()) fuzz::Check(b, "a value that is no boolean reads as the fallback");
        const std::string s = r.String(key, "fallback", JsonReader::Optional);
        if (!value.is_string()) fuzz::Check(s == "fallback", "a value that is no text reads as the fallback");
        // Three of the four reads above mismatch for any value but a few: each says so.
        fuzz::Check(r.errors().size() >= before + 2, "every mismatch is reported");
        if (value.is_object()) Walk(r.Object(key), depth + 1, reads);
        if (value.is_array()) {
            for (const JsonReader& e : r.Array(key)) Walk(e, depth + 1, reads);
            Walk(JsonReader(value, kFile, r.path() + "." + key), depth + 1, reads);
        }
    }
    // A missing required field is a fault of its own.
    const size_t before = r.errors().size();
    r.Int("\x01missing");
    fuzz::Check(r.errors().size() == before + 1, "a missing field is reported");
}

bool NamesTheFile(const std::vector<std::string>& errors, const char* file) {
    for (const std::string& e : errors)
        if (e.rfind(file, 0) != 0) return false;
    return true;
}

void CheckCity(std::string_view text) {
#ifdef BS_FUZZ_CITY
    // Kinds as the scene's model names are: short, lower case; anything else is refused.
    auto known = [](std::string_view kind) {
        if (kind.empty() || kind.size() > 24) return false;
        for (char ch : kind)
            if (!((ch >= 'a' && ch <= 'z') || ch == '_')) return false;
        return true;
    };
    const CityData c = CityData::Parse(text, "meta/city.json", known);
    fuzz::Check(NamesTheFile(c.errors, "meta/city.json"), "every city fault names the file");
    // One price per building, so every step the player can buy has a price.
    fuzz::Check(c.prices.size() == c.buildings.size(), "one price per building");
    for (int p : c.prices) fuzz::Check(p >= 0, "prices are not negative");
    for (const auto& b : c.buildings) {
        fuzz::Check(known(b.kind), "only kinds the scene can build");
        fuzz::Check(std::isfinite(b.x) && std::isfinite(b.z) && std::isfinite(b.rotation),
                    "finite placement");
        fuzz::Check(b.scale > 0 && b.scale <= 10, "a scale in range");
    }
#else
    (void)text;
#endif
}

void CheckMap(std::string_view text) {
#ifdef BS_FUZZ_MAP
    const MapData m = MapData::Parse(text, "meta/map.json");
    fuzz::Check(NamesTheFile(m.errors, "meta/map.json"), "every map fault names the file");
    fuzz::Check(m.Heights >= 1 && m.Count >= 1 && m.PullCount >= 1, "list sizes of one or more");
    fuzz::Check(m.UnitsToWorld > 0 && std::isfinite(m.UnitsToWorld) && std::isfinite(m.OpenLimit), "scales");
    fuzz::Check(!m.islands.empty(), "at least one island");
    for (size_t i = 0; i < m.islands.size(); ++i) {
        fuzz::Check(std::isfinite(m.islands[i].x) && std::isfinite(m.islands[i].y), "finite islands");
        if (m.errors.empty()) {
            fuzz::Check(m.islands[i].y >= 0 && m.islands[i].y <= static_cast<float>(m.Heights),
                        "islands inside");
            if (i > 0) fuzz::Check(m.islands[i].y > m.islands[i - 1].y, "islands go up in order");
        }
    }
#else
    (void)text;
#endif
}

void CheckShop(std::string_view text) {
#ifdef BS_FUZZ_SHOP
    const ShopCatalogue s = ParseShopCatalogue(text, "meta/shop.json");
    fuzz::Check(NamesTheFile(s.errors, "meta/shop.json"), "every shop fault names the file");
    fuzz::Check(!s.RewardMoneys.empty() && !s.RandomUnlockPrices.empty(), "the panel always has its prices");
    for (const auto& c : s.categories) {
        fuzz::Check(!c.CurrentShopItemDataList.empty(), "a category the shop shows has items");
        std::vector<int> ids;
        for (const auto& item : c.CurrentShopItemDataList) {
            fuzz::Check(item.Id >= 0, "ids are not negative");
            for (int id : ids) fuzz::Check(id != item.Id, "ids are unique within a category");
            ids.push_back(item.Id);
            if (item.ButtonType == ButtonType::Money)
                fuzz::Check(item.PurchaseMoney >= 0, "a Money item's price");
            if (item.ButtonType == ButtonType::Rewarded)
                fuzz::Check(item.ActivationRewardedCount >= 1, "a Rewarded item's videos");
        }
    }
#else
    (void)text;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckCity(text);
    CheckMap(text);
    CheckShop(text);
    auto doc = platform::ParseJson(text, kFile);
    if (!doc) {
        fuzz::Check(doc.error().rfind(kFile, 0) == 0, "a syntax error names the file");
        return 0;
    }
    JsonReader root(*doc, kFile);
    size_t reads = 0;
    Walk(root, 0, reads);
    for (const std::string& e : root.errors())
        fuzz::Check(e.rfind(kFile, 0) == 0, "every fault names the file");
    return 0;
}
