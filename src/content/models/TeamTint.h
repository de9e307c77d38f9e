#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class MeshRenderer;
}

// The parts of a model that wear its owner's colour (a ballista's cloth and
// ground marker): one call recolours them all, each keeping its own alpha.
class TeamTint : public platform::Component {
public:
    void Add(platform::MeshRenderer* renderer, int slot);
    void SetColor(const platform::Color& c);
    platform::Color color() const { return color_; }

private:
    struct Entry {
        platform::Ref<platform::MeshRenderer> renderer;
        int slot;
    };
    std::vector<Entry> entries_;
    platform::Color color_{1, 1, 1, 1};
};
