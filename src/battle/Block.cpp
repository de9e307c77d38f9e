#include "battle/Block.h"

#include "platform/core/GameObject.h"

using namespace platform;

Transform& Block::transform() const {
    return Component::transform();
}

void Block::Awake() {}

void Block::FixedUpdate() {}

void Block::OnCollisionEnter(const Collision& /*collision*/) {}

void Block::Collect(Vector3 /*TargetMove*/, Color /*color*/, float /*height*/, Actor& /*actor*/) {}

void Block::SetBackToLevelMat() {}
