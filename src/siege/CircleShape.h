#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform {
class Mesh;
class MeshRenderer;
}  // namespace platform

// A range ring on the ground whose line keeps its world width at any radius: the
// ring scales with its radius while its line is redrawn OutlineSize / radius thick.
class CircleShape : public platform::Component {
public:
    static constexpr int Segments = 48;

    platform::Color Color{1, 1, 1, 1};
    float Radius = 1;
    float OutlineSize = 0.1f;
    // The ring mesh whose line width is rebuilt from OutlineSize / radius (the ring
    // gets a mesh of its own on first use); the renderer that shows it in Color.
    // Both default to the MeshRenderer on this object.
    platform::Ref<platform::MeshRenderer> spriteShapeController;
    platform::Ref<platform::MeshRenderer> spriteShapeRenderer;

    void SetLocalScale(float radius);
    void SetLocalScale(float radius, float duration, platform::Ease easeType);
    // Color, and the renderer's material colour with it.
    void SetColor(const platform::Color& c);

    // The drawn line's thickness in the ring's own units.
    float lineWidth() const { return lineWidth_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void FillReferences();
    void RebuildLine();

    platform::Tween radiusTween_;
    std::shared_ptr<platform::Mesh> mesh_;
    float lineWidth_ = 0.1f;
};
