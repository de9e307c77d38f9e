/*
 * Loads the shop catalogue on first use and keeps it for as long as its icon studio object lives,
 * so the studio dying with its scene is what forces a fresh read and new icons.
 */
#include "content/shop/ShopContent.h"

#include "content/shop/ShopModels.h"
#include "economy/ShopData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/Assets.h"

using namespace platform;

namespace {
struct Cache {
    std::shared_ptr<ShopCatalogue> catalogue;
    Ref<GameObject> studio;  // lives with the scene the icons were made in
};
Cache& TheCache() {
    static Cache c;
    return c;
}
}  // namespace

namespace ShopContent {

std::shared_ptr<ShopCatalogue> Catalogue(int dress) {
    Cache& c = TheCache();
    if (!c.catalogue || !c.studio) {
        auto cat = std::make_shared<ShopCatalogue>();
        // A failed read still yields a catalogue, never null, with the reason in its errors; it is
        // cached like a good one.
        if (auto path = Assets::Resolve("meta/shop.json"))
            *cat = LoadShopCatalogue(path->string(), "meta/shop.json");
        else
            cat->errors.push_back("meta/shop.json: " + path.error());
        for (const std::string& e : cat->errors) log::Error("[shop] " + e);
        c.catalogue = cat;
        c.studio = nullptr;
    }
    c.studio = ShopModels::Dress(*c.catalogue, c.studio.get(), dress);
    return c.catalogue;
}

void Forget() {
    TheCache() = Cache{};
}

}  // namespace ShopContent
