/*
 * Builds the 3D models that stand for shop items and takes a still picture of them for their
 * icons. Dress walks the catalogue, gives an undressed item its preview prefab, and sets a second
 * copy on the icon layer before a camera that renders into the item's own texture. The studio
 * object carries those cameras and models; its IconStudio counts down a few updates, then clears
 * them away while the textures stay with the items. Prefabs are looked up by name first, so asking
 * again for the same model registers nothing new.
 */
#include "content/shop/ShopModels.h"

#include <map>

#include "content/models/BrickModels.h"
#include "content/models/FighterModel.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/palette/Palette.h"
#include "economy/ShopData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {
// A fighter wearing the item, centred on the part that matters.
void FillFighter(GameObject& root, int costume, int hat, float scale, float lift) {
    FighterOptions o;
    o.costume = costume;
    o.hat = hat;
    o.carrier = false;
    o.controller = "";
    // The drop is applied inside the scaled root, so it grows with the scale: a hat's 1.45 at
    // scale 1.45 lowers the figure by about 2.1, a costume's 0.95 at 0.95 by about 0.9.
    auto* pivot = ModelKit::Node("Figure", &root.transform(), {0, -lift, 0});
    FighterModel::Fill(*pivot, o);
    root.transform().SetLocalScale(Vector3(scale));
}

void FillBricks(GameObject& root, int skin) {
    // A short stack, crossed like a pallet, so the skin reads from any side.
    for (int i = 0; i < 3; ++i) {
        auto* b = BrickModels::BuildBrick(skin, &root.transform());
        b->transform().SetLocalPosition({0, -0.3f + 0.2f * static_cast<float>(i), 0});
        b->transform().SetLocalEulerAngles({0, i == 1 ? 90.0f : 0.0f, 0});
    }
    root.transform().SetLocalScale(Vector3(2.2f));
}
}  // namespace

Prefab ShopModels::Preview(const std::string& model, int id, int layer) {
    // The layer is part of the name because it is baked into the prefab: hat 3 is
    // "ShopPreview_hat_3_30" for the preview and "ShopPreview_hat_3_31" for the icon.
    const std::string name = "ShopPreview_" + model + "_" + std::to_string(id) + "_" + std::to_string(layer);
    if (Prefab p = Prefab::Find(name); p.valid()) return p;
    return Prefab::Register(name, [model, id, layer](GameObject& root) {
        if (model == "hat")
            FillFighter(root, 0, ModelMaterials::ClampHat(id), 1.45f, 1.45f);
        else if (model == "costume")
            FillFighter(root, ModelMaterials::ClampCostume(id), 0, 0.95f, 0.95f);
        else
            FillBricks(root, ModelMaterials::ClampBrickSkin(id));
        root.SetLayerRecursively(layer);
    });
}

Prefab ShopModels::QuestionMark() {
    if (Prefab p = Prefab::Find("ShopPreview_QuestionMark"); p.valid()) return p;
    return Prefab::Register("ShopPreview_QuestionMark", [](GameObject& root) {
        auto mat = ModelMaterials::Shared("ShopMystery", Palette::Muted);
        ModelKit::Part("Crate", &root.transform(), Mesh::Box({0.9f, 0.9f, 0.9f}), {mat});
        ModelKit::Part("Dot", &root.transform(), Mesh::Sphere(0.12f),
                       {ModelMaterials::Shared("ShopMysteryMark", Palette::Gold)}, {0, -0.25f, -0.5f});
        ModelKit::Part("Hook", &root.transform(), Mesh::Box({0.14f, 0.34f, 0.1f}),
                       {ModelMaterials::Shared("ShopMysteryMark", Palette::Gold)}, {0, 0.1f, -0.5f});
        root.SetLayerRecursively(kPreviewLayer);
    });
}

GameObject* ShopModels::Dress(ShopCatalogue& catalogue, GameObject* studioObject, int only) {
    if (!studioObject) {
        studioObject = GameObject::Create("ShopIconStudio");
        studioObject->transform().SetPosition({0, kIconDepth, 0});
        studioObject->AddComponent<IconStudio>();
    }
    auto* studio = studioObject->GetComponent<IconStudio>();
    // Numbering goes on from the studio's child count, so models added by a later call do not land
    // on ones still waiting to be filmed.
    int slot = static_cast<int>(studioObject->transform().children().size());
    for (size_t ci = 0; ci < catalogue.categories.size(); ++ci) {
        if (only >= 0 && static_cast<size_t>(only) != ci) continue;
        for (ShopItemData& item : catalogue.categories[ci].CurrentShopItemDataList) {
            // A valid preview marks the item as dressed, which is what makes repeated calls
            // harmless.
            if (item.PreviewModel.valid()) continue;
            item.PreviewModel = Preview(item.Model, item.Id);
            if (item.IconName.empty()) continue;
            // The icon is the preview model filmed once into a texture of its own.
            auto target = std::make_shared<RenderTexture>(kIconSize, kIconSize);
            target->name = item.IconName;
            // The item gets its texture before anything is drawn into it; the camera fills that
            // same shared object over the next frames.
            item.Icon = target;
            const Vector3 spot{static_cast<float>(slot++) * 8.0f, 0, 0};
            GameObject* model =
                Instantiate(Preview(item.Model, item.Id, kIconLayer), &studioObject->transform());
            model->transform().SetLocalPosition(spot);
            model->transform().SetLocalEulerAngles({8, 200, 0});
            auto* eye = GameObject::Create("IconCamera_" + item.IconName, &studioObject->transform());
            eye->transform().SetLocalPosition(spot + Vector3(0, 0, 6));
            eye->transform().SetLocalEulerAngles({0, 180, 0});
            auto* cam = eye->AddComponent<Camera>();
            cam->orthographic = true;
            cam->orthographicSize = 1.05f;
            cam->nearClipPlane = 0.1f;
            cam->farClipPlane = 14;
            cam->clearFlags = CameraClearFlags::SolidColor;
            cam->backgroundColor = Color(0, 0, 0, 0);
            cam->cullingMask = Layers::Mask(kIconLayer);
            cam->depth = -20;
            cam->targetTexture = target;
            studio->shots.push_back({cam, model});
        }
    }
    // The countdown starts afresh even if shots from an earlier call are waiting, so the newest
    // ones get their full time. Enabling is needed because the last clean-up switched the
    // component off.
    if (!studio->shots.empty()) {
        studio->framesLeft = 3;
        studio->SetEnabled(true);
    }
    return studioObject;
}

void IconStudio::Update() {
    // From 3, two updates return here and the third clears up.
    if (--framesLeft > 0) return;
    // Drawn: the textures keep the picture, the cameras and models can go.
    for (auto& s : shots) {
        if (Camera* c = s.camera.get()) c->SetEnabled(false);
        if (GameObject* m = s.model.get()) Destroy(m);
    }
    shots.clear();
    SetEnabled(false);
}
