#pragma once
#include <memory>

#include "platform/ui/Graphic.h"

namespace platform {
class Texture;
}

namespace platform::ui {

// A texture drawn over its rectangle (a camera's render texture, a made image).
// Without a texture, or headless, it draws nothing but still takes hits.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // Part of the texture shown, in texture coordinates (0, 0 bottom left).
    Vector2 uvMin{0, 0}, uvMax{1, 1};

    void Draw() const override;
};

}  // namespace platform::ui
