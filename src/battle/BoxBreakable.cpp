/*
 * Breaks a prop into its direct children once it is hit hard or moves fast. Start prepares a spare
 * body for each child that has none; Dismember detaches the children, hands those bodies out and
 * destroys the emptied prop.
 */
#include "battle/BoxBreakable.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

BoxBreakable::~BoxBreakable() = default;

void BoxBreakable::Start() {
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& part = transform().GetChild(i)->gameObject();
        if (part.GetComponent<Rigidbody>()) continue;
        spareBodies_.push_back(std::make_unique<Rigidbody>());
        // Room for one more component, so adopting the body later need not grow the list.
        part.ReserveComponents(part.components().size() + 1);
    }
}

void BoxBreakable::Dismember() {
    // The prop can still receive calls after its destruction is requested; a second trigger ends
    // here.
    if (gameObject().IsDestroyRequested()) return;
    // Detaching takes each part off the child list: always the first one left, in order.
    while (transform().childCount() > 0) {
        Transform* part = transform().GetChild(0);
        part->SetParent(nullptr, true);
        GameObject& g = part->gameObject();
        if (g.GetComponent<Rigidbody>()) continue;
        // Children added after Start have no spare waiting, so theirs is made on the spot.
        if (spareBodies_.empty()) {
            g.AddComponent<Rigidbody>();
        } else {
            g.AdoptComponent(std::move(spareBodies_.back()));
            spareBodies_.pop_back();
        }
    }
    Destroy(&gameObject());
}

void BoxBreakable::OnCollisionEnter(const Collision& collision) {
    // A hard hit breaks it four times in ten.
    if (math::Magnitude(collision.impulse) > ImpulseThreshold && Random::Get().Range(0, 9) > 5) Dismember();
}

void BoxBreakable::Update() {
    if (!rb) rb = GetComponent<Rigidbody>();
    if (Rigidbody* body = rb.get(); body && math::Magnitude(body->velocity()) > SpeedThreshold) Dismember();
}
