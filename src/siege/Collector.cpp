/*
 * Passes a touched brick to a living fighter, looking for the Block on the touched object first
 * and then on its parents.
 */
#include "siege/Collector.h"

#include "battle/Block.h"
#include "fighters/Actor.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

using namespace platform;

void Collector::OnTriggerEnter(Collider& other) {
    ::Actor* fighter = Actor.get();
    if (!fighter || !fighter->isAlive) return;
    Block* block = other.gameObject().GetComponent<Block>();
    if (!block) block = other.gameObject().GetComponentInParent<Block>();
    if (block) fighter->Collect(other, *block);
}
