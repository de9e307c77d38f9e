#include "fighters/Hero.h"

#include "fighters/Enemy.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

using namespace platform;

Hero* Hero::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<Hero>(true);
}

void Hero::Awake() {
    if (!instance_) instance_ = this;
}

void Hero::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void Hero::Start() {
    Actor::Start();
}

void Hero::Update() {
    Actor::Update();
}

void Hero::OnTriggerEnter(Collider& other) {
    Actor::OnTriggerEnter(other);
}

void Hero::Collect(Collider& other, Block& block) {
    Actor::Collect(other, block);
}

void Hero::Die() {}

void Hero::CheckRevive() {}

void Hero::GetLifeSteal() {}
