#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class MeshRenderer;
}  // namespace platform

// The look of a built fighter or archer: team colour, costume and hat, changed
// without rebuilding. The body renderer is the one the game tints: slot 0 takes
// the team colour, slot 1 the costume. The sleeves and the default cap follow slot
// 0 and the trousers slot 1, also when game code swaps the body's materials itself.
class FighterLook : public platform::Component {
public:
    using Color = platform::Color;
    using MeshRenderer = platform::MeshRenderer;

    void SetTeamColor(const Color& c);
    Color teamColor() const;
    // Costume "Mats/skin_" + index; out-of-range indices are clamped (0: plain clothes).
    void SetCostume(int index);
    int costume() const { return costume_; }
    // Hat 0 is the default cap in the team colour; 1..14 the shop's hats; clamped.
    void SetHat(int index);
    int hat() const { return hat_; }

    MeshRenderer* body() const { return body_.get(); }
    MeshRenderer* defaultHat() const { return defaultHat_.get(); }
    platform::GameObject* hatRig() const { return hatRig_.get(); }

    // A further renderer whose slot 0 wears the team colour (an archer's quiver).
    void AddTeamPart(MeshRenderer* r);

    // Wiring, done by the builder.
    void Bind(MeshRenderer* body, const std::vector<MeshRenderer*>& teamParts,
              const std::vector<MeshRenderer*>& costumeParts, MeshRenderer* defaultHat,
              platform::GameObject* hatRig);

protected:
    void LateUpdate() override;

private:
    void Mirror();

    platform::Ref<MeshRenderer> body_;
    std::vector<platform::Ref<MeshRenderer>> teamParts_, costumeParts_;
    platform::Ref<MeshRenderer> defaultHat_;
    platform::Ref<platform::GameObject> hatRig_;
    int costume_ = 0, hat_ = 0;
};
