/*
 * Checks how the shop catalogue is read from JSON, first with the shipped data file and then with
 * broken text. The loader gives back a catalogue together with a list of error messages, so a bad
 * entry costs that entry and not the whole shop. The tests read both halves: the messages must
 * name the file and the field, and what remains must hold the valid entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "economy/ShopData.h"

namespace {
// Both parts must occur in the same message. A file name in one error and a field in another do
// not count as a match.
bool Mentions(const std::vector<std::string>& errors, const std::string& a, const std::string& b) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
        return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
    });
}

TEST(ShopData, ShippedFileIsValidAndCostumesAreTheSecondPage) {
    ShopCatalogue c = LoadShopCatalogue(std::string(BS_SOURCE_DIR) + "/assets/meta/shop.json");
    // The streamed message is evaluated when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(c.errors.empty()) << c.errors.front();
    ASSERT_EQ(c.categories.size(), 3u);
    EXPECT_EQ(c.categories[0].PlayerPrefsName, "ShopCategoryData00");
    EXPECT_EQ(c.categories[1].PlayerPrefsName, "ShopCategoryData01");
    EXPECT_EQ(c.categories[2].PlayerPrefsName, "ShopCategoryData02");
    for (const ShopCategoryData& cat : c.categories) {
        ASSERT_FALSE(cat.CurrentShopItemDataList.empty());
        // Item 0 is every page's fallback; every item has an icon to render.
        EXPECT_EQ(cat.CurrentShopItemDataList.front().Id, 0) << cat.Name;
        for (const ShopItemData& i : cat.CurrentShopItemDataList) EXPECT_FALSE(i.IconName.empty()) << i.Name;
    }
    int costumesToEarn = 0;
    for (const ShopItemData& i : c.categories[1].CurrentShopItemDataList) {
        EXPECT_EQ(i.ButtonType, ButtonType::LevelNumber) << i.Name;
        // Adds 1 for a costume that is not the default one, which the player therefore has to
        // earn.
        costumesToEarn += !i.IsDefault;
    }
    EXPECT_GE(costumesToEarn, 5);
    EXPECT_FALSE(c.RewardMoneys.empty());
    EXPECT_GE(c.RandomUnlockPrices.size(), 2u);
}

TEST(ShopData, FaultsNameFileAndFieldAndTheValidRestIsKept) {
    // The first category holds one good item and four faults: an unknown kind, a price that is
    // text, a repeated id and a video count of zero. The second has a bad model and no items, so
    // it must be dropped as a whole.
    const char* text = R"({
      "categories": [
        {"key": "ShopCategoryData00", "name": "Hats", "model": "hat", "items": [
          {"id": 0, "name": "Cap", "kind": "Money", "price": 0, "icon": "a"},
          {"id": 1, "name": "Top", "kind": "Gold", "icon": "b"},
          {"id": 2, "name": "Crown", "kind": "Money", "price": "many", "icon": "c"},
          {"id": 0, "name": "Again", "kind": "Money", "price": 5, "icon": "d"},
          {"id": 3, "name": "Viking", "kind": "Rewarded", "videos": 0, "icon": "e"}]},
        {"key": "ShopCategoryData01", "name": "Empty", "model": "robot", "items": []}
      ],
      "randomUnlock": {"prices": [100, -5, 300]}
    })";
    ShopCatalogue c = ParseShopCatalogue(text, "meta/shop.json");
    const auto& e = c.errors;
    EXPECT_TRUE(Mentions(e, "meta/shop.json", "categories[0].items[1].kind")) << e.front();
    EXPECT_TRUE(Mentions(e, "meta/shop.json", "categories[0].items[2].price"));
    // The index is the position in the source text. The repeated id is reported as items[3]
    // although items 1 and 2 were rejected before it.
    EXPECT_TRUE(Mentions(e, "meta/shop.json", "categories[0].items[3].id"));
    EXPECT_TRUE(Mentions(e, "meta/shop.json", "categories[0].items[4].videos"));
    EXPECT_TRUE(Mentions(e, "meta/shop.json", "categories[1].model"));
    EXPECT_TRUE(Mentions(e, "meta/shop.json", "categories[1].items"));
    EXPECT_TRUE(Mentions(e, "meta/shop.json", "prices[1]"));
    ASSERT_EQ(c.categories.size(), 1u);
    ASSERT_EQ(c.categories[0].CurrentShopItemDataList.size(), 1u);
    EXPECT_EQ(c.categories[0].CurrentShopItemDataList[0].Name, "Cap");
    // The negative price is removed and the rest close up in order, so 300 becomes the second
    // price.
    EXPECT_EQ(c.RandomUnlockPrices, (std::vector<int>{100, 300}));
}

TEST(ShopData, UnreadableFileIsOneClearError) {
    // The text breaks off inside the array, so nothing can be kept and one error covers it. The
    // empty object below is valid JSON and must fail for its missing categories instead.
    ShopCatalogue c = ParseShopCatalogue("{ \"categories\": [", "meta/shop.json");
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_NE(c.errors[0].find("meta/shop.json"), std::string::npos);
    EXPECT_TRUE(c.categories.empty());
    EXPECT_TRUE(Mentions(ParseShopCatalogue("{}", "x.json").errors, "x.json", "categories"));
}
}  // namespace
