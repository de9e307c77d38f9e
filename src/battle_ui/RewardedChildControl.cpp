/*
 * The check runs only when the component is enabled, so the child picked then stays up until the
 * next enable.
 */
#include "battle_ui/RewardedChildControl.h"

#include "app/variants/RewardedVideo.h"
#include "platform/core/GameObject.h"

using namespace platform;

void RewardedChildControl::OnEnable() {
    const bool ready = RewardedVideo::IsAvailable();
    if (RewardedLoaded) RewardedLoaded->SetActive(ready);
    if (RewardedNotLoaded) RewardedNotLoaded->SetActive(!ready);
}
