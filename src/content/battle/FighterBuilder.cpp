/*
 * Assembles the hero or a navigating rival from the shared fighter model, and builds the bar that
 * floats above a figure. BuildHero and BuildRival follow one path: Figure makes and places the
 * model, the movement and actor components are added, then Wire looks up the model's named parts
 * and stores them in the actor's fields. Wire also adds the triggers, the hidden power-up effects
 * and a bar from BuildBar. The actor component has to exist before Wire runs, and whatever reads a
 * field that Wire fills, such as the joystick's animator, has to come after it.
 */
#include "content/battle/FighterBuilder.h"

#include "battle/BattleLayers.h"
#include "battle/ObstacleCollisionDedection.h"
#include "content/battle/BattleSetup.h"
#include "content/models/FighterLook.h"
#include "content/models/FighterModel.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/PowerUpModels.h"
#include "content/models/ShapeBuilder.h"
#include "content/palette/Palette.h"
#include "fighters/Enemy.h"
#include "fighters/Gradient.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenMarker.h"
#include "platform/render/Outline.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"
#include "siege/Collector.h"

using namespace platform;

namespace {

GameObject* Child(GameObject& root, std::string_view name) {
    return ModelKit::FindObject(root, name);
}

// A see-through bubble round the fighter while shielded.
GameObject* ShieldBubble(Transform& parent) {
    // The mesh is made once and shared by all bubbles, while each fighter gets an object of its
    // own. The centre at 0.95 lies near the middle of the 1.8 high contact capsule, and the larger
    // y scale stretches the sphere upright.
    static const std::shared_ptr<Mesh> mesh = Mesh::Sphere(1.0f, 14, 9);
    auto mat = ModelMaterials::Shared("Battle/ShieldBubble", Palette::WithAlpha(Palette::Shield, 0.3f),
                                      ShaderKind::Unlit);
    auto* g = ModelKit::Part("ShieldParticle", &parent, mesh, {mat}, {0, 0.95f, 0}, {0, 0, 0}, {0.95f, 1.2f, 0.95f});
    g->SetActive(false);
    return g;
}

// Yellow streaks at the heels while sped up.
GameObject* SpeedStreak(Transform& parent, float side) {
    // Built on the first call and shared by every streak. The three boxes climb and shorten
    // towards the back: i = 0 lies at height 0.06 and z -0.25 with depth 0.32, i = 2 at height
    // 0.16 and z -0.69 with depth 0.18.
    static const std::shared_ptr<Mesh> mesh = [] {
        ShapeBuilder b;
        for (int i = 0; i < 3; ++i)
            b.Box({0, 0.06f + 0.05f * static_cast<float>(i), -0.25f - 0.22f * static_cast<float>(i)},
                  {0.07f, 0.03f, 0.32f - 0.07f * static_cast<float>(i)}, Palette::Speed);
        return b.Build("SpeedStreak");
    }();
    auto* g = ModelKit::Part("SpeedParticle", &parent, mesh, {ModelMaterials::VertexColoredUnlit()},
                             {0.14f * side, 0, 0});
    g->SetActive(false);
    return g;
}

// Expects `a` to sit on `root` already. The part names looked up here must match those the model
// gives its objects, and a root without a FighterLook leaves the renderer and the hat rig null.
void Wire(Actor& a, GameObject& root, const Color& team, const std::string& name) {
    auto* look = root.GetComponent<FighterLook>();
    a.animator = root.GetComponent<Animator>();
    a.StackRig = Child(root, "StackRoot");
    a.blockLayer = Layers::Mask(BattleSetup::Layer(BattleLayers::Stones));
    a.ThrownLayer = Layers::Mask(BattleSetup::Layer(BattleLayers::Thrown));
    a.renderer = look ? look->body() : nullptr;
    a.color = team;
    if (auto* rig = root.GetComponent<PoseRig>()) {
        a.rigBuilder = rig;
        rig->SetEnabled(false);  // on while bricks are carried
    }
    GameObject* body = Child(root, "Body");
    a.RotateRig = body;
    a.head = Child(root, "Head");
    a.Hatrig = look ? look->hatRig() : nullptr;
    a.Outline = root.GetComponent<platform::Outline>();
    a.curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // The stack's rest reference starts where the stack hangs; the fighter lifts it out of the body.
    if (body && a.StackRig)
        a.StableReferenceRig = ModelKit::Node("StableReferenceRig", &body->transform(),
                                              a.StackRig->transform().localPosition(),
                                              a.StackRig->transform().localEulerAngles());

    // Contacts with fighters, arrows, thrown bricks and power-ups.
    auto* contact = root.AddComponent<CapsuleCollider>();
    // A height of 1.8 round a centre of 0.9 reaches from the feet at 0 up to 1.8. As a trigger it
    // reports overlaps without blocking; the hero's solid shape is the CharacterController from
    // BuildHero.
    contact->SetRadius(0.45f);
    contact->SetHeight(1.8f);
    contact->SetCenter({0, 0.9f, 0});
    contact->SetTrigger(true);

    // Brick pickup: its own body, so its contacts reach the Collector only.
    auto* collect = ModelKit::Node("Collector", &root.transform());
    auto* collider = collect->AddComponent<CapsuleCollider>();
    collider->SetRadius(Actor::MinCollectRadius);
    collider->SetHeight(2.0f);
    collider->SetCenter({0, 0.9f, 0});
    collider->SetTrigger(true);
    collect->AddComponent<Rigidbody>()->SetKinematic(true);
    // The Collector sits on a child object, so it is handed the actor it works for, and the actor
    // keeps the child's collider in return.
    collect->AddComponent<Collector>()->Actor = &a;
    a.CollectCollider = collider;

    a.ShieldParticleObject = ShieldBubble(root.transform());
    a.SpeedParticleobjects = {SpeedStreak(root.transform(), -1), SpeedStreak(root.transform(), 1)};
    // Kind 4 is also the number LevelBuilder passes for the magnet pickup, so keep the two
    // numberings in step. The height of 2.55 puts the icon above the bar at 2.3.
    auto* magnet = PowerUpModels::Build(4, &root.transform());
    magnet->SetName("MagnetParticle");
    magnet->transform().SetLocalPosition({0, 2.55f, 0});
    magnet->transform().SetLocalScale(Vector3(0.6f));
    magnet->SetActive(false);
    a.MagnetParticleObject = magnet;

    // An empty node whose scale carries the range: a diameter of 14 means a reach of 7 to each
    // side of the fighter.
    a.AttackRangeCollider = ModelKit::Node("AttackRange", &root.transform(), {0, 0, 0}, {0, 0, 0},
                                           Vector3(FighterBuilder::AttackRangeDiameter));
    a.healthBarBehaviour = FighterBuilder::BuildBar(&root.transform(), {0, 2.3f, 0}, Palette::Good, name);
    if (a.healthBarBehaviour)
        if (WorldText* t = a.healthBarBehaviour->NameText.get()) t->color = Palette::Shade(team, 0.35f);
}

GameObject* Figure(Transform* parent, const Color& team, const std::string& name, const Vector3& at, float yaw) {
    FighterOptions o;
    o.team = team;
    auto* root = FighterModel::Build(o, parent);
    root->SetName(name);
    // Placed in world space, so the parent's own position and turn do not shift the fighter off
    // its start spot.
    root->transform().SetPosition(at);
    root->transform().SetRotation(math::Euler(0, yaw, 0));
    return root;
}

}  // namespace

