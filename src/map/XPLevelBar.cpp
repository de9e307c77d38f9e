/*
 * Shows the player's experience as a level number and a bar fill. Start finds the user data and
 * hands positive XP to Read, which turns it into a level and a fraction.
 */
#include "map/XPLevelBar.h"

#include <cmath>
#include <string>

#include "app/flow/ContainerManager.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

XPLevelBar::Reading XPLevelBar::Read(int xp) {
    const double a = xp / 100.0;
    if (xp < 100) return {true, 0, static_cast<float>(a)};
    for (int k = 1; k <= 100; ++k) {
        const double low = std::ldexp(1.0, k - 1), high = std::ldexp(1.0, k);
        // The low end belongs to this level and the high end to the next: 300 XP gives 3, which
        // lies between 2 and 4, so level 2 with a fill of (300 - 200) / (400 - 200) = 0.5.
        if (a >= low && a < high)
            return {true, k, static_cast<float>((xp - 100.0 * low) / (100.0 * high - 100.0 * low))};
    }
    return {};
}

void XPLevelBar::Start() {
    if (!userDataManager && ContainerManager::MainContainer)
        userDataManager = ContainerManager::MainContainer->TryResolve<UserDataManager>();
    if (!userDataManager) return;
    const UserProgress& progress = userDataManager->UserData.Progress;
    // Battles grant no experience, so a record without any would read level 0 for ever:
    // the badge shows the level the player is on instead.
    if (progress.XP <= 0) {
        if (LvlText) LvlText->text = std::to_string(progress.Level());
        if (Bar) Bar->fillAmount = 0;
        return;
    }
    const Reading r = Read(progress.XP);
    if (!r.known) return;
    if (LvlText) LvlText->text = std::to_string(r.level);
    if (Bar) Bar->fillAmount = r.fill;
}
