/*
 * Puts together the ballista, fuse bomb, archer and arrow models. The helpers at the top each
 * build one mesh on first use and keep it in a static, so later models share the geometry. The
 * Fill methods hang meshes and empty anchor nodes on an existing root, and the Build methods
 * create a named root under a parent, then call the matching Fill. The owner's colour stays out of
 * the meshes: cloth is painted white in its own slot and coloured by the material bound there, so
 * a mesh's slot numbers must match its material list.
 */
#include "content/models/SiegeModels.h"

#include <cmath>

#include "content/models/FighterLook.h"
#include "content/models/FighterModel.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/TeamTint.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

using MeshPtr = std::shared_ptr<Mesh>;
constexpr Color kWhite{1, 1, 1, 1};

const MeshPtr& BallistaBase() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b(2);
        b.Box({0, 0.45f, 0}, {1.5f, 0.25f, 2.0f}, Palette::Wood);
        for (float z : {-0.72f, -0.24f, 0.24f, 0.72f})
            b.Box({0, 0.585f, z}, {1.52f, 0.03f, 0.06f}, Palette::WoodDark);
        for (float x : {-0.82f, 0.82f})
            for (float z : {-0.65f, 0.65f}) {
                // The 90 degree turn about z lays the axle along x. The centre is as high as the
                // radius, 0.36, so the wheel stands on y = 0.
                b.Cylinder({x, 0.36f, z}, 0.36f, 0.16f, 8, Palette::WoodDark, 0, {0, 0, 90});
                b.Cylinder({x * 1.06f, 0.36f, z}, 0.12f, 0.08f, 6, Palette::Iron, 0, {0, 0, 90});
            }
        b.Cylinder({0, 0.8f, 0}, 0.2f, 0.5f, 6, Palette::WoodDark);
        // The plate's top is at 0.6 + 0.03 = 0.63, the height FillBallista gives StackRig; move
        // both together.
        b.Box({0, 0.6f, -0.72f}, {0.78f, 0.06f, 0.62f}, Palette::WoodDark);
        // Cloth in the owner's colour along both sides and on the back.
        for (float x : {-0.77f, 0.77f}) b.Box({x, 0.42f, 0}, {0.04f, 0.3f, 1.5f}, kWhite, 1);
        b.Box({0, 0.42f, -1.01f}, {1.1f, 0.3f, 0.04f}, kWhite, 1);
        return b.Build("BallistaBase");
    }();
    return mesh;
}

const MeshPtr& BallistaStock() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b(2);
        b.Box({0, 0, 0.15f}, {0.28f, 0.2f, 2.1f}, Palette::Wood);
        b.Box({0, 0.11f, 0.15f}, {0.08f, 0.03f, 2.0f}, Palette::WoodDark);  // the groove
        b.Box({0, 0, 0.95f}, {0.4f, 0.32f, 0.24f}, Palette::WoodDark);
        b.Box({0, 0.0f, -0.85f}, {0.5f, 0.14f, 0.14f}, Palette::Iron);  // the winch
        for (float x : {-0.28f, 0.28f})
            b.Cylinder({x, 0, -0.85f}, 0.12f, 0.06f, 6, Palette::WoodDark, 0, {0, 0, 90});
        // The drawn string, from both bow tips back to the trigger.
        for (float s : {-1.0f, 1.0f}) {
            Vector3 tip{s * 1.18f, 0.05f, 0.62f}, nock{0, 0.05f, -0.45f};
            // A box's long side is z, and a yaw of atan2(x, z) swings +z onto d. The right half
            // has d = (-1.18, 0, -1.07), so it is 1.59 long with a yaw of about -132 degrees. The
            // tips are typed in, so they must follow any change to the arms.
            Vector3 mid = (tip + nock) * 0.5f, d = nock - tip;
            float yaw = std::atan2(d.x, d.z) * math::Rad2Deg;
            b.Box(mid, {0.03f, 0.03f, math::Magnitude(d)}, Palette::Cream, 0, {0, yaw, 0});
        }
        // A pennant in the owner's colour behind the winch.
        b.Cylinder({0.2f, 0.45f, -1.0f}, 0.03f, 0.9f, 5, Palette::Iron);
        b.Box({0.44f, 0.72f, -1.0f}, {0.46f, 0.3f, 0.04f}, kWhite, 1);
        return b.Build("BallistaStock");
    }();
    return mesh;
}

