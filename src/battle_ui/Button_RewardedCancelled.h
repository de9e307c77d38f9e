#pragma once
#include "battle_ui/ButtonBehaviour.h"

// "Cancel" on the test advert panel: no reward.
class Button_RewardedCancelled : public ButtonBehaviour {
protected:
    void CurrentButtonOnClick() override;
};
