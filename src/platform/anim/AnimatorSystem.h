#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class Animator;

// Advances every enabled animator once a frame, after the routines, with game time.
class AnimatorSystem final : public EngineSystem {
public:
    // The engine's animator system; added when missing.
    static AnimatorSystem& Get();
    static AnimatorSystem* TryGet();

    SystemPhase phase() const override { return SystemPhase::Animation; }
    void OnAnimate(float deltaTime) override;
    void Register(Animator* a);
    void Unregister(Animator* a);
    // Room for n animators running at once, taken at load so enabling them later grows nothing.
    void Reserve(size_t n) { animators_.reserve(n); }
    size_t count() const;

private:
    std::vector<Ref<Animator>> animators_;  // weak: empty slots are dropped after the loop
    bool iterating_ = false;
};

}  // namespace platform
