#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace platform {

AnimatorSystem& AnimatorSystem::Get() {
    Engine& e = Engine::Get();
    if (auto* s = e.GetSystem<AnimatorSystem>()) return *s;
    return e.AddSystem<AnimatorSystem>();
}

AnimatorSystem* AnimatorSystem::TryGet() {
    Engine* e = Engine::TryGet();
    return e ? e->GetSystem<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::Register(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.emplace_back(a);
}

void AnimatorSystem::Unregister(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // An event handler may disable an animator mid-frame; blank its slot until the loop ends.
    if (iterating_)
        it->Reset();
    else
        animators_.erase(it);
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return bool(a); }));
}

void AnimatorSystem::OnAnimate(float deltaTime) {
    iterating_ = true;
    // Animators enabled during the loop wait for the next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].get()) a->Advance(deltaTime);
    iterating_ = false;
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace platform
