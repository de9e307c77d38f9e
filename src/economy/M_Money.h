#pragma once
#include "platform/core/Component.h"

// Marks the scene's money object; the balance itself lives in the player record
// (UserProgress.Money) and menu screens change it through M_Shop::AddMoney.
class M_Money : public platform::Component {
public:
    static inline M_Money* II = nullptr;
    // II, or the component of the scene object named "M_Money".
    static M_Money* I();

protected:
    void Awake() override;
    void OnDestroy() override;
};
