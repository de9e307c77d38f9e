/*
 * Multiplies a remembered base size by the object's local x scale in LateUpdate, once Awake has
 * found the text.
 */
#include "battle_ui/NearMissPopUp.h"

#include "platform/core/GameObject.h"
#include "platform/render/WorldText.h"

using namespace platform;

void NearMissPopUp::Awake() {
    if (!text) text = GetComponent<WorldText>();
    if (text && baseSize <= 0) baseSize = text->size;
}

void NearMissPopUp::LateUpdate() {
    if (WorldText* t = text.get()) t->size = baseSize * transform().localScale().x;
}
