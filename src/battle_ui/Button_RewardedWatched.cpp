/*
 * Answers the pending advert request by invoking M_Ads::OnRewardedReturn with true.
 */
#include "battle_ui/Button_RewardedWatched.h"

#include "app/variants/M_Ads.h"

void Button_RewardedWatched::CurrentButtonOnClick() {
    M_Ads::OnRewardedReturn.Invoke(true);
}