// One bow arm, from the riser outwards along +x (mirrored by its node for the left arm).
const MeshPtr& BallistaArm() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b;
        // Each box is centred on y = 0, so the half turn FillBallista gives the left arm looks
        // like a mirror image. A box set above the middle here would hang below it on the left.
        b.Box({0.35f, 0, -0.02f}, {0.7f, 0.16f, 0.16f}, Palette::WoodDark, 0, {0, 8, 0});
        b.Box({0.88f, 0, -0.16f}, {0.5f, 0.12f, 0.12f}, Palette::WoodDark, 0, {0, 24, 0});
        b.Box({1.13f, 0, -0.3f}, {0.12f, 0.16f, 0.14f}, Palette::Iron);
        return b.Build("BallistaArm");
    }();
    return mesh;
}

const MeshPtr& BombBody() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b(2);
        b.Sphere({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 10, 7, Palette::Iron);
        b.Cylinder({0, 0.5f, 0}, 0.16f, 0.14f, 8, Palette::Metal);
        // Slot 1 holds just this band. Its outer radius of 0.52 stands clear of the 0.5 ball, so
        // the ball does not hide it.
        b.Ring({0, 0.05f, 0}, 0.45f, 0.52f, 0.12f, 12, kWhite, 1);
        // The fuse: a short bent cord from the cap.
        b.Cylinder({0.03f, 0.63f, 0}, 0.035f, 0.16f, 5, Palette::Cream, 0, {0, 0, -15});
        // The cord leans 45 degrees, so its end is at 0.1 + 0.07 * 0.707 = 0.15 across and 0.80
        // up. FillFuseBomb puts the Fuse node just above it, at (0.15, 0.82).
        b.Cylinder({0.1f, 0.75f, 0}, 0.03f, 0.14f, 5, Palette::Cream, 0, {0, 0, -45});
        return b.Build("FuseBomb");
    }();
    return mesh;
}

const MeshPtr& SparkMesh() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b;
        b.Sphere({0, 0, 0}, {0.1f, 0.1f, 0.1f}, 6, 4, {1, 0.95f, 0.6f, 1});
        for (int i = 0; i < 3; ++i)
            b.Box({0, 0, 0}, {0.36f, 0.04f, 0.04f}, {1, 0.7f, 0.2f, 1}, 0,
                  {static_cast<float>(i) * 60.0f, static_cast<float>(i) * 45.0f, 30});
        return b.Build("Spark");
    }();
    return mesh;
}

const MeshPtr& ArrowMesh() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b;
        // Turning +y by 90 degrees about x gives +z, so the shaft runs from -0.45 to 0.45 and the
        // cone, from 0.44, overlaps it and points forward.
        b.Cylinder({0, 0, 0}, 0.03f, 0.9f, 5, Palette::Wood, 0, {90, 0, 0});
        b.Cone({0, 0, 0.52f}, 0.07f, 0.16f, 5, Palette::Metal, 0, {90, 0, 0});
        b.Box({0, 0, -0.36f}, {0.2f, 0.012f, 0.2f}, {0.95f, 0.95f, 0.95f, 1});
        b.Box({0, 0, -0.36f}, {0.012f, 0.2f, 0.2f}, Palette::Red);
        return b.Build("Arrow");
    }();
    return mesh;
}