HealthBarBehaviour* FighterBuilder::BuildBar(Transform* parent, const Vector3& at, const Color& fillColor,
                                             const std::string& caption, Vector2 sizePixels) {
    auto* holder = ModelKit::Node("HealthBar", parent, at);
    // The frame first: bars draw in the order they came, so the fill lies over it.
    auto* frame = ModelKit::Node("Outline", &holder->transform());
    auto* fb = frame->AddComponent<WorldBar>();
    fb->offset = {0, 0, 0};
    fb->fill = 0;
    // Six pixels more each way on the same offset leave a border of 3 on every side: the default
    // 92 by 12 bar gets a 98 by 18 frame. The frame's own fill stays 0, so only its dark back
    // colour shows.
    fb->sizePixels = sizePixels + Vector2(6, 6);
    fb->backColor = Palette::WithAlpha(Palette::Night, 0.9f);
    auto* fillObject = ModelKit::Node("Fill", &holder->transform());
    auto* bar = fillObject->AddComponent<WorldBar>();
    bar->offset = {0, 0, 0};
    bar->sizePixels = sizePixels;
    bar->fillColor = fillColor;
    bar->backColor = Palette::WithAlpha(Palette::Muted, 0.9f);
    auto* number = ModelKit::Node("HealthText", &holder->transform())->AddComponent<WorldText>();
    number->size = 15;
    number->offset = {0, 0, 0};
    number->color = Palette::Text;
    number->outlineColor = Palette::WithAlpha(Palette::Night, 0.8f);
    auto* title = ModelKit::Node("NameText", &holder->transform())->AddComponent<WorldText>();
    title->text = caption;
    title->size = 19;
    title->offset = {0, 0.42f, 0};
    title->outlineColor = Palette::WithAlpha(Palette::Night, 0.85f);

    auto* h = holder->AddComponent<HealthBarBehaviour>();
    h->fill = bar;
    h->outline = frame;
    h->HealthText = number;
    h->NameText = title;
    // The keys run from empty to full, with alpha 1 at both ends. The last one repeats the
    // caller's colour, so a full bar looks the same as the fill colour set above.
    h->gradient.SetKeys({{Palette::Bad, 0}, {Palette::Gold, 0.5f}, {fillColor, 1}}, {{1, 0}, {1, 1}});
    return h;
}

