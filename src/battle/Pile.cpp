/*
 * Gathers the blocks inside the pile's sphere as its children; the child list is then the record
 * of what the pile holds. GetBlocks has to run before the other methods can see a block that
 * merely lies nearby.
 */
#include "battle/Pile.h"

#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

int Pile::GetBlocks() {
    SphereCollider* sphere = collider.get();
    if (!sphere) collider = sphere = GetComponent<SphereCollider>();
    if (sphere) {
        const uint32_t mask = BlockLayer ? BlockLayer : Layers::GetMask({BattleLayers::Stones});
        // Only the x scale counts: radius 2 at x scale 1.5 searches 3 units.
        const float radius = sphere->radius() * sphere->transform().lossyScale().x;
        for (Collider* c :
             Physics::OverlapSphere(sphere->worldCenter(), radius, mask, QueryTriggerInteraction::Collide)) {
            Block* b = c->GetComponentInParent<Block>(true);
            // A block found through a second collider is already a child by then and is skipped.
            if (b && b->transform().parent() != &transform()) b->transform().SetParent(&transform(), true);
        }
    }
    return BlockCount();
}

void Pile::GetPositions() {
    positions.clear();
    for (Block* b : Blocks()) positions.push_back(b->transform().position());
}

std::vector<Block*> Pile::Blocks() const {
    std::vector<Block*> out;
    for (Transform* child : transform().children()) {
        GameObject& g = child->gameObject();
        // Children awaiting destruction or marked as pooled don't count; BlockCount must keep the
        // same test to agree with this list.
        if (g.IsDestroyRequested()) continue;
        Block* b = g.GetComponent<Block>();
        if (b && b->state != BlockState::Pooled) out.push_back(b);
    }
    return out;
}

int Pile::BlockCount() const {
    int n = 0;
    for (Transform* child : transform().children()) {
        const GameObject& g = child->gameObject();
        if (g.IsDestroyRequested()) continue;
        const Block* b = g.GetComponent<Block>();
        n += b && b->state != BlockState::Pooled;
    }
    return n;
}
