#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform {
class MeshRenderer;
}

// A range ring on the ground whose line keeps its world width at any radius.
class CircleShape : public platform::Component {
public:
    platform::Color Color{1, 1, 1, 1};
    float Radius = 1;
    float OutlineSize = 0.1f;
    // The ring mesh whose line width is rebuilt from OutlineSize / radius.
    platform::Ref<platform::MeshRenderer> spriteShapeController;
    platform::Ref<platform::MeshRenderer> spriteShapeRenderer;

    void SetLocalScale(float radius);
    void SetLocalScale(float radius, float duration, platform::Ease easeType);

protected:
    void Start() override;

private:
    platform::Tween radiusTween_;
};
