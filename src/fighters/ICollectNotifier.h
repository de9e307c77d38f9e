#pragma once
#include "fighters/InterfaceRef.h"
#include "platform/core/Event.h"

namespace platform {
class Transform;
}
class Actor;

// Anything a fighter walks to and picks up: bricks (Block) and power-ups (Collectable).
class ICollectNotifier {
public:
    virtual ~ICollectNotifier() = default;
    virtual platform::Transform& transform() const = 0;
    // Raised once with the collecting fighter, then cleared by the implementer.
    virtual platform::Event<Actor&>& OnCollect() = 0;
};

using CollectNotifierRef = InterfaceRef<ICollectNotifier>;
