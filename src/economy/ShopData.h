#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Prefab.h"

namespace platform {
class Texture;
}

// How an item is unlocked.
enum class ButtonType : int32_t { None = 0, Random = 1, LevelNumber = 2, Rewarded = 3, Money = 4 };
// Where an item stands for the player.
enum class ButtonStatus : int32_t { Locked = 0, ReadyForRV = 1, Opened = 2, Selected = 3 };

const char* ButtonTypeName(ButtonType t);
const char* ButtonStatusName(ButtonStatus s);
// "Money" -> Money; false for an unknown name.
bool ParseButtonType(std::string_view name, ButtonType& out);

// One item of a shop category.
struct ShopItemData {
    std::string AssetName;  // names the item in logs ("Hat_03")
    bool IsDefault = false;
    int Id = 0;
    std::string Name;
    ::ButtonType ButtonType = ::ButtonType::None;
    std::shared_ptr<platform::Texture> Icon;  // rendered from the preview model
    std::string IconName;                     // empty: the item has no icon
    int ActivationLevelCount = -1;
    int ActivationRewardedCount = -1;
    int PurchaseMoney = -1;
    platform::Prefab PreviewModel;
    // What the preview model shows ("hat", "costume", "brick"), filled from the category.
    std::string Model;
};

// One page of the shop.
struct ShopCategoryData {
    std::string PlayerPrefsName;  // the page key: the equipped item's id lives under it
    std::string Name, Description;
    std::string Model;  // the kind of preview model of its items
    std::vector<ShopItemData> CurrentShopItemDataList;
    bool RandomUnlockAndRWMoneyContainer = false;  // the strip with random unlock and free coins
};

// Everything the menu world's shop and unlock panel read from their data file.
struct ShopCatalogue {
    std::vector<ShopCategoryData> categories;
    std::vector<int> RewardMoneys{50};         // win rewards of the unlock panel
    std::vector<int> RandomUnlockPrices{100};  // 1st, 2nd, ... press; the last repeats
    int FreeMoneyReward = 100;
    std::vector<std::string> errors;  // "<file>: field '...': ..." lines; empty when all was valid
};

// Reads the shop data file. Faults are collected in `errors` naming file and field; what is
// valid is kept (an item with a bad field is dropped, a category without items too).
ShopCatalogue LoadShopCatalogue(const std::string& path, const std::string& displayName = "shop.json");
ShopCatalogue ParseShopCatalogue(std::string_view text, const std::string& displayName = "shop.json");
