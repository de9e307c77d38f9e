/*
 * Builds single bricks and stepped piles of them on a wooden pallet. The Build methods create an
 * object and pass it to the matching Fill method, which can also dress an existing root. A pile
 * takes its slot positions from one layout function and puts a brick in each slot on request. The
 * brick and pallet meshes are made on first use and then shared, so changing one alters each
 * object that draws it.
 */
#include "content/models/BrickModels.h"

#include <algorithm>
#include <string>

#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/ShapeBuilder.h"
#include "content/palette/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace {

// Must match the plank tops in PalletMesh: centre 0.105 plus half of 0.05 is 0.13. The lowest
// bricks rest on this height.
constexpr float kPalletTop = 0.13f;

const std::shared_ptr<Mesh>& PalletMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        ShapeBuilder b;
        const Color plank = Palette::Wood, beam = Palette::WoodDark;
        // Three beams under five planks: reads as a pallet, not a slab, from above.
        for (float x : {-0.7f, 0.0f, 0.7f}) b.Box({x, 0.04f, 0}, {0.18f, 0.08f, 1.7f}, beam);
        for (int i = 0; i < 5; ++i) {
            // Plank centres run from -0.68 to 0.68; a step of 0.34 with planks 0.28 deep leaves
            // gaps of 0.06.
            float z = -0.68f + 0.34f * static_cast<float>(i);
            b.Box({0, 0.105f, z}, {1.75f, 0.05f, 0.28f}, i % 2 ? plank : Palette::Shade(plank, 0.12f));
        }
        return b.Build("Pallet");
    }();
    return mesh;
}

}  // namespace

const std::shared_ptr<Mesh>& BrickModels::BrickMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = Mesh::Box({1, 1, 1});
        m->name = "Brick";
        return m;
    }();
    return mesh;
}

void BrickModels::FillBrick(GameObject& root, int skin) {
    // The mesh is a unit cube, so this scale alone gives the brick its size, replacing the root's
    // own local scale.
    root.transform().SetLocalScale(kBrickScale);
    ModelKit::Draw(root, BrickMesh(), {ModelMaterials::BrickSkin(skin)});
}

GameObject* BrickModels::BuildBrick(int skin, Transform* parent) {
    auto* g = GameObject::Create("Brick", parent);
    FillBrick(*g, skin);
    return g;
}

// Fills from the bottom layer up, row by row, so a smaller count gives the first positions of a
// larger one. For example, 11 slots become 6, 4 and 1. Zero or less gives an empty list, and
// counts above kMaxPileSlots are cut to it.
std::vector<Vector3> BrickModels::PileSlotPositions(int slots) {
    slots = std::clamp(slots, 0, kMaxPileSlots);
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(slots));
    // Layers shrink towards the top: a little pyramid, 3x2, 2x2, 2x1, then single bricks.
    const int layers[][2] = {{3, 2}, {2, 2}, {2, 1}, {1, 1}};
    const float stepX = kBrickScale.x + kGap, stepZ = kBrickScale.z + kGap, stepY = kBrickScale.y + 0.004f;
    for (int layer = 0; static_cast<int>(out.size()) < slots; ++layer) {
        // Layers past the fourth reuse the last entry, one brick each.
        const int* dims = layers[std::min(layer, 3)];
        float y = kPalletTop + stepY * (static_cast<float>(layer) + 0.5f);
        for (int j = 0; j < dims[1] && static_cast<int>(out.size()) < slots; ++j)
            for (int i = 0; i < dims[0] && static_cast<int>(out.size()) < slots; ++i) {
                // Centres the row on the pallet: three bricks sit at -1, 0 and 1 steps, two at
                // -0.5 and 0.5.
                float x = (static_cast<float>(i) - static_cast<float>(dims[0] - 1) * 0.5f) * stepX;
                float z = (static_cast<float>(j) - static_cast<float>(dims[1] - 1) * 0.5f) * stepZ;
                out.push_back({x, y, z});
            }
    }
    return out;
}

void BrickModels::FillPile(GameObject& root, int slots, int skin, bool fill) {
    ModelKit::Part("Pallet", &root.transform(), PalletMesh(), {ModelMaterials::VertexColored()});
    auto positions = PileSlotPositions(slots);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Slot nodes stay unscaled and exist even when fill is false; the brick scale goes on the
        // child.
        auto* slot = ModelKit::Node("Slot" + std::to_string(i), &root.transform(), positions[i]);
        if (fill) BuildBrick(skin, &slot->transform());
    }
}

GameObject* BrickModels::BuildPile(int slots, int skin, bool fill, Transform* parent) {
    auto* g = GameObject::Create("Pile", parent);
    FillPile(*g, slots, skin, fill);
    return g;
}
