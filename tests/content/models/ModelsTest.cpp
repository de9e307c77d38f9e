/*
 * Builds the game's models in a TestWorld and checks what other code relies on: object names,
 * child order, clamped indices, shared meshes and materials, and mesh geometry. Most tests call a
 * builder, fetch the look component or a renderer by name, change something through it and read
 * the result back from materials or vertices. The geometry tests walk index triples and use the
 * cross product of two edges for both facing and area. Material tests compare pointers where
 * sharing matters and names or colours where only the look does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/models/BrickModels.h"
#include "content/models/CastleModel.h"
#include "content/models/FighterLook.h"
#include "content/models/FighterModel.h"
#include "content/models/HatModels.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/PowerUpModels.h"
#include "content/models/RangeRing.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/SiegeModels.h"
#include "content/models/WorldModels.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Numbers start at 0: Numbered("Slot", 3) gives Slot0, Slot1 and Slot2, and a count of zero or
// less gives an empty list.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// Null means either that no object has the name or that the object has no MeshRenderer. Callers
// that dereference the result directly depend on the name being present.
MeshRenderer* RendererOf(GameObject& root, const char* name) {
    GameObject* g = ModelKit::FindObject(root, name);
    return g ? g->GetComponent<MeshRenderer>() : nullptr;
}

// The builder is stored as a function, so a model is created when the loop reaches its case and
// not while the table is filled.
struct Case {
    const char* model;
    std::function<GameObject*()> build;
    std::vector<std::string> anchors;
};

}  // namespace

TEST(ModelsTest, EveryBuilderYieldsItsNamedAnchors) {
    test::TestWorld world;
    std::vector<std::string> fighter{
        "Model",     "Body",    "Head",   "ArmL",      "ArmR",          "LegL",      "LegR",
        "Body Mesh", "HatRoot", "Hatrig", "StackRoot", "StackTemplate", "RotateRig", "StableReferenceRig"};
    // Hat 0 is the default cap and not a child of the hat rig, so no anchor called Hat0 is asked
    // for.
    for (auto& h : Numbered("Hat", HatModels::kCount)) {
        if (h != "Hat0") fighter.push_back(h);
    }
    std::vector<std::string> castle = Numbered("Level", 7);
    castle.erase(castle.begin());  // Level1..Level6
    std::vector<std::string> pile = Numbered("Slot", 12);
    pile.push_back("Pallet");
    const std::vector<Case> cases{
        {"pile", [] { return BrickModels::BuildPile(12); }, pile},
        {"fighter", [] { return FighterModel::Build(); }, fighter},
        {"castle", [] { return CastleModel::Build(3); }, castle},
        {"ballista",
         [] { return SiegeModels::BuildBallista(); },
         {"Base", "Head", "BowL", "BowR", "Muzzle", "StackRig", "DropPoint", "LoadMarker"}},
        {"bomb", [] { return SiegeModels::BuildFuseBomb(); }, {"Body", "Fuse", "Spark", "Ring"}},
        {"archer",
         [] { return SiegeModels::BuildArcher(); },
         {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR", "HatRoot", "Hatrig", "Bow", "ArrowFake", "Quiver"}},
        {"power-up", [] { return PowerUpModels::Build(2); }, {"Halo", "Icon", "Face"}},
        {"island",
         [] { return WorldModels::BuildIsland(WorldModels::BlobOutline(10, 8)); },
         {"Grass", "Sand", "Shallows"}},
        {"crate", [] { return WorldModels::BuildCrate(); }, Numbered("Panel", 6)},
    };
    // A null model stops the test, but a missing anchor does not, so one run reports all the names
    // a model lacks.
    for (const Case& c : cases) {
        GameObject* root = c.build();
        ASSERT_TRUE(root) << c.model;
        for (const std::string& a : c.anchors)
            EXPECT_TRUE(ModelKit::Find(root->transform(), a)) << c.model << ": " << a;
        EXPECT_GT(ModelKit::CountRenderers(*root), 0) << c.model;
    }

    // Every level of a castle keeps the layout the castle code reads by position.
    GameObject* c = CastleModel::Build(1);
    for (int l = 1; l <= CastleModel::kLevels; ++l) {
        Transform* level = c->transform().Find("Level" + std::to_string(l));
        ASSERT_TRUE(level);
        // Guards the three fixed positions read below; with fewer children GetChild would be asked
        // for an index that does not exist.
        ASSERT_GE(level->childCount(), 3);
        EXPECT_EQ(level->GetChild(0)->gameObject().name(), "RangeAnchor");
        EXPECT_EQ(level->GetChild(1)->gameObject().name(), "DropPoint");
        EXPECT_EQ(level->GetChild(2)->gameObject().name(), "BarAnchor");
        for (auto& s : Numbered("ArcherSpot", CastleModel::ArcherSpotCount(l)))
            EXPECT_TRUE(level->Find(s)) << "level " << l << ": " << s;
        // Spots count from 0, so the count itself is the first index that must be absent. With
        // four spots, ArcherSpot0 to ArcherSpot3 exist and ArcherSpot4 does not.
        EXPECT_FALSE(level->Find("ArcherSpot" + std::to_string(CastleModel::ArcherSpotCount(l))));
        // The range travels as the anchor's world scale, so a scaled parent between castle and
        // anchor would change the radius read from it.
        EXPECT_NEAR(level->Find("RangeAnchor")->lossyScale().x, CastleModel::RangeRadius(l), 1e-4f);
    }

    // The stack's first child is a brick-sized template: its height is the stack's step.
    GameObject* f = FighterModel::Build();
    Transform* stack = ModelKit::Find(f->transform(), "StackRoot");
    ASSERT_TRUE(stack);
    ASSERT_GE(stack->childCount(), 1);
    EXPECT_FLOAT_EQ(stack->GetChild(0)->localScale().y, BrickModels::kBrickScale.y);
    // The pose rig reaches every joint, the stack included.
    auto* rig = f->GetComponent<PoseRig>();
    ASSERT_TRUE(rig);
    for (int p = 0; p < Pose::kCount; ++p) EXPECT_TRUE(rig->part(static_cast<Pose::Part>(p))) << p;
    // Archers carry nothing.
    EXPECT_FALSE(ModelKit::Find(SiegeModels::BuildArcher()->transform(), "StackRoot"));
}

TEST(ModelsTest, BricksShareOneMeshAndTakeTheirSkinByName) {
    test::TestWorld world;
    GameObject* a = BrickModels::BuildBrick(2);
    GameObject* b = BrickModels::BuildBrick(5);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    // Compares pointers: bricks with different skins must still use one mesh object, the same one
    // BrickMesh hands out.
    EXPECT_EQ(ra->mesh(), rb->mesh());
    EXPECT_EQ(ra->mesh(), BrickModels::BrickMesh());
    EXPECT_EQ(ra->sharedMaterial()->name, "Mats/tas_2");
    // Same object, not just the same name: the brick uses the material that a lookup by name
    // returns.
    EXPECT_EQ(ra->sharedMaterial(), ModelMaterials::Get("Mats/tas_2"));
    EXPECT_EQ(a->transform().localScale(), BrickModels::kBrickScale);

    // A pile's slots are distinct and the bricks in them do not overlap.
    auto slots = BrickModels::PileSlotPositions(12);
    ASSERT_EQ(slots.size(), 12u);
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j) {
            // Two equal boxes are clear of each other once their centres differ by a full box size
            // on at least one axis. Bricks stacked straight up have no distance in x and z and
            // pass on y alone.
            Vector3 d = glm::abs(slots[i] - slots[j]);
            bool apart = d.x >= BrickModels::kBrickScale.x || d.y >= BrickModels::kBrickScale.y ||
                         d.z >= BrickModels::kBrickScale.z;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    // A negative count yields no slots, and a count that is too large stops at kMaxPileSlots.
    EXPECT_TRUE(BrickModels::PileSlotPositions(-4).empty());
    EXPECT_EQ(BrickModels::PileSlotPositions(1000).size(), static_cast<size_t>(BrickModels::kMaxPileSlots));
}

TEST(ModelsTest, CastleLevelsGrowAndSwitchWithoutRebuilding) {
    test::TestWorld world;
    GameObject* castle = CastleModel::Build(1, Palette::Neutral);
    auto* look = castle->GetComponent<CastleLook>();
    ASSERT_TRUE(look);
    float lastWidth = 0, lastHeight = 0;
    size_t lastVertices = 0;
    // Taken before the first switch, so the comparison after the loop notices renderers that
    // switching added or left out.
    int lastSpots = 0, lastRenderers = ModelKit::CountRenderers(*castle);
    for (int l = 1; l <= CastleModel::kLevels; ++l) {
        look->SetLevel(l);
        EXPECT_EQ(look->level(), l);
        // Exactly one level model is active after each switch; the others stay in place, switched
        // off.
        for (int k = 1; k <= CastleModel::kLevels; ++k) EXPECT_EQ(look->levelModel(k)->activeSelf(), k == l);
        auto [lo, hi] = ModelKit::Bounds(*castle);
        float width = std::max(hi.x - lo.x, hi.z - lo.z), height = hi.y - lo.y;
        size_t vertices = RendererOf(*look->levelModel(l), "Mesh")->mesh()->vertices.size();
        // Each level is bigger and richer than the one before.
        EXPECT_GE(width, lastWidth) << "level " << l;
        EXPECT_GT(height + width, lastHeight + lastWidth) << "level " << l;
        EXPECT_GT(vertices, lastVertices) << "level " << l;
        EXPECT_GE(CastleModel::ArcherSpotCount(l), lastSpots) << "level " << l;
        // Level 1 has no predecessor, so its radius only has to be above zero.
        EXPECT_GT(CastleModel::RangeRadius(l), l > 1 ? CastleModel::RangeRadius(l - 1) : 0.0f);
        lastWidth = width, lastHeight = height, lastVertices = vertices,
        lastSpots = CastleModel::ArcherSpotCount(l);
    }
    EXPECT_GT(CastleModel::ArcherSpotCount(6), CastleModel::ArcherSpotCount(1));
    // Switching levels reused the same objects.
    EXPECT_EQ(ModelKit::CountRenderers(*castle), lastRenderers);

    // The owner's colour reaches every level's owner slot and leaves the stone alone.
    const Color stone = RendererOf(*look->levelModel(1), "Mesh")->MaterialForSlot(0)->color();
    // The loop above left level 6 showing, so the colour must also reach the five hidden levels; a
    // later switch then shows the right owner.
    look->SetOwnerColor(Palette::Red);
    for (int l = 1; l <= CastleModel::kLevels; ++l) {
        MeshRenderer* r = RendererOf(*look->levelModel(l), "Mesh");
        EXPECT_EQ(r->MaterialForSlot(1)->color(), Palette::Red) << l;
        EXPECT_EQ(r->MaterialForSlot(0)->color(), stone) << l;
    }
    // Two castles do not share an owner.
    GameObject* other = CastleModel::Build(2, Palette::Green);
    EXPECT_EQ(
        RendererOf(*other->GetComponent<CastleLook>()->levelModel(2), "Mesh")->MaterialForSlot(1)->color(),
        Palette::Green);
    // Read again after the green castle was built: a shared owner material would have turned this
    // one green too.
    EXPECT_EQ(RendererOf(*look->levelModel(2), "Mesh")->MaterialForSlot(1)->color(), Palette::Red);
}

TEST(ModelsTest, OutOfRangeIndicesAreClamped) {
    test::TestWorld world;
    struct Clamp {
        int in, costume, hat;
    };
    // Costumes end at 10 and hats at 14, so one input can clamp differently for each: 11 becomes
    // costume 10 but stays hat 11, and 99 becomes costume 10 and hat 14.
    for (Clamp c :
         {Clamp{-5, 0, 0}, Clamp{3, 3, 3}, Clamp{10, 10, 10}, Clamp{11, 10, 11}, Clamp{99, 10, 14}}) {
        FighterOptions o;
        o.costume = c.in;
        o.hat = c.in;
        GameObject* f = FighterModel::Build(o);
        auto* look = f->GetComponent<FighterLook>();
        EXPECT_EQ(look->costume(), c.costume) << c.in;
        EXPECT_EQ(look->hat(), c.hat) << c.in;
        // Slot 1 of the body carries the costume; slot 0 is the team colour.
        EXPECT_EQ(look->body()->MaterialForSlot(1)->name, "Mats/skin_" + std::to_string(c.costume)) << c.in;
        // Exactly one hat shows: the default cap or hat h as child h-1 of the hat rig.
        EXPECT_EQ(look->defaultHat()->enabled(), c.hat == 0) << c.in;
        const auto& hats = look->hatRig()->transform().children();
        // The rig holds one child fewer than kCount because the default cap is a separate
        // renderer.
        ASSERT_EQ(static_cast<int>(hats.size()), HatModels::kCount - 1);
        // Hat 3 is child 2. For hat 0 the wanted index is -1, which no child matches, so the whole
        // rig must be off while the cap shows.
        for (size_t i = 0; i < hats.size(); ++i)
            EXPECT_EQ(hats[i]->gameObject().activeSelf(), static_cast<int>(i) == c.hat - 1)
                << c.in << " " << i;
    }
    // Castle levels start at 1, so 0 is raised to 1, and 9 is lowered to 6.
    EXPECT_EQ(CastleModel::Build(0)->GetComponent<CastleLook>()->level(), 1);
    EXPECT_EQ(CastleModel::Build(9)->GetComponent<CastleLook>()->level(), 6);
    EXPECT_EQ(ModelMaterials::BrickSkin(-1)->name, "Mats/tas_0");
    EXPECT_EQ(ModelMaterials::BrickSkin(500)->name,
              "Mats/tas_" + std::to_string(ModelMaterials::kBrickSkinCount - 1));
    EXPECT_EQ(PowerUpModels::Build(9)->name(), "PowerUpMagnet");
    EXPECT_EQ(PowerUpModels::Build(-2)->name(), "PowerUpHealth");
    // By resource name there is no clamping: a name nothing stands for finds nothing.
    for (const char* bad :
         {"Mats/skin_11", "Mats/skin_-1", "Mats/skin_", "Mats/skin_3x", "Mats/tas_12", "Mats/other"})
        EXPECT_FALSE(ModelMaterials::Get(bad)) << bad;
    // The lookup by name and the one by index must end at the same material object, or a change
    // made through one would not show through the other.
    EXPECT_EQ(ModelMaterials::Get("Mats/skin_4"), ModelMaterials::Costume(4));
}

TEST(ModelsTest, FighterPartsFollowTheBodyWhenGameCodeSwapsItsMaterials) {
    test::TestWorld world;
    GameObject* f = FighterModel::Build();
    auto* look = f->GetComponent<FighterLook>();
    MeshRenderer* body = look->body();
    MeshRenderer* arm = RendererOf(*f, "ArmL Mesh");
    MeshRenderer* leg = RendererOf(*f, "LegR Mesh");
    ASSERT_TRUE(body && arm && leg);

    // The game tints material 0 of the body and rebuilds its list with a costume.
    body->material(0).SetColor(Palette::Purple);
    // The list is read after the tint, so slot 0 carries the purple material over while slot 1
    // gets the new costume.
    body->SetSharedMaterials({body->sharedMaterials()[0], ModelMaterials::Get("Mats/skin_6")});
    // The body was changed behind the look component's back; the other parts are expected to have
    // caught up after one step.
    world.Step();
    EXPECT_EQ(arm->MaterialForSlot(0)->color(), Palette::Purple);
    EXPECT_EQ(look->defaultHat()->MaterialForSlot(0)->color(), Palette::Purple);
    // Parts map the body's slots differently: the leg shows the costume in its slot 0, where the
    // arm shows the team colour.
    EXPECT_EQ(leg->MaterialForSlot(0)->name, "Mats/skin_6");
    // Hands keep their skin.
    EXPECT_NE(arm->MaterialForSlot(1)->color(), Palette::Purple);

    // Unlike the direct material change above, this is checked without a step, so the call itself
    // has to update the arm.
    look->SetTeamColor(Palette::Orange);
    EXPECT_EQ(arm->MaterialForSlot(0)->color(), Palette::Orange);
    EXPECT_EQ(look->teamColor(), Palette::Orange);
}

TEST(ModelsTest, RangeRingKeepsItsLineWidthAndMeshWhenResized) {
    test::TestWorld world;
    GameObject* g = RangeRing::Build(3, 0.2f);
    auto* ring = g->GetComponent<RangeRing>();
    // Kept to compare addresses: resizing must move the vertices of this mesh and not put a new
    // one in its place.
    const Mesh* mesh = ring->mesh().get();
    const size_t vertices = mesh->vertices.size();
    for (float r : {3.0f, 7.5f, 0.5f}) {
        ring->SetRadius(r);
        EXPECT_EQ(ring->mesh().get(), mesh);
        EXPECT_EQ(mesh->vertices.size(), vertices);
        float lo = 1e9f, hi = 0;
        for (const Vector3& v : mesh->vertices) {
            // Height is dropped, so this is the distance from the ring's centre along the ground.
            float d = math::Magnitude(Vector3(v.x, 0, v.z));
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        // Half of the 0.2 line lies on each side of the radius: for r = 3 the vertices run from
        // about 2.9 to 3.1. A ring that merely scaled its mesh would reach 7.75 instead of 7.6 at
        // r = 7.5.
        EXPECT_NEAR(hi, r + 0.1f, 1e-3f) << r;
        // The inner edge is a chord's distance in at most; the line stays 0.2 wide.
        EXPECT_NEAR(lo, r - 0.1f, 0.01f * r + 1e-3f) << r;
        // Every face looks up, so the flat ring shows from the camera above.
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const Vector3 &a = mesh->vertices[mesh->indices[i]], &b = mesh->vertices[mesh->indices[i + 1]],
                          &c = mesh->vertices[mesh->indices[i + 2]];
            ASSERT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
        }
    }
}

TEST(ModelsTest, IslandTopIsFlatGroundInsideItsOutline) {
    test::TestWorld world;
    // An L-shaped outline: the top must follow the notch, not fill it.
    std::vector<Vector2> outline{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    GameObject* island = WorldModels::BuildIsland(outline);
    const Mesh& grass = *RendererOf(*island, "Grass")->mesh();
    float area = 0;
    for (size_t i = 0; i + 2 < grass.indices.size(); i += 3) {
        const Vector3 &a = grass.vertices[grass.indices[i]], &b = grass.vertices[grass.indices[i + 1]],
                      &c = grass.vertices[grass.indices[i + 2]];
        if (a.y != 0 || b.y != 0 || c.y != 0) continue;  // the earth step at the edge
        EXPECT_GT(glm::cross(b - a, c - a).y, 0);
        // For a flat triangle the y of the cross product is twice its area, hence the half.
        area += 0.5f * glm::cross(b - a, c - a).y;
        // The notch is the corner where x and z both exceed 4, so a triangle whose centre lies
        // there covers ground outside the outline.
        Vector3 centre = (a + b + c) / 3.0f;
        EXPECT_FALSE(centre.x > 4 && centre.z > 4) << "a triangle fills the notch";
    }
    // The full 10 by 10 square less the 6 by 6 notch leaves 64. Overlapping triangles would raise
    // the sum and gaps would lower it.
    EXPECT_NEAR(area, 64.0f, 1e-3f);
    // The sand runs down below the water round the whole shore.
    auto [lo, hi] = ModelKit::Bounds(*ModelKit::FindObject(*island, "Sand"));
    EXPECT_LT(lo.y, WorldModels::kWaterLevel);
    // The outline spans 0 to 10, so these two bounds ask for more than two units of sand beyond it
    // on the left and at the far end.
    EXPECT_LT(lo.x, -2.0f);
    EXPECT_GT(hi.z, 12.0f);
}

TEST(ModelsTest, ShapesKeepTheirFacesOutwardEvenWhenMirrored) {
    // Back faces are culled: a face wound the wrong way is a hole in the model.
    auto windingAgrees = [](const Mesh& m) {
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vector3 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                          &c = m.vertices[m.indices[i + 2]];
            if (glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[i]]) <= 0) return false;
        }
        return true;
    };
    ShapeBuilder mirrored;
    // A scale of -1 on one axis reverses the turn of each triangle, so Add has to swap the index
    // order back for the faces to agree with their normals.
    mirrored.Add(*Mesh::Box({1, 2, 3}), math::TRS({1, 0, 0}, math::Identity, {-1, 1, 1}));
    EXPECT_TRUE(windingAgrees(*mirrored.Build("mirrored")));

    // A concave outline (a bolt), extruded: every face points away from the inside.
    ShapeBuilder bolt;
    const std::vector<Vector2> outline{{0.12f, 0.58f},   {-0.3f, -0.02f}, {-0.03f, -0.02f},
                                       {-0.16f, -0.58f}, {0.3f, 0.08f},   {0.03f, 0.08f}};
    bolt.Extrude(outline, 0.2f, {0, 0, 0}, {1, 1, 1, 1});
    auto mesh = bolt.Build("bolt");
    EXPECT_TRUE(windingAgrees(*mesh));
    // Front and back caps cover the outline's area once each.
    float caps = 0;
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const Vector3 &a = mesh->vertices[mesh->indices[i]], &b = mesh->vertices[mesh->indices[i + 1]],
                      &c = mesh->vertices[mesh->indices[i + 2]];
        Vector3 n = glm::cross(b - a, c - a);
        // Side walls have normals across z and caps have normals along it, so this picks out the
        // cap triangles. The length of the cross product is again twice the area.
        if (std::fabs(n.z) > 0.99f * glm::length(n)) caps += 0.5f * glm::length(n);
    }
    // SignedArea2 is twice the outline's area, which equals one front cap plus one back cap: about
    // 0.382 for this bolt, or 0.191 each. The sign depends on the outline's direction, so it is
    // dropped.
    EXPECT_NEAR(caps, std::fabs(ShapeBuilder::SignedArea2(outline)), 1e-4f);

    // Slots become sub-meshes, in order.
    ShapeBuilder two(2);
    // The last argument is the slot: the box goes to 0 and the cone to 1.
    two.Box({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}, 0).Cone({0, 1, 0}, 0.5f, 1, 6, {1, 1, 1, 1}, 1);
    auto m = two.Build("two");
    EXPECT_EQ(m->subMeshCount(), 2);
    // A box has 6 faces of 2 triangles, and 12 triangles take 36 indices.
    EXPECT_EQ(m->GetSubMesh(0).indexCount, 36u);
}

TEST(ModelsTest, UnusedMaterialsAreLetGoAndMadeAgainAlike) {
    test::TestWorld world;
    // Clears what earlier tests left unheld, so that the count of 0 expected below depends on the
    // material held here.
    ModelMaterials::ReleaseUnused();
    Color color;
    {
        auto m = ModelMaterials::Get("Mats/tas_6");
        color = m->color();
        EXPECT_EQ(ModelMaterials::ReleaseUnused(), 0u);  // still held here
    }
    // The block's end dropped the last handle this test had on the material, so now there is at
    // least one to release.
    EXPECT_GE(ModelMaterials::ReleaseUnused(), 1u);
    auto again = ModelMaterials::Get("Mats/tas_6");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->color(), color);
    EXPECT_TRUE(again->IsKeywordEnabled("_EMISSION"));  // lava glows
}
