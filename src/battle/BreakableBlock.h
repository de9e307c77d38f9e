#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class MeshRenderer;
class Rigidbody;
}  // namespace platform

// The shattered-brick effect. It is pooled: going back to the pool puts every fragment
// back where and how large it was, so the next burst starts whole.
class BreakableBlock : public platform::Component {
public:
    static constexpr float ShatterSeconds = 3;

    std::vector<platform::Ref<platform::MeshRenderer>> renderers;
    std::vector<platform::Ref<platform::Rigidbody>> rbs;  // same order as renderers
    float force = 300;
    float radius = 2;

    void SetColors(platform::Color color);
    void Blow();

    // A copy of `prefab` from the shared pool at `position`, in `color`, burst apart;
    // it goes back to its pool `lifetime` seconds later.
    static BreakableBlock* SpawnShatter(const platform::Prefab& prefab, const platform::Vector3& position,
                                        platform::Color color, float lifetime = ShatterSeconds);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    struct RestPose {
        platform::Vector3 position{0, 0, 0};
        platform::Quaternion rotation{1, 0, 0, 0};
        platform::Vector3 scale{1, 1, 1};
    };
    void ResetFragments();
    std::vector<RestPose> rest_;
    std::vector<platform::Tween> shrink_;
    double despawnAt_ = -1;
};
