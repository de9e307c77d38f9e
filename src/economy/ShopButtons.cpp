/*
 * Connects two buttons to M_Shop::Open and M_Shop::Close. Each click first switches its own button
 * off, so a second press cannot start the slide again. Handlers are added on enable and removed on
 * disable, with a flag that keeps them from doubling.
 */
#include "economy/ShopButtons.h"

#include "economy/M_Shop.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

using namespace platform;

void ButtonShopOpen::Awake() {
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
    if (ui::Button* b = CurrentButton.get()) b->interactable = true;
}

void ButtonShopOpen::OnEnable() {
    ui::Button* b = CurrentButton.get();
    if (!b || subscribed_) return;
    Ref<ui::Button> ref(b);
    // The handler holds a checked reference to the button and looks the shop up at click time, so
    // it keeps no pointer to either.
    click_ = b->onClick.Subscribe([ref] {
        if (ref) ref->interactable = false;
        if (M_Shop* shop = M_Shop::I()) shop->Open();
    });
    subscribed_ = true;
}

void ButtonShopOpen::OnDisable() {
    if (ui::Button* b = CurrentButton.get(); b && subscribed_) b->onClick.Unsubscribe(click_);
    subscribed_ = false;
}

void ButtonShopClose::Awake() {
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
}

void ButtonShopClose::OnEnable() {
    ui::Button* b = CurrentButton.get();
    if (!b) return;
    b->interactable = true;  // each time the shop is shown again
    if (subscribed_) return;
    Ref<ui::Button> ref(b);
    click_ = b->onClick.Subscribe([ref] {
        if (ref) ref->interactable = false;
        if (M_Shop* shop = M_Shop::I()) shop->Close();
    });
    subscribed_ = true;
}

void ButtonShopClose::OnDisable() {
    if (ui::Button* b = CurrentButton.get(); b && subscribed_) b->onClick.Unsubscribe(click_);
    subscribed_ = false;
}
