#pragma once
#include <memory>

#include "content/palette/Palette.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
class Mesh;
}  // namespace platform

// A thin flat ring on the ground marking a range. Its line keeps the same width in
// the world whatever the radius: a new radius moves the ring's vertices in place
// (no new mesh, no heap work), rather than scaling the line along with it.
class RangeRing : public platform::Component {
public:
    static constexpr int kSegments = 56;

    void SetRadius(float radius);
    float radius() const { return radius_; }
    void SetWidth(float width);
    float width() const { return width_; }
    const std::shared_ptr<platform::Mesh>& mesh() const { return mesh_; }

    static void Fill(platform::GameObject& root, float radius, float width = 0.14f,
                     const platform::Color& color = Palette::Ring);
    static platform::GameObject* Build(float radius, float width = 0.14f,
                                       const platform::Color& color = Palette::Ring,
                                       platform::Transform* parent = nullptr);

private:
    void Rebuild();
    std::shared_ptr<platform::Mesh> mesh_;
    float radius_ = 1, width_ = 0.14f;
};
