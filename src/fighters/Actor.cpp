#include "fighters/Actor.h"

#include "battle/Block.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "siege/Castle.h"

using namespace platform;

Actor::LeaderboardUIElements::LeaderboardUIElements(ui::Text* nameTmp, ui::Text* levelTmp)
    : NameTmp(nameTmp), LevelTmp(levelTmp) {
    if (levelTmp) levelTmp->SetText("1");
}

Actor::Actor() = default;

Transform& Actor::transform() const {
    return Component::transform();
}

void Actor::Start() {}

void Actor::Update() {}

void Actor::LateUpdate() {}

void Actor::OnEnable() {}

void Actor::OnDisable() {}

void Actor::OnTriggerEnter(Collider& /*other*/) {}

void Actor::Collect(Collider& /*other*/, Block& /*block*/) {}

void Actor::CollectableEffect(Collectabletype /*collectabletype*/) {}

void Actor::Die() {}

Block* Actor::DropCubes(bool /*returnblockRandom*/) {
    return nullptr;
}

void Actor::GetDamage(bool /*notDrop*/, bool /*isEffectEnable*/) {}

void Actor::HitByBlock(Collider& /*other*/) {}

Routine Actor::DoubleMultiplier(Vector3 /*p*/) {
    co_return;
}

Routine Actor::CheckMagnet() {
    co_return;
}

Routine Actor::CheckShieldUps() {
    co_return;
}

Routine Actor::CheckSpeedUps() {
    co_return;
}

void Actor::ReassignEnemy() {}

float Actor::GetBiggestCastle() const {
    return 0;
}

Routine Actor::IlookForNeutralized() {
    co_return;
}

Routine Actor::IlookForEnemy() {
    co_return;
}

Routine Actor::ILookForAttack() {
    co_return;
}

void Actor::WearCostume(int /*costumeId*/) {}

void Actor::WearHat(int /*hatId*/) {}
