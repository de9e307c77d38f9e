/*
 * Turns the shop's JSON into a ShopCatalogue and gathers faults instead of stopping at the first.
 * Both entry points parse the text and hand the document to Read, which goes through categories
 * and their items. An item is kept only if reading it added no error, and a category only if it
 * has an item left. Reward and price lists fall back to the defaults of ShopCatalogue. Callers
 * should look at errors even when categories came through.
 */
#include "economy/ShopData.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/storage/JsonReader.h"

using platform::JsonReader;

namespace {
// The enum values are the indexes into these two tables, so their order must follow the enums, and
// the counts 5 and 4 used below must follow the tables.
constexpr const char* kTypeNames[] = {"None", "Random", "LevelNumber", "Rewarded", "Money"};
constexpr const char* kStatusNames[] = {"Locked", "ReadyForRV", "Opened", "Selected"};

std::vector<int> IntArray(const JsonReader& r, std::string_view key, std::vector<int> fallback,
                          int minValue) {
    // A missing key is no fault and quietly gives the default list.
    if (!r.Has(key)) return fallback;
    std::vector<int> out;
    auto items = r.Array(key);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].node().is_number_integer()) {
            r.Fail(std::string(key) + "[" + std::to_string(i) + "]", "expected an integer");
            continue;
        }
        int v = items[i].AsInt();
        if (v < minValue) {
            // A bad entry is reported by its index and the rest still count: [100, -5, 200] with a
            // minimum of 0 gives {100, 200} and one error.
            r.Fail(std::string(key) + "[" + std::to_string(i) + "]",
                   "must be at least " + std::to_string(minValue));
            continue;
        }
        out.push_back(v);
    }
    // Reached for an empty list or one with only bad entries, so a present key never yields an
    // empty list unless the fallback is empty.
    if (out.empty()) {
        r.Fail(key, "needs at least one value");
        return fallback;
    }
    return out;
}

ShopCatalogue Read(const nlohmann::json& doc, const std::string& name, std::vector<std::string> early) {
    ShopCatalogue cat;
    JsonReader root(doc, name);
    for (auto& c : root.Array("categories")) {
        ShopCategoryData data;
        data.PlayerPrefsName = c.String("key");
        data.Name = c.String("name");
        data.Description = c.String("description", "", JsonReader::Optional);
        data.Model = c.String("model");
        if (data.Model != "hat" && data.Model != "costume" && data.Model != "brick") {
            c.Fail("model", "expected \"hat\", \"costume\" or \"brick\"");
            // The fault is recorded, yet the category stays usable with a known model kind, so its
            // items are not lost.
            data.Model = "hat";
        }
        data.RandomUnlockAndRWMoneyContainer = c.Bool("strip", false, JsonReader::Optional);
        // Ids need to be unique only within a category, since the saved flags are named by page
        // key and id together.
        std::set<int> ids;
        auto items = c.Array("items");
        for (size_t i = 0; i < items.size(); ++i) {
            const JsonReader& it = items[i];
            // Errors of earlier items are in this count too, so an item is judged by whether the
            // count grows, not by whether it is zero.
            const size_t before = it.errors().size();
            ShopItemData d;
            d.Id = it.Int("id");
            d.AssetName = it.String("asset", "", JsonReader::Optional);
            d.Name = it.String("name");
            // The asset name is optional and only the display name has to be given.
            if (d.AssetName.empty()) d.AssetName = d.Name;
            d.IsDefault = it.Bool("default", false, JsonReader::Optional);
            const std::string kind = it.String("kind");
            if (!ParseButtonType(kind, d.ButtonType)) it.Fail("kind", "unknown unlock kind '" + kind + "'");
            d.IconName = it.String("icon", "", JsonReader::Optional);
            d.ActivationLevelCount = it.Int("levels", -1, JsonReader::Optional);
            d.ActivationRewardedCount = it.Int("videos", -1, JsonReader::Optional);
            d.PurchaseMoney = it.Int("price", -1, JsonReader::Optional);
            d.Model = data.Model;
            if (d.Id < 0) it.Fail("id", "must not be negative");
            // insert reports false for an id already seen, so the first item with an id stays and
            // later ones are dropped.
            if (!ids.insert(d.Id).second)
                it.Fail("id", "repeats id " + std::to_string(d.Id) + " of this category");
            // An absent price, video or level count reads as -1. That is accepted for kinds that
            // don't use it and caught by these three checks for the kind that does.
            if (d.ButtonType == ButtonType::Money && d.PurchaseMoney < 0)
                it.Fail("price", "a Money item needs a price of 0 or more");
            if (d.ButtonType == ButtonType::Rewarded && d.ActivationRewardedCount < 1)
                it.Fail("videos", "a Rewarded item needs 1 or more videos");
            if (d.ButtonType == ButtonType::LevelNumber && d.ActivationLevelCount < 0)
                it.Fail("levels", "a LevelNumber item needs a level count of 0 or more");
            if (it.errors().size() == before) data.CurrentShopItemDataList.push_back(std::move(d));
        }
        if (data.CurrentShopItemDataList.empty()) {
            c.Fail("items", "no valid item; the category is left out");
            continue;
        }
        cat.categories.push_back(std::move(data));
    }
    if (cat.categories.empty()) root.Fail("categories", "no valid category");
    JsonReader unlock = root.Object("unlock", JsonReader::Optional);
    // The current member goes in as the fallback, so the default from the struct, {50} here,
    // survives a missing or unusable list.
    cat.RewardMoneys = IntArray(unlock, "rewardMoneys", cat.RewardMoneys, 0);
    JsonReader random = root.Object("randomUnlock", JsonReader::Optional);
    cat.RandomUnlockPrices = IntArray(random, "prices", cat.RandomUnlockPrices, 0);
    JsonReader free = root.Object("freeMoney", JsonReader::Optional);
    cat.FreeMoneyReward = free.Int("reward", cat.FreeMoneyReward, JsonReader::Optional);
    // Faults found before reading come first, followed by those the reader collected.
    cat.errors = std::move(early);
    for (auto& e : root.errors()) cat.errors.push_back(e);
    return cat;
}
}  // namespace

const char* ButtonTypeName(ButtonType t) {
    auto i = static_cast<int>(t);
    return i >= 0 && i < 5 ? kTypeNames[i] : "?";
}

const char* ButtonStatusName(ButtonStatus s) {
    auto i = static_cast<int>(s);
    return i >= 0 && i < 4 ? kStatusNames[i] : "?";
}

bool ParseButtonType(std::string_view name, ButtonType& out) {
    for (int i = 0; i < 5; ++i)
        if (name == kTypeNames[i]) {
            out = static_cast<ButtonType>(i);
            return true;
        }
    // out stays untouched for an unknown name, so in Read the item keeps ButtonType::None until it
    // is dropped.
    return false;
}

ShopCatalogue LoadShopCatalogue(const std::string& path, const std::string& displayName) {
    auto doc = platform::LoadJson(path, displayName);
    if (!doc) {
        ShopCatalogue none;
        // An unreadable document gives no categories and a single error, while the reward and
        // price defaults remain in place.
        none.errors.push_back(doc.error());
        return none;
    }
    return Read(*doc, displayName, {});
}

ShopCatalogue ParseShopCatalogue(std::string_view text, const std::string& displayName) {
    auto doc = platform::ParseJson(text, displayName);
    if (!doc) {
        ShopCatalogue none;
        none.errors.push_back(doc.error());
        return none;
    }
    return Read(*doc, displayName, {});
}
