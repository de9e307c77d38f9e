#include "fighters/Enemy.h"

#include "fighters/Hero.h"
#include "platform/core/GameObject.h"

using namespace platform;

void Enemy::Awake() {}

void Enemy::Start() {
    Actor::Start();
}

void Enemy::Update() {
    Actor::Update();
}

void Enemy::OnTriggerEnter(Collider& other) {
    Actor::OnTriggerEnter(other);
}

void Enemy::Collect(Collider& other, Block& block) {
    Actor::Collect(other, block);
}

void Enemy::Die() {}

void Enemy::GoBackToCollect() {}

Routine Enemy::CollectectBackDroped(Vector3 /*target*/) {
    co_return;
}

Routine Enemy::LookForAttack() {
    co_return;
}

void Enemy::SetCostume() {}

void Enemy::SetHat() {}
