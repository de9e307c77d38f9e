#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/render/Material.h"

// The battle models' materials, made on first use and shared by name: the brick
// skins "Mats/tas_0".."Mats/tas_11", the costumes "Mats/skin_0".."Mats/skin_10"
// and the plain materials the builders share. A scene change lets go of those
// nothing uses any more (they are made again on demand, identical).
class ModelMaterials {
public:
    using Material = platform::Material;
    using MaterialPtr = std::shared_ptr<Material>;

    static constexpr int kBrickSkinCount = 12;
    static constexpr int kCostumeCount = 11;
    static constexpr int kHatCount = 15;  // 0 is the default hat

    static constexpr const char* kBrickSkinPrefix = "Mats/tas_";
    static constexpr const char* kCostumePrefix = "Mats/skin_";
    // The material of a brick while it is carried: white, so its carrier's colour shows as is.
    static constexpr const char* kCarriedBrick = "Mats/tas_clear";

    // A material by its resource name ("Mats/tas_3", "Mats/skin_7", "Mats/tas_clear"), or one a
    // builder made earlier; null for a name nothing stands for (e.g. "Mats/skin_99").
    static MaterialPtr Get(std::string_view name);
    // Out-of-range numbers are clamped into the table.
    static MaterialPtr BrickSkin(int n);
    static MaterialPtr Costume(int n);
    static MaterialPtr CarriedBrick();
    static int ClampBrickSkin(int n);
    static int ClampCostume(int n);
    static int ClampHat(int n);

    // A shared plain material under `name`, made with `color` the first time.
    static MaterialPtr Shared(std::string_view name, const platform::Color& color,
                              platform::ShaderKind shader = platform::ShaderKind::Lit);
    // White: for meshes coloured per vertex, shared by every copy so they draw together.
    static MaterialPtr VertexColored();
    static MaterialPtr VertexColoredUnlit();
    // A fresh material of one model (a team colour that changes at run time).
    static MaterialPtr Own(std::string name, const platform::Color& color);

    // Drops the materials nothing else holds; returns how many went.
    static size_t ReleaseUnused();
};
