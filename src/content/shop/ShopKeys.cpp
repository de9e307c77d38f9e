/*
 * Closes the shop on a fresh Escape or gamepad east press, provided its canvas is active, its
 * buttons are not locked and no object named MenuFocus can be found.
 */
#include "content/shop/ShopKeys.h"

#include "economy/M_Shop.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

using namespace platform;
using platform::input::Input;
using platform::input::Key;

void ShopKeys::Update() {
    M_Shop* shop = Shop.get();
    if (!shop) return;
    GameObject* canvas = shop->ShopCanvas.get();
    if (!canvas || !canvas->activeSelf() || M_Shop::ButtonsLocked) return;
    if (!Input::GetKeyDown(Key::Escape) && !Input::GetKeyDown(Key::GamepadEast)) return;
    // The menu's own focus handles Escape where there is one.
    if (!GameObject::Find("MenuFocus")) shop->Close();
}