// An arc of boxes in the y-z plane, bulging towards -y: vertical when the arm is raised.
const MeshPtr& BowMesh() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b;
        const int n = 6;
        const float r = 0.55f;
        Vector3 prev;
        for (int i = 0; i <= n; ++i) {
            float a = (-65.0f + 130.0f * static_cast<float>(i) / n) * math::Deg2Rad;
            Vector3 p{0, -r * std::cos(a) + r * 0.75f, r * std::sin(a)};
            if (i > 0) {
                Vector3 mid = (p + prev) * 0.5f, d = p - prev;
                // A positive turn about x tips +z towards -y, hence the minus sign. The first
                // piece falls from y 0.18 to 0.01 and gets a pitch of about 54 degrees.
                float pitch = -std::atan2(d.y, d.z) * math::Rad2Deg;
                b.Box(mid, {0.06f, 0.06f, math::Magnitude(d) + 0.02f}, Palette::WoodDark, 0, {pitch, 0, 0});
            }
            prev = p;
        }
        // The end points of the arc again, so the string meets both tips: y 0.18, z 0.50 either
        // way.
        float tipZ = r * std::sin(65 * math::Deg2Rad), tipY = -r * std::cos(65 * math::Deg2Rad) + r * 0.75f;
        b.Box({0, tipY, 0}, {0.015f, 0.015f, tipZ * 2}, Palette::Cream);
        return b.Build("Bow");
    }();
    return mesh;
}

const MeshPtr& QuiverMesh() {
    static const MeshPtr mesh = [] {
        ShapeBuilder b(2);
        // Here the coloured slot is 0 and the painted one 1, the reverse of the other two-slot
        // meshes; FillArcher lists its materials in that order.
        b.Cylinder({0, 0, 0}, 0.11f, 0.5f, 6, kWhite, 0);
        b.Cylinder({0, -0.2f, 0}, 0.12f, 0.06f, 6, Palette::WoodDark, 1);
        for (float x : {-0.04f, 0.04f})
            b.Box({x, 0.32f, 0.02f}, {0.05f, 0.14f, 0.1f}, {0.96f, 0.96f, 0.96f, 1}, 1);
        return b.Build("Quiver");
    }();
    return mesh;
}

}  // namespace

void SiegeModels::FillBallista(GameObject& root, const Color& owner) {
    auto painted = ModelMaterials::VertexColored();
    auto cloth = ModelMaterials::Own("BallistaOwner", owner);
    auto* tint = root.AddComponent<TeamTint>();
    Transform& t = root.transform();
    auto* base = ModelKit::Part("Base", &t, BallistaBase(), {painted, cloth});
    tint->Add(base->GetComponent<MeshRenderer>(), 1);
    // Stock, arms and Muzzle hang from Head and turn with it, while StackRig, DropPoint and
    // LoadMarker hang from the root and stay put.
    auto* head = ModelKit::Node("Head", &t, {0, 1.08f, 0});
    auto* stock = ModelKit::Part("Stock", &head->transform(), BallistaStock(), {painted, cloth});
    tint->Add(stock->GetComponent<MeshRenderer>(), 1);
    ModelKit::Part("BowR", &head->transform(), BallistaArm(), {painted}, {0.18f, 0.05f, 0.95f});
    // The left arm is the right one turned half round about its own length.
    ModelKit::Part("BowL", &head->transform(), BallistaArm(), {painted}, {-0.18f, 0.05f, 0.95f}, {0, 0, 180});
    ModelKit::Node("Muzzle", &head->transform(), {0, 0.2f, 1.3f});
    ModelKit::Node("StackRig", &t, {0, 0.63f, -0.72f});
    ModelKit::Node("DropPoint", &t, {0, 0.5f, 0}, {0, 0, 0}, Vector3(kBallistaLoadRadius));
    auto marker = ModelMaterials::Own("BallistaMarker", Palette::WithAlpha(owner, 0.8f));
    marker->shader = ShaderKind::Unlit;
    // The outer edge is the loading radius itself (2.04 to 2.2), so the ring shows the same reach
    // as DropPoint's scale.
    auto* ring = ModelKit::Part("LoadMarker", &t,
                                Mesh::Ring(kBallistaLoadRadius - 0.16f, kBallistaLoadRadius, 0.02f, 32),
                                {marker}, {0, 0.03f, 0});
    tint->Add(ring->GetComponent<MeshRenderer>(), 0);
    // SetColor reaches the renderers added so far, so it comes after the three Adds; it also makes
    // color() return the owner's colour.
    tint->SetColor(owner);
}

