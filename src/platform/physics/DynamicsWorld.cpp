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

void DynamicsWorld::IndexAddedSince(int before) {
    for (int i = before; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setUserIndex3(i);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int i = body->getUserIndex3();
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (i >= 0 && i <= last && m_nonStaticRigidBodies[i] == body) {
        m_nonStaticRigidBodies.swap(i, last);
        m_nonStaticRigidBodies.pop_back();
        if (i < last) m_nonStaticRigidBodies[i]->setUserIndex3(i);
    } else {
        m_nonStaticRigidBodies.remove(body);  // not where it said: Bullet's own search
    }
    body->setUserIndex3(-1);
    btCollisionWorld::removeCollisionObject(body);
}

}  // namespace platform::detail
