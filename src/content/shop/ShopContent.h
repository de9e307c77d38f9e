#pragma once
#include <memory>

struct ShopCatalogue;

// The shop data of the scene being built, read once per scene; the items of category `dress`
// (every category when -1) get their preview models and icons, each item once.
namespace ShopContent {
std::shared_ptr<ShopCatalogue> Catalogue(int dress = -1);
// Drops the cached data (tests that change the file between builds).
void Forget();
}  // namespace ShopContent
