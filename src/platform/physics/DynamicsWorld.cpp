/*
 * Keeps each moving body's place in Bullet's list on the body itself, so taking one out needs no
 * search. Both add overloads let Bullet append first, then number what was appended; removal moves
 * the last body into the gap and renumbers it. The solver and dispatcher only reserve room.
 */
#include "platform/physics/DynamicsWorld.h"

namespace platform::detail {

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    IndexAddedSince(before);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    IndexAddedSince(before);
}

void DynamicsWorld::updateAabbs() {
    if (!movingBoundsOnly) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        // Triggers and controllers stay active for good, so the static-or-kinematic test is what
        // leaves them out here.
        if (o->isActive() && !o->isStaticOrKinematicObject()) updateSingleAabb(o);
    }
}

void DynamicsWorld::IndexAddedSince(int before) {
    // Bullet does not list static bodies, so for one of those the loop runs zero times and its
    // index stays as it was.
    for (int i = before; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setUserIndex3(i);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int i = body->getUserIndex3();
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (i >= 0 && i <= last && m_nonStaticRigidBodies[i] == body) {
        m_nonStaticRigidBodies.swap(i, last);
        m_nonStaticRigidBodies.pop_back();
        // With five bodies, removing index 1 moves body 4 there and renumbers it 1. When the
        // removed body was itself last, slot i is gone and must not be read.
        if (i < last) m_nonStaticRigidBodies[i]->setUserIndex3(i);
    } else {
        m_nonStaticRigidBodies.remove(body);  // not where it said: Bullet's own search
    }
    body->setUserIndex3(-1);
    // Called on the base class by name: the dynamics world's own override would send a rigid body
    // back to removeRigidBody.
    btCollisionWorld::removeCollisionObject(body);
}

Solver::Solver() {
    // Bodies awake at once and contact points per step, with room over the busiest
    // battles measured (about 100 bodies and 1500 points).
    constexpr int kBodies = 512, kContacts = 2048;
    m_tmpSolverBodyPool.reserve(kBodies);
    m_tmpSolverContactConstraintPool.reserve(kContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(kContacts);
    // 2048 / 4 = 512 entries; a reserve is no limit, and the array still grows past it.
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(kContacts / 4);
    m_tmpSolverNonContactConstraintPool.reserve(64);
    m_orderTmpConstraintPool.reserve(kContacts);
    m_orderFrictionConstraintPool.reserve(kContacts);
    m_orderNonContactConstraintPool.reserve(64);
    m_tmpConstraintSizesPool.reserve(64);
}

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    m_manifoldsPtr.reserve(2048);
}

}  // namespace platform::detail

