#pragma once
#include "platform/core/Component.h"

class M_Shop;

// Escape (or the gamepad's east button) closes the open shop, where no menu focus does.
class ShopKeys : public platform::Component {
public:
    platform::Ref<M_Shop> Shop;

protected:
    void Update() override;
};