Hero* FighterBuilder::BuildHero(Transform* parent, const Vector3& at, float yaw) {
    GameObject* root = Figure(parent, Palette::Hero, "Hero", at, yaw);
    root->SetTag(BattleLayers::PlayerTag);
    auto* controller = root->AddComponent<CharacterController>();
    controller->SetRadius(0.4f);
    controller->SetHeight(1.8f);
    controller->SetCenter({0, 0.9f, 0});
    // Kinematic, because the joystick and the CharacterController move the hero; forces and
    // gravity must not move the body as well.
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* hero = root->AddComponent<Hero>();
    Wire(*hero, *root, Palette::Hero, "You");
    root->AddComponent<ObstacleCollisionDedectiıon>();

    auto* joystick = root->AddComponent<JoystickController>();
    joystick->Hero = hero;
    joystick->Speed = Hero::MinSpeed;
    joystick->CharacterController = controller;
    // Wire has filled hero->animator by now. Set up before Wire, the joystick would copy an empty
    // field.
    joystick->animator = hero->animator;
    joystick->GroundCheckTrans = ModelKit::Node("GroundCheck", &root->transform(), {0, 0.1f, 0});
    joystick->GroundMask = BattleSetup::GroundMask();
    return hero;
}

Enemy* FighterBuilder::BuildRival(Transform* parent, const Color& team, const std::string& name, const Vector3& at,
                                  float yaw) {
    GameObject* root = Figure(parent, team, name, at, yaw);
    root->SetTag(BattleLayers::EnemyTag);
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* agent = root->AddComponent<NavMeshAgent>();
    // Radius and height repeat the contact capsule from Wire, so the room the agent keeps for
    // itself matches the body that can be touched. Change them together.
    agent->SetRadius(0.45f);
    agent->SetHeight(1.8f);
    agent->SetSpeed(Enemy::MinAgentSpeed);
    agent->SetAcceleration(40);
    agent->SetAngularSpeed(720);
    agent->SetStoppingDistance(0.2f);
    auto* enemy = root->AddComponent<Enemy>();
    // Set here because Wire handles only what the hero and the rivals have in common.
    enemy->agent = agent;
    Wire(*enemy, *root, team, name);
    auto* marker = root->AddComponent<OffscreenMarker>();
    marker->target = root;
    marker->color = team;
    enemy->offscreenMarker = marker;
    return enemy;
}
