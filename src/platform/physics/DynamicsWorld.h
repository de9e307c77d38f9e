#pragma once
// Internal to the physics module.
#include <btBulletDynamicsCommon.h>

namespace platform::detail {

// Bullet's dynamics world, except that a body is taken out of its list of moving
// bodies by the index it keeps (user index 3) instead of by a search of the list.
// The list changes exactly as Bullet's own removal changes it (the last body moves
// into the freed place).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // With `movingBoundsOnly`, a step refreshes the bounds of awake dynamic bodies only;
    // whoever moves a kinematic, static or standalone object refreshes its bounds then.
    // Bullet's own walk refreshed every awake object (triggers and controllers never
    // sleep), which kept putting them back among the broadphase's moving objects, to be
    // tested against the whole world at every step.
    bool movingBoundsOnly = false;
    void updateAabbs() override;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    void IndexAddedSince(int before);
};

// Bullet's solver and dispatcher with their working arrays sized up front for a busy
// battle (a heap of bricks collapsing), so that reaching a new peak in play does not
// take blocks from the heap.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    Solver();
};

class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
};

}  // namespace platform::detail
