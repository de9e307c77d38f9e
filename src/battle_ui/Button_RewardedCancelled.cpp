/*
 * Answers the pending advert request by invoking M_Ads::OnRewardedReturn with false.
 */
#include "battle_ui/Button_RewardedCancelled.h"

#include "app/variants/M_Ads.h"

void Button_RewardedCancelled::CurrentButtonOnClick() {
    M_Ads::OnRewardedReturn.Invoke(false);
}
