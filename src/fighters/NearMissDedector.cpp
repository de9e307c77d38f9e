/*
 * Reports a near miss at the leaving collider's position if it or one of its parents carries a
 * Projectile.
 */
#include "fighters/NearMissDedector.h"

#include "fighters/Projectile.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

using namespace platform;

void NearMissDedector::OnTriggerExit(Collider& other) {
    GameObject& g = other.gameObject();
    if (!g.GetComponent<Projectile>() && !g.GetComponentInParent<Projectile>()) return;
    OnNearMiss.Invoke(other.transform().position());
}
