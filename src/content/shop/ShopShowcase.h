#pragma once

namespace platform {
class SceneManager;
}

// The shop and the unlock panel on their own, for a look at each page
// (--scene shop, shop_costumes, shop_bricks, shop_notice, shop_random, unlock,
// unlock_complete, unlock_full).
class ShopShowcase {
public:
    static void Register(platform::SceneManager& scenes);
};
