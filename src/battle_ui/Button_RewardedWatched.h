#pragma once
#include "battle_ui/ButtonBehaviour.h"

// "Watched" on the test advert panel: the rewarded video counts as seen.
class Button_RewardedWatched : public ButtonBehaviour {
protected:
    void CurrentButtonOnClick() override;
};
