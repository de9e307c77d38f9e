#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace platform {
class Camera;
class GameObject;
class RenderTexture;
}  // namespace platform
struct ShopCatalogue;

// The shop's 3D models: what each item looks like in the preview and on its icon.
class ShopModels {
public:
    // Far below the menu world, beyond any camera's reach but the shop's own.
    static constexpr float kPreviewDepth = -3000;
    static constexpr float kIconDepth = -3600;
    // The layers only the shop's cameras draw.
    static constexpr int kPreviewLayer = 30;
    static constexpr int kIconLayer = 31;
    static constexpr int kIconSize = 160;  // pixels

    // The preview model of item `id` of a category showing `model` ("hat", "costume", "brick"),
    // registered once per kind and id; on `layer`.
    static platform::Prefab Preview(const std::string& model, int id, int layer = kPreviewLayer);
    // Shown when a category's selection matches no item.
    static platform::Prefab QuestionMark();

    // Gives the items of category `only` (every category when -1) their preview model and an
    // icon texture, and has the scene's studio (made when null) film each model once into its
    // icon. Items already dressed are left alone. Returns the studio.
    static platform::GameObject* Dress(ShopCatalogue& catalogue, platform::GameObject* studio, int only = -1);
};

// Films the icon models once (a camera per icon for a few frames), then puts them away.
class IconStudio : public platform::Component {
public:
    struct Shot {
        platform::Ref<platform::Camera> camera;
        platform::Ref<platform::GameObject> model;
    };
    std::vector<Shot> shots;
    int framesLeft = 3;

protected:
    void Update() override;
};
