#include "siege/Castle.h"

#include "battle/GameManager.h"
#include "battle/Level.h"
#include "fighters/Actor.h"
#include "platform/core/GameObject.h"
#include "siege/Balista.h"

using namespace platform;

Transform& Castle::transform() const {
    return Component::transform();
}

void Castle::Awake() {}

void Castle::Update() {}

void Castle::OnDestroy() {
    if (GameManager) GameManager->OnGameStart.Unsubscribe(gameStartHandle_);
}

Routine Castle::ILookForPoorDown() {
    co_return;
}

void Castle::calculate(bool /*isDamage*/) {}

void Castle::EnableCastle(bool /*isdie*/) {}

void Castle::OnChangeCastle() {}

void Castle::GetDamage() {}

bool Castle::IsOnScreen() const {
    return false;
}

IDamageable* Castle::SortListToClosestAngle(Transform& /*Reference*/) {
    return nullptr;
}
