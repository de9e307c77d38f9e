#pragma once
#include "platform/core/Component.h"

// A trigger around the hero that reports arrows leaving it (PopNearMiss).
class NearMissDedector : public platform::Component {
public:
    void OnTriggerExit(platform::Collider& other) override;
};