GameObject* SiegeModels::BuildBallista(const Color& owner, Transform* parent) {
    auto* g = GameObject::Create("Ballista", parent);
    FillBallista(*g, owner);
    return g;
}

void SiegeModels::FillFuseBomb(GameObject& root) {
    auto glow = ModelMaterials::Own("FuseBombBand", {0.55f, 0.12f, 0.10f, 1});
    auto* body = ModelKit::Part("Body", &root.transform(), BombBody(),
                                {ModelMaterials::VertexColored(), glow}, {0, 0.5f, 0});
    auto* fuse = ModelKit::Node("Fuse", &body->transform(), {0.15f, 0.82f, 0});
    auto sparkMat = ModelMaterials::Shared("Models/Spark", {1, 1, 1, 1}, ShaderKind::Unlit);
    ModelKit::Part("Spark", &fuse->transform(), SparkMesh(), {sparkMat})->SetActive(false);
    auto ringMat = ModelMaterials::Shared("Models/BombRing", {1, 0.25f, 0.15f, 0.75f}, ShaderKind::Unlit);
    ModelKit::Part("Ring", &root.transform(), Mesh::Ring(1.0f, 1.14f, 0.02f, 28), {ringMat}, {0, 0.03f, 0});
}

GameObject* SiegeModels::BuildFuseBomb(Transform* parent) {
    auto* g = GameObject::Create("FuseBomb", parent);
    FillFuseBomb(*g);
    return g;
}

void SiegeModels::FillArcher(GameObject& root, const Color& owner, int costume, int hat) {
    FighterOptions o;
    o.team = owner;
    o.costume = costume;
    o.hat = hat;
    o.scale = kArcherScale;
    o.carrier = false;
    o.controller = "Archer";
    // Fill comes before the searches below, which look for nodes by name; a node that is not found
    // leaves its bow or quiver out.
    FighterModel::Fill(root, o);
    auto painted = ModelMaterials::VertexColored();
    if (Transform* hand = ModelKit::Find(root.transform(), "ArmL Mesh")) {
        // Local -y runs down the arm: the bow bulges that way, and the dummy arrow's 90 degree
        // turn about x points its +z there too.
        auto* bow = ModelKit::Part("Bow", hand, BowMesh(), {painted}, {0, -0.22f, 0.02f});
        // The dummy arrow lies along the arm, which points at the target while shooting.
        auto* fake =
            ModelKit::Part("ArrowFake", &bow->transform(), ArrowMesh(), {painted}, {0, -0.2f, 0}, {90, 0, 0});
        fake->SetActive(false);
    }
    if (Transform* body = ModelKit::Find(root.transform(), "Body")) {
        auto* look = root.GetComponent<FighterLook>();
        auto* quiver =
            ModelKit::Part("Quiver", body, QuiverMesh(), {look->body()->sharedMaterials()[0], painted},
                           {0.14f, 0.38f, -0.24f}, {-20, 0, -15});
        look->AddTeamPart(quiver->GetComponent<MeshRenderer>());
    }
}

GameObject* SiegeModels::BuildArcher(const Color& owner, int costume, int hat, Transform* parent) {
    auto* g = GameObject::Create("Archer", parent);
    FillArcher(*g, owner, costume, hat);
    return g;
}

void SiegeModels::FillArrow(GameObject& root) {
    ModelKit::Draw(root, ArrowMesh(), {ModelMaterials::VertexColored()});
}

GameObject* SiegeModels::BuildArrow(Transform* parent) {
    auto* g = GameObject::Create("Arrow", parent);
    FillArrow(*g);
    return g;
}
