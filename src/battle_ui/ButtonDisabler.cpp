/*
 * When either ranking check passes, enables the given button and then hides its own object;
 * otherwise changes nothing.
 */
#include "battle_ui/ButtonDisabler.h"

#include "app/variants/M_AB.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

using namespace platform;

void ButtonDisabler::Start() {
    if (!M_AB::CurrentABCheck(AB::Ranking) && !M_AB::CurrentABCheck(AB::MetaRanking)) return;
    if (button) {
        button->SetEnabled(true);
        button->interactable = true;
    }
    gameObject().SetActive(false);
}
