#include "content/models/FighterModel.h"

#include "content/models/BrickModels.h"
#include "content/models/FighterLook.h"
#include "content/models/HatModels.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/ShapeBuilder.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/storage/Assets.h"

using namespace platform;

namespace {

using MeshPtr = std::shared_ptr<Mesh>;
constexpr Color kOutline{0.07f, 0.09f, 0.16f, 1};

// The figure's parts, made once: fighters differ only in their materials.
struct FigureMeshes {
    MeshPtr leg, torso, head, arm, backpack;
};

const FigureMeshes& Meshes() {
    static const FigureMeshes m = [] {
        FigureMeshes f;
        const Color shoe{0.32f, 0.32f, 0.34f, 1};
        {
            ShapeBuilder b;  // trousers and shoe, in the costume
            b.Box({0, 0.03f, 0}, {0.21f, 0.58f, 0.24f}, {1, 1, 1, 1});
            b.Box({0, -0.27f, 0.04f}, {0.23f, 0.11f, 0.32f}, shoe);
            f.leg = b.Build("FighterLeg");
        }
        {
            ShapeBuilder b(2);  // shirt in the team colour; belt, bib and braces in the costume
            b.Box({0, 0, 0}, {0.58f, 0.6f, 0.36f}, {1, 1, 1, 1}, 0);
            b.Box({0, -0.25f, 0}, {0.6f, 0.1f, 0.38f}, {1, 1, 1, 1}, 1);
            b.Box({0, 0.0f, 0.185f}, {0.34f, 0.32f, 0.03f}, {1, 1, 1, 1}, 1);
            f.torso = b.Build("FighterTorso");
        }
        {
            ShapeBuilder b;  // skin, eyes and nose by vertex colour: every head draws together
            b.Sphere({0, 0, 0}, {0.29f, 0.27f, 0.28f}, 8, 6, Palette::Skin);
            for (float x : {-0.1f, 0.1f}) b.Box({x, 0.03f, 0.255f}, {0.07f, 0.1f, 0.05f}, Palette::Eye);
            b.Box({0, -0.05f, 0.28f}, {0.07f, 0.06f, 0.05f}, Palette::Shade(Palette::Skin, -0.12f));
            f.head = b.Build("FighterHead");
        }
        {
            ShapeBuilder b(2);  // sleeve in the team colour, hand in skin
            b.Box({0, 0.05f, 0}, {0.17f, 0.34f, 0.19f}, {1, 1, 1, 1}, 0);
            b.Box({0, -0.2f, 0}, {0.15f, 0.15f, 0.16f}, {1, 1, 1, 1}, 1);
            f.arm = b.Build("FighterArm");
        }
        {
            ShapeBuilder b;  // the carrying frame on the back
            b.Box({0, 0.34f, -0.205f}, {0.46f, 0.5f, 0.05f}, Palette::Wood);
            b.Box({0, 0.03f, -0.47f}, {0.52f, 0.05f, 0.56f}, Palette::WoodDark);
            for (float x : {-0.2f, 0.2f}) b.Box({x, 0.3f, -0.22f}, {0.05f, 0.56f, 0.06f}, Palette::WoodDark);
            f.backpack = b.Build("FighterBackpack");
        }
        return f;
    }();
    return m;
}

GameObject* Joint(const char* name, Transform& parent, const Vector3& at) {
    return ModelKit::Node(name, &parent, at);
}

MeshRenderer* Hang(GameObject& joint, const MeshPtr& mesh, std::vector<std::shared_ptr<Material>> materials,
                   const Vector3& offset) {
    auto* m = ModelKit::Node(joint.name() + " Mesh", &joint.transform(), offset);
    return ModelKit::Draw(*m, mesh, std::move(materials));
}

}  // namespace

