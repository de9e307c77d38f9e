#pragma once
#include <string>

namespace platform {

// Components on the animated object that hear its animation events.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

}  // namespace platform
