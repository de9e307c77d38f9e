/*
 * Keeps the scene's money object reachable through II; on destruction an object clears only its
 * own registration.
 */
#include "economy/M_Money.h"

#include "platform/core/GameObject.h"

M_Money* M_Money::I() {
    if (II) return II;
    if (auto* g = platform::GameObject::Find("M_Money")) return g->GetComponent<M_Money>();
    return nullptr;
}

void M_Money::Awake() {
    II = this;
}

void M_Money::OnDestroy() {
    if (II == this) II = nullptr;
}