void FighterModel::Fill(GameObject& root, const FighterOptions& o) {
    const FigureMeshes& mesh = Meshes();
    auto team = ModelMaterials::Own("FighterTeam", o.team);
    auto costume = ModelMaterials::Costume(o.costume);
    auto skin = ModelMaterials::Shared("Models/Skin", Palette::Skin);
    auto painted = ModelMaterials::VertexColored();

    auto* model = ModelKit::Node("Model", &root.transform(), {0, 0, 0}, {0, 0, 0}, Vector3(o.scale));
    Transform& m = model->transform();
    auto* legL = Joint("LegL", m, {-0.14f, 0.64f, 0});
    auto* legR = Joint("LegR", m, {0.14f, 0.64f, 0});
    // The upper body sits on a holder the game turns towards a throw; the pose rig
    // animates the body below it, so the two never fight over one rotation.
    auto* turn = Joint("RotateRig", m, {0, 0.62f, 0});
    auto* body = Joint("Body", turn->transform(), {0, 0, 0});
    Transform& b = body->transform();
    auto* head = Joint("Head", b, {0, 0.6f, 0});
    auto* armL = Joint("ArmL", b, {-0.375f, 0.54f, 0});
    auto* armR = Joint("ArmR", b, {0.375f, 0.54f, 0});

    MeshRenderer* legLR = Hang(*legL, mesh.leg, {costume}, {0, -0.32f, 0});
    MeshRenderer* legRR = Hang(*legR, mesh.leg, {costume}, {0, -0.32f, 0});
    MeshRenderer* torso = Hang(*body, mesh.torso, {team, costume}, {0, 0.3f, 0});
    Hang(*head, mesh.head, {painted}, {0, 0.26f, 0});
    MeshRenderer* armLR = Hang(*armL, mesh.arm, {team, skin}, {0, -0.22f, 0});
    MeshRenderer* armRR = Hang(*armR, mesh.arm, {team, skin}, {0, -0.22f, 0});
    if (o.carrier) {
        ModelKit::Part("Backpack", &b, mesh.backpack, {painted});
        // The stack runs across the back, bricks' long side left to right.
        // Bricks start at shoulder height so a short load still shows over the head from the front.
        auto* stack = ModelKit::Node("StackRoot", &b, {0, 0.42f, -0.5f}, {0, 90, 0});
        auto* templ = ModelKit::Node("StackTemplate", &stack->transform(), {0, 0, 0}, {0, 0, 0},
                                     BrickModels::kBrickScale);
        templ->SetActive(false);
        // Where the stack rests when nothing moves it: the game pulls the stack back here.
        ModelKit::Node("StableReferenceRig", &turn->transform(), stack->transform().localPosition(),
                       {0, 90, 0});
    }

    auto* hatRoot = ModelKit::Node("HatRoot", &head->transform(), {0, 0.45f, 0});
    MeshRenderer* cap = ModelKit::Draw(*hatRoot, HatModels::HatMesh(0), {team});
    auto* hatRig = ModelKit::Node("Hatrig", &hatRoot->transform());
    for (int h = 1; h < HatModels::kCount; ++h)
        ModelKit::Part("Hat" + std::to_string(h), &hatRig->transform(), HatModels::HatMesh(h), {painted})
            ->SetActive(false);

    auto* look = root.AddComponent<FighterLook>();
    look->Bind(torso, {armLR, armRR, cap}, {legLR, legRR}, cap, hatRig);
    look->SetCostume(o.costume);
    look->SetHat(o.hat);

    // The game switches the rim on when the battle starts; dark, so a fighter stands out
    // from grass and sand alike.
    auto* rim = root.AddComponent<Outline>();
    rim->color = kOutline;
    rim->width = 0.05f;
    rim->SetEnabled(false);

    if (!o.controller.empty()) {
        auto* animator = root.AddComponent<Animator>();
        animator->SetController(AnimatorController::FromAssets(Assets::Root() / "animators", o.controller));
        auto* rig = root.AddComponent<PoseRig>();
        rig->partNames[Pose::Stack] = "StackRoot";
        rig->Rebind();
    }
}

GameObject* FighterModel::Build(const FighterOptions& options, Transform* parent) {
    auto* g = GameObject::Create("Fighter", parent);
    Fill(*g, options);
    return g;
}
