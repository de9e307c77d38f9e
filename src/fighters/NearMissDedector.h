#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

// A trigger around the hero that reports arrows leaving it; the battle interface
// subscribes to OnNearMiss and shows its near-miss pop-up there (PopNearMiss).
class NearMissDedector : public platform::Component {
public:
    // World position of the arrow as it left the trigger.
    platform::Event<platform::Vector3> OnNearMiss;

    void OnTriggerExit(platform::Collider& other) override;
};
