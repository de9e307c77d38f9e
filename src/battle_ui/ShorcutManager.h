#pragma once
#include "platform/core/Component.h"

class UIManager;

// Developer shortcuts of the battle: F5 wins it, F6 sends the hero through its death
// (and the revive offer). The developer outcome options of the binary use them too.
class ShorcutManager : public platform::Component {
public:
    platform::Ref<::UIManager> UIManager;  // from the battle container when unset
    bool keysEnabled = true;

    void Wingame();
    void Die();

protected:
    void Start() override;
    void Update() override;
};
