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

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    void IndexAddedSince(int before);
};

}  // namespace platform::detail
