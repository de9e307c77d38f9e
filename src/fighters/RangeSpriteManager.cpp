/*
 * Moves to the target each frame and stays put once it is gone.
 */
#include "fighters/RangeSpriteManager.h"

#include "platform/core/GameObject.h"

using namespace platform;

void RangeSpriteManager::Update() {
    if (GameObject* t = Target.get()) transform().SetPosition(t->transform().position() + math::Up * Lift);
}
