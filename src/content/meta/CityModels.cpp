/*
 * Builds the city's meshes out of boxes, cylinders, cones and spheres: BuildBuilding turns a data
 * entry into a small tree of nodes, and BuildGround and BuildDust make the island and the puff
 * around it. BuildBuilding picks a branch by the kind string and feeds a Builder, where Piece
 * opens a holder node and Shape hangs meshes on the latest holder. The order of the Piece calls in
 * a branch is therefore the order in which the building goes up. The kind list and the branches
 * are separate, so a new kind has to be added to both.
 */
#include "content/meta/CityModels.h"

#include <string>

#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/WorldModels.h"
#include "content/palette/Palette.h"
#include "map/CityPieceAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace {

using MaterialPtr = ModelKit::MaterialPtr;

// Puts City_ before the name, which keeps these materials apart from others that go through
// ModelMaterials::Shared, such as the Map_ ones of the level map. Keep one colour to a name: both
// users of "Red" below pass Palette::Red.
MaterialPtr M(const char* name, const Color& c) {
    return ModelMaterials::Shared(std::string("City_") + name, c);
}

// A piece: a holder at local zero (what the construction animation moves) and its shapes.
struct Builder {
    GameObject* root;
    bool animated;
    // Pieces opened so far. It sets the delay and the drop height of the next one.
    int pieces = 0;
    // The node that Shape hangs meshes on; null until the first Piece call.
    Transform* holder = nullptr;

    // Opens a new holder under the root and makes it the target of the Shape calls that follow,
    // until the next Piece call replaces it.
    Transform* Piece(const char* name) {
        GameObject* g = ModelKit::Node(name, &root->transform());
        if (animated) {
            auto* a = g->AddComponent<CityPieceAnimation>();
            a->kind = CityPieceAnimation::Kind::Drop;
            // Slow enough to read as building, piece after piece.
            a->delay = 0.3f * static_cast<float>(pieces);
            // Longer than the 0.3 between two delays, so neighbouring drops overlap: piece 0 runs
            // from 0 to 0.7, piece 1 from 0.3 to 1.0.
            a->duration = 0.7f;
            // Later pieces get a greater height: 6, 7.5 and 9 for the first three.
            a->height = 6 + 1.5f * static_cast<float>(pieces);
        }
        // Counted after use, so the first piece gets delay 0 and height 6.
        ++pieces;
        holder = &g->transform();
        return holder;
    }
    // Needs a Piece call first, since the holder is the parent. Holders sit at the root's origin,
    // so the positions in different pieces of a building share one space with the ground at y 0.
    void Shape(std::shared_ptr<Mesh> mesh, const MaterialPtr& mat, Vector3 pos, Vector3 euler = {0, 0, 0},
               Vector3 scale = {1, 1, 1}) {
        ModelKit::Part("Shape", holder, std::move(mesh), {mat}, pos, euler, scale);
    }
    // Four walls' worth of box with a pitched roof on top.
    void House(float w, float d, float h, const MaterialPtr& wall, const MaterialPtr& roof) {
        Piece("Walls");
        // Meshes are placed by their middle, so half the height puts the foot of the walls at 0.
        Shape(Mesh::Box({w, h, d}), wall, {0, h * 0.5f, 0});
        // The door stands 0.02 out from the front wall so the two faces do not coincide: with d
        // 1.3 the wall ends at z -0.65 and the door's front lies at -0.695.
        Shape(Mesh::Box({0.35f, 0.55f, 0.05f}), M("Door", Palette::WoodDark), {0, 0.28f, -d * 0.5f - 0.02f});
        Piece("Roof");
        // With h 1.1 the roof is 0.88 tall and centred at 1.54, so its base meets the wall tops at
        // 1.1. The holder stays on the roof afterwards, so a caller adding more opens a piece of
        // its own, as the chimney and the hay do.
        Shape(Mesh::Cone(w * 0.78f, h * 0.8f, 4), roof, {0, h + h * 0.4f, 0}, {0, 45, 0}, {1, 1, d / w});
    }
};

// Each entry has its branch in BuildBuilding. An entry without one would pass KnownKind and come
// out as the plain hut; a branch missing from this list would fail the check though it can be
// built.
const std::vector<std::string_view> kKinds = {"hall",     "house",      "well",  "trees",    "market",
                                              "windmill", "barn",       "tower", "fountain", "wall",
                                              "temple",   "lighthouse", "keep"};

}  // namespace

const std::vector<std::string_view>& CityModels::Kinds() {
    return kKinds;
}

// An exact, case-sensitive match, so an empty kind is unknown. The data loaders take this function
// as their test of a building's kind.
bool CityModels::KnownKind(std::string_view kind) {
    for (auto k : kKinds)
        if (k == kind) return true;
    return false;
}

