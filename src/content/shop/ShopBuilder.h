#pragma once
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// The shop panel and the unlock panel of the menu world, built under a canvas.
//
// BuildShop makes the panel ("ShopCanvas", returned inactive) and, beside it, the active
// controller object "M_Shop" with its preview stage: open and close the shop with
// M_Shop::I()->Open() / Close(). When the shop closes while shown it raises
// M_Shop::OnClosedWhileShown, for the main menu to go back to its base page.
//
// BuildUnlockPanel makes the panel ("UnlockCanvas", returned inactive) and the active
// "UnlockSystem" controller beside it; UnlockSystem::Open(false) shows it after a win.
namespace ShopBuilder {
platform::GameObject* BuildShop(platform::Transform& canvas);
platform::GameObject* BuildUnlockPanel(platform::Transform& canvas);
// Moves a button of the caller's (the battle's next button) into the unlock panel, so it
// stays in reach above the panel; `pos` in the slot's own canvas units.
void AdoptButton(platform::GameObject& panel, platform::GameObject& button, platform::Vector2 pos = {0, 0});
}  // namespace ShopBuilder