// The paving stones are 1.0 deep and 1.1 apart, which leaves gaps of 0.1 from z -5.5 to the middle
// of the square at 0. They are 0.06 thick and centred at 0.03, so they rest on y 0.
GameObject* CityModels::BuildGround(Transform* parent) {
    GameObject* g = WorldModels::BuildIsland(WorldModels::BlobOutline(9.5f, 8.5f, 20, 7), 2.2f, parent);
    g->SetName("CityGround");
    // A path of flat stones across the square.
    for (int i = 0; i < 6; ++i)
        ModelKit::Part("Paving", &g->transform(), Mesh::Box({1.6f, 0.06f, 1.0f}),
                       {M("Paving", Palette::Stone)}, {0, 0.03f, -5.5f + 1.1f * static_cast<float>(i)});
    return g;
}

// Position, turn and scale go on the root alone, so the branches work in plain local units with
// the front towards negative z. Without `animated` no piece gets an animation and the building
// stands finished at once.
GameObject* CityModels::BuildBuilding(const CityData::Building& b, Transform* parent, bool animated) {
    // A building without a name is called after its kind.
    GameObject* root = ModelKit::Node(b.name.empty() ? b.kind : b.name, parent, {b.x, 0, b.z},
                                      {0, b.rotation, 0}, Vector3(b.scale));
    // The piece count starts from 0 for each building, so its delays do not depend on the
    // buildings made before it.
    Builder k{root, animated};
    const auto wall = M("Wall", Palette::Stone);
    const auto wallDark = M("WallDark", Palette::StoneDark);
    const auto roof = M("Roof", Palette::Roof);
    const auto wood = M("Wood", Palette::Wood);
    const auto woodDark = M("WoodDark", Palette::WoodDark);
    const auto rock = M("Rock", Palette::Rock);
    const auto leaf = M("Leaf", Palette::Foliage);
    const auto leafLight = M("LeafLight", Palette::FoliageLight);
    const auto water = M("Water", Palette::Shallows);
    const auto blue = M("Blue", Palette::Hero);
    const auto gold = M("Gold", Palette::Gold);
    const auto white = M("White", Palette::Cream);
    const std::string& kind = b.kind;
    if (kind == "hall") {
        // Heights are stacked by hand, so a change low down has to be carried upwards: base 0 to
        // 0.4, walls to 2.2, roof to 3.5, and the flagpole starts at 3.4, sunk 0.1 into the tip.
        k.Piece("Base");
        k.Shape(Mesh::Box({3.2f, 0.4f, 2.4f}), wallDark, {0, 0.2f, 0});
        k.Piece("Walls");
        k.Shape(Mesh::Box({2.8f, 1.8f, 2.0f}), wall, {0, 1.3f, 0});
        // Three columns at x -0.8, 0 and 0.8, centred 0.1 in front of the wall face at z -1.0.
        for (int i = -1; i <= 1; ++i)
            k.Shape(Mesh::Cylinder(0.14f, 1.8f, 8), white, {0.8f * static_cast<float>(i), 1.3f, -1.1f});
        k.Piece("Roof");
        k.Shape(Mesh::Cone(2.1f, 1.3f, 4), roof, {0, 2.85f, 0}, {0, 45, 0}, {1, 1, 0.75f});
        k.Piece("Flag");
        k.Shape(Mesh::Cylinder(0.05f, 1.2f, 6), woodDark, {0, 4.0f, 0});
        k.Shape(Mesh::Box({0.6f, 0.35f, 0.04f}), blue, {0.32f, 4.4f, 0});
    } else if (kind == "house") {
        k.House(1.6f, 1.3f, 1.1f, wall, roof);
        k.Piece("Chimney");
        k.Shape(Mesh::Box({0.25f, 0.6f, 0.25f}), rock, {0.45f, 1.9f, 0.2f});
    } else if (kind == "well") {
        k.Piece("Ring");
        k.Shape(Mesh::Cylinder(0.7f, 0.6f, 10), rock, {0, 0.3f, 0});
        // The water's top is at 0.605, just above the stone at 0.6; any lower and the stone
        // cylinder would hide it. The fountain's basin does the same with 0.405 over 0.4.
        k.Shape(Mesh::Cylinder(0.55f, 0.05f, 10), water, {0, 0.58f, 0});
        k.Piece("Posts");
        k.Shape(Mesh::Box({0.12f, 1.2f, 0.12f}), wood, {-0.6f, 1.0f, 0});
        k.Shape(Mesh::Box({0.12f, 1.2f, 0.12f}), wood, {0.6f, 1.0f, 0});
        k.Piece("Roof");
        k.Shape(Mesh::Cone(0.95f, 0.6f, 4), roof, {0, 1.85f, 0}, {0, 45, 0});
    } else if (kind == "trees") {
        for (int i = 0; i < 3; ++i) {
            k.Piece("Tree");
            // The trees stand at x -0.9, 0 and 0.9, and the middle one is set back to z 0.8 and
            // takes the lighter leaf.
            const float x = -0.9f + 0.9f * static_cast<float>(i), z = (i % 2) * 0.8f;
            k.Shape(Mesh::Cylinder(0.12f, 0.8f, 6), woodDark, {x, 0.4f, z});
            k.Shape(Mesh::Cone(0.6f, 1.4f, 7), i % 2 ? leafLight : leaf, {x, 1.4f, z});
        }
    } else if (kind == "market") {
        k.Piece("Stalls");
        for (int i = 0; i < 3; ++i)
            k.Shape(Mesh::Box({0.8f, 0.7f, 0.6f}), wood, {-1.0f + static_cast<float>(i), 0.35f, 0});
        k.Piece("Awnings");
        // The order has to match the material names chosen in the loop below, as the name and the
        // colour are picked separately by the same index.
        const Color stripes[3] = {Palette::Red, Palette::Yellow, Palette::Green};
        for (int i = 0; i < 3; ++i)
            k.Shape(Mesh::Box({0.9f, 0.08f, 0.8f}),
                    M(i == 0   ? "Red"
                      : i == 1 ? "Yellow"
                               : "Green",
                      stripes[i]),
                    {-1.0f + static_cast<float>(i), 1.25f, -0.1f}, {12, 0, 0});
        k.Piece("Crates");
        k.Shape(Mesh::Box({0.4f, 0.4f, 0.4f}), woodDark, {1.6f, 0.2f, 0.3f});
        k.Shape(Mesh::Sphere(0.22f, 8, 6), M("Orange", Palette::Orange), {1.6f, 0.55f, 0.3f});
    } else if (kind == "windmill") {
        k.Piece("Tower");
        k.Shape(Mesh::Cylinder(0.8f, 2.6f, 8), wall, {0, 1.3f, 0});
        k.Piece("Cap");
        k.Shape(Mesh::Cone(0.95f, 0.9f, 8), roof, {0, 3.05f, 0});
        k.Piece("Sails");
        for (int i = 0; i < 4; ++i)
            k.Shape(Mesh::Box({0.25f, 1.9f, 0.05f}), white, {0, 2.6f, -0.9f},
                    {0, 0, 45.0f + 90.0f * static_cast<float>(i)});
    } else if (kind == "barn") {
        k.House(2.2f, 1.6f, 1.4f, M("Barn", Palette::Red), woodDark);
        k.Piece("Hay");
        // The quarter turn about x lays the roll on its side. Its radius of 0.4 at y 0.4 rests it
        // on the ground, and at x 1.5 it just touches the wall at 1.1.
        k.Shape(Mesh::Cylinder(0.4f, 0.6f, 10), gold, {1.5f, 0.4f, 0}, {90, 0, 0});
    } else if (kind == "tower") {
        k.Piece("Base");
        k.Shape(Mesh::Cylinder(0.75f, 1.6f, 8), rock, {0, 0.8f, 0});
        k.Piece("Upper");
        k.Shape(Mesh::Cylinder(0.65f, 1.4f, 8), wall, {0, 2.3f, 0});
        k.Piece("Top");
        for (int i = 0; i < 6; ++i) {
            // 1.047 radians is about a sixth of a turn, so the six blocks are spread evenly round
            // the rim.
            const float a = static_cast<float>(i) * 1.047f;
            k.Shape(Mesh::Box({0.25f, 0.35f, 0.25f}), wall, {0.6f * std::cos(a), 3.15f, 0.6f * std::sin(a)});
        }
        k.Shape(Mesh::Cone(0.7f, 1.0f, 8), blue, {0, 3.7f, 0});
    } else if (kind == "fountain") {
        k.Piece("Basin");
        k.Shape(Mesh::Cylinder(1.1f, 0.4f, 14), wall, {0, 0.2f, 0});
        k.Shape(Mesh::Cylinder(0.95f, 0.05f, 14), water, {0, 0.38f, 0});
        k.Piece("Column");
        k.Shape(Mesh::Cylinder(0.18f, 1.0f, 8), wall, {0, 0.9f, 0});
        k.Piece("Bowl");
        k.Shape(Mesh::Cylinder(0.5f, 0.2f, 12), wall, {0, 1.45f, 0});
        k.Shape(Mesh::Sphere(0.25f, 8, 6), water, {0, 1.7f, 0});
    } else if (kind == "wall") {
        for (int i = 0; i < 3; ++i) {
            k.Piece("Segment");
            // Segments are 2.4 long and 2.5 apart, so a gap of 0.1 shows between them.
            k.Shape(Mesh::Box({2.4f, 1.0f, 0.5f}), rock, {-2.5f + 2.5f * static_cast<float>(i), 0.5f, 0});
            // Blocks at -0.8, 0 and 0.8 from the segment's middle: the first segment, at -2.5, has
            // them at -3.3, -2.5 and -1.7. They sink 0.005 into its top.
            for (int c = 0; c < 3; ++c)
                k.Shape(Mesh::Box({0.4f, 0.35f, 0.5f}), rock,
                        {-3.3f + 2.5f * static_cast<float>(i) + 0.8f * static_cast<float>(c), 1.17f, 0});
        }
    } else if (kind == "temple") {
        k.Piece("Steps");
        k.Shape(Mesh::Box({2.6f, 0.3f, 2.0f}), white, {0, 0.15f, 0});
        k.Piece("Columns");
        // Four columns by two rows, standing on the steps at 0.3 and ending at 1.9, a little
        // inside the roof slab that starts at 1.875.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j)
                k.Shape(Mesh::Cylinder(0.15f, 1.6f, 8), white,
                        {-0.9f + 0.6f * static_cast<float>(i), 1.1f, -0.6f + 1.2f * static_cast<float>(j)});
        k.Piece("Roof");
        k.Shape(Mesh::Box({2.6f, 0.25f, 1.9f}), white, {0, 2.0f, 0});
        k.Shape(Mesh::Cone(1.7f, 0.7f, 4), gold, {0, 2.45f, 0}, {0, 45, 0}, {1, 1, 0.7f});
    } else if (kind == "lighthouse") {
        k.Piece("Base");
        k.Shape(Mesh::Cylinder(0.7f, 1.4f, 10), white, {0, 0.7f, 0});
        k.Piece("Band");
        k.Shape(Mesh::Cylinder(0.6f, 1.4f, 10), M("Red", Palette::Red), {0, 2.1f, 0});
        k.Piece("Light");
        k.Shape(Mesh::Cylinder(0.45f, 0.6f, 10), gold, {0, 3.1f, 0});
        k.Shape(Mesh::Cone(0.6f, 0.6f, 10), M("Red", Palette::Red), {0, 3.7f, 0});
    } else if (kind == "keep") {
        k.Piece("Base");
        k.Shape(Mesh::Box({2.6f, 1.6f, 2.6f}), rock, {0, 0.8f, 0});
        k.Piece("Towers");
        for (int i = 0; i < 4; ++i) {
            // The low bit of i picks the side in x and the high bit the side in z, so 0 to 3 visit
            // the four corners once each.
            const float x = i % 2 ? 1.3f : -1.3f, z = i / 2 ? 1.3f : -1.3f;
            k.Shape(Mesh::Cylinder(0.5f, 2.6f, 8), wall, {x, 1.3f, z});
            k.Shape(Mesh::Cone(0.6f, 0.9f, 8), blue, {x, 3.05f, z});
        }
        k.Piece("Hall");
        k.Shape(Mesh::Box({1.8f, 1.4f, 1.8f}), wall, {0, 2.3f, 0});
        k.Piece("Spire");
        k.Shape(Mesh::Cone(1.2f, 1.4f, 4), roof, {0, 3.7f, 0}, {0, 45, 0});
        k.Shape(Mesh::Box({0.5f, 0.3f, 0.04f}), gold, {0.27f, 4.9f, 0});
        k.Shape(Mesh::Cylinder(0.04f, 0.8f, 6), woodDark, {0, 4.8f, 0});
    } else {
        // A kind with no branch above still gets a building, so the root never comes back empty.
        k.House(1.2f, 1.2f, 0.9f, wall, roof);
    }
    return root;
}

// Takes the building's place but not its turn or scale, so the puff has one size for small and
// large buildings. A single animation on the root serves the seven puffs together.
GameObject* CityModels::BuildDust(const CityData::Building& b, Transform* parent) {
    GameObject* root = ModelKit::Node("Dust_" + b.kind, parent, {b.x, 0, b.z});
    auto* a = root->AddComponent<CityPieceAnimation>();
    a->kind = CityPieceAnimation::Kind::Pop;
    a->duration = 0.7f;
    const auto dust = M("Dust", Palette::Shade(Palette::Sand, 0.4f));
    for (int i = 0; i < 7; ++i) {
        // 0.8976 radians is about a seventh of a turn; the heights repeat 0.8, 1.2 and 1.6 round
        // the circle so that it looks uneven.
        const float ang = static_cast<float>(i) * 0.8976f;
        ModelKit::Part("Puff", &root->transform(), Mesh::Sphere(1.1f, 8, 6), {dust},
                       {2.0f * std::cos(ang), 0.8f + 0.4f * static_cast<float>(i % 3), 2.0f * std::sin(ang)});
    }
    // At zero scale the puffs cannot be seen until something raises the root's scale.
    root->transform().SetLocalScale(Vector3(0));
    return root;
}
