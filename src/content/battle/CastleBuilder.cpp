/*
 * Turns level data into standing castles and unbuilt ballistas, with the references their
 * behaviours need filled in. A castle gets the models of its levels at once, each with walls, a
 * navigation obstacle, trigger zones and archers; round them go a range disc with two rings, a
 * pour pad, a fill bar and a capture hint that belong to the castle as a whole. The starting stack
 * decides the level, and the level decides range and bar position. A ballista starts in the
 * neutral colour, with its body and navigation obstacle disabled.
 */
#include "content/battle/CastleBuilder.h"

#include <algorithm>
#include <string>

#include "battle/BattleLayers.h"
#include "content/battle/BattlePrefabs.h"
#include "content/battle/BattleSetup.h"
#include "content/battle/FighterBuilder.h"
#include "content/models/CastleModel.h"
#include "content/models/FighterLook.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/SiegeModels.h"
#include "content/models/TeamTint.h"
#include "content/palette/Palette.h"
#include "fighters/Archer.h"
#include "fighters/BowWeapon.h"
#include "fighters/HealthBarBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"
#include "platform/storage/Assets.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/DropPad.h"
#include "siege/CircleShape.h"

using namespace platform;

namespace {

// The box round a mesh in its own space.
std::pair<Vector3, Vector3> MeshBox(const Mesh& m) {
    // Starts inside out, so the first vertex sets both corners. A mesh with no vertices would stay
    // that way and is given a zero box instead.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Vector3& v : m.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    if (m.vertices.empty()) lo = hi = Vector3(0);
    return {lo, hi};
}

// A missing node is skipped, so callers can pass a Find result directly. A node scaled to 6 gives
// a trigger of radius 6, and the Zones layer keeps it from touching anything.
void Zone(Transform* t) {
    if (!t) return;
    GameObject& g = t->gameObject();
    g.SetLayer(BattleSetup::Layer("Zones"));
    auto* s = g.AddComponent<SphereCollider>();
    s->SetRadius(1);  // the node's scale is the radius
    s->SetTrigger(true);
}

// Mans one level's model. The spot count comes from the level, and each archer hangs under its
// spot, so it is moved and switched on or off with that model.
void Archers(GameObject& model, int level, const Color& owner, Castle& castle) {
    for (int i = 0; i < CastleModel::ArcherSpotCount(level); ++i) {
        Transform* spot = model.transform().Find("ArcherSpot" + std::to_string(i));
        // A model with fewer spots than the count just gets fewer archers.
        if (!spot) continue;
        auto* g = SiegeModels::BuildArcher(owner, 0, 0, spot);
        auto* archer = g->AddComponent<Archer>();
        auto* bow = g->AddComponent<BowWeapon>();
        archer->animator = g->GetComponent<Animator>();
        archer->weapon = bow;
        if (auto* look = g->GetComponent<FighterLook>()) {
            archer->skin = look->body();
            archer->Hatrig = look->hatRig();
        }
        if (Transform* q = ModelKit::Find(g->transform(), "Quiver")) archer->quivierMesh = q->gameObject().GetComponent<MeshRenderer>();
        // One node serves two owners: the archer gets its renderer, the bow the object itself.
        Transform* fake = ModelKit::Find(g->transform(), "ArrowFake");
        if (fake) {
            archer->arrowMesh = fake->gameObject().GetComponent<MeshRenderer>();
            bow->ArrowFakeDraw = &fake->gameObject();
        }
        bow->archer = archer;
        bow->castle = &castle;
        bow->Ammo = BattlePrefabs::Arrow();
        bow->FireFrequency = 1.2f;
        bow->AttackDamageMin = 3;
        bow->AttackDamageMax = 6;
        bow->lookRotation = g->transform().localEulerAngles();
    }
}

}  // namespace

// Band indices count from 0 and model levels from 1, so band 2 means level 3.
int CastleBuilder::LevelOf(float stackCount) {
    return Castle::LevelBand(stackCount).castleIndex + 1;
}

Castle* CastleBuilder::Build(Transform* parent, const LevelData::CastleSpot& spot, int index, const Color& owner) {
    auto* root = GameObject::Create("Castle" + std::to_string(index), parent);
    root->transform().SetLocalPosition(spot.pose.position);
    root->transform().SetLocalRotation(math::Euler(0, spot.pose.yaw, 0));
    const bool neutral = spot.owner == LevelData::Owner::Neutral;
    // A neutral castle ignores the stack count in its spot: it takes the fixed neutral count and
    // level 1.
    const float count = neutral ? Castle::NeutralStackCount : spot.startStackCount;
    const int level = neutral ? 1 : LevelOf(count);
    CastleModel::Fill(*root, level, owner);
    auto* look = root->GetComponent<CastleLook>();

    auto* castle = root->AddComponent<Castle>();
    castle->StackCount = count;
    // Counted from 0, unlike level. Both are set alike, so the castle does not begin with a
    // difference between old and new level.
    castle->castleIndex = castle->previousCastleIndex = level - 1;
    const int castleLayer = BattleSetup::Layer(BattleLayers::Castle);
    // Each level is fitted out now, not just the current one, so a later change of level finds its
    // walls and archers ready.
    for (int l = 1; l <= CastleModel::kLevels; ++l) {
        GameObject* model = look ? look->levelModel(l) : nullptr;
        if (!model) continue;
        castle->levelModels.emplace_back(model);
        Zone(model->transform().Find("RangeAnchor"));
        Zone(model->transform().Find("DropPoint"));
        Transform* meshNode = model->transform().Find("Mesh");
        auto* renderer = meshNode ? meshNode->gameObject().GetComponent<MeshRenderer>() : nullptr;
        // Added even when null, so this list and levelModels keep the same index for the same
        // level.
        castle->castleMeshes.emplace_back(renderer);
        // Solid walls for the hero and thrown bricks; the footprint carved while this level stands.
        const float half = CastleModel::HalfSize(l);
        float height = half * 2;
        // The walls are as high as the mesh's top, but at least 1; without a mesh they keep the
        // footprint's width as height. A top at 0.6 gives height 1 and centre 0.5, which puts the
        // box's foot at the root's level.
        if (renderer && renderer->mesh()) height = std::max(1.0f, MeshBox(*renderer->mesh()).second.y);
        model->SetLayer(castleLayer);
        if (meshNode) meshNode->gameObject().SetLayer(castleLayer);
        auto* walls = model->AddComponent<BoxCollider>();
        walls->SetSize({half * 2, height, half * 2});
        walls->SetCenter({0, height * 0.5f, 0});
        // The same box as the walls, so paths lead round what would block a body.
        auto* carve = model->AddComponent<NavMeshObstacle>();
        carve->SetShape(NavMeshObstacleShape::Box);
        carve->SetSize({half * 2, height, half * 2});
        carve->SetCenter({0, height * 0.5f, 0});
        Archers(*model, l, owner, *castle);
    }
    if (GameObject* current = look ? look->levelModel(level) : nullptr) {
        castle->animator = current->GetComponent<Animator>();
    }

    // The defended area: a faint disc scaled to the range, and two rings at its edge.
    auto* area = ModelKit::Node("RangeArea", &root->transform(), {0, 0.03f, 0});
    // One unit mesh for all castles, made on the first build; each castle sets its range by scale.
    static const std::shared_ptr<Mesh> disc = [] {
        auto m = Mesh::Cylinder(1.0f, 0.01f, 40);
        m->name = "RangeDisc";
        return m;
    }();
    ModelKit::Part("Disc", &area->transform(), disc,
                   {ModelMaterials::Own("CastleRangeDisc", Palette::WithAlpha(owner, 0.1f))});
    castle->visualSprite = area;
    const float range = CastleModel::RangeRadius(level);
    // The vertical scale stays 1, so a range of 6 widens the disc to radius 6 without thickening
    // it.
    area->transform().SetLocalScale({range, 1, range});
    CircleShape* rings[2];
    // Two rings of the same radius: a wide one of 0.16 and, 0.01 higher, a thin one of 0.07 in the
    // owner's colour, so the thin line shows on top of the wide one. Both lie above the disc at
    // 0.03.
    for (int k = 0; k < 2; ++k) {
        auto* ringObject = ModelKit::Node(k == 0 ? "RangeRing" : "RangeRingInner", &root->transform(),
                                          {0, 0.05f + 0.01f * static_cast<float>(k), 0});
        ringObject->AddComponent<MeshRenderer>()->SetSharedMaterial(
            ModelMaterials::Own("CastleRing", k == 0 ? Palette::Ring : owner));
        auto* ring = ringObject->AddComponent<CircleShape>();
        ring->Color = k == 0 ? Palette::Ring : Palette::WithAlpha(owner, 0.9f);
        ring->OutlineSize = k == 0 ? 0.16f : 0.07f;
        ring->Radius = range;
        rings[k] = ring;
    }
    castle->visualSpriteShape = rings[0];
    castle->visualSpriteShape2 = rings[1];

    // The pour spot: the big ring is the defended range, bricks pour only this close.
    static const std::shared_ptr<Mesh> pad = [] {
        auto m = Mesh::Disc(1.0f, 40);
        m->name = "DropPad";
        return m;
    }();
    // At 0.08 the pad lies above disc and rings, so the flat surfaces do not flicker through each
    // other.
    auto* padObject = ModelKit::Part("DropPad", &root->transform(), pad,
                                     {ModelMaterials::Own("CastleDropPad", Palette::WithAlpha(owner, DropPad::Alpha))},
                                     {0, 0.08f, 0});
    auto* dropPad = padObject->AddComponent<DropPad>();
    dropPad->castle = castle;
    dropPad->renderer = padObject->GetComponent<MeshRenderer>();

    // The fill bar over the castle, with its level beside it.
    Vector3 barAt{0, 4, 0};
    if (GameObject* current = look ? look->levelModel(level) : nullptr)
        if (Transform* anchor = current->transform().Find("BarAnchor")) barAt = anchor->localPosition();
    HealthBarBehaviour* bar =
        FighterBuilder::BuildBar(&root->transform(), barAt, neutral ? Palette::Neutral : owner, "", {110, 14});
    bar->gameObject().SetName("StackBar");
    // A castle shows its level, not a health number, so the bar's own text is switched off and a
    // label added.
    bar->isHealthTextAvaialble = false;
    if (WorldText* number = bar->HealthText.get()) number->gameObject().SetActive(false);
    auto* label = ModelKit::Node("LevelLabel", &bar->transform(), {0, 0, 0})->AddComponent<WorldText>();
    label->text = std::to_string(level);
    label->size = 26;
    label->offset = {0, 0.5f, 0};
    label->color = Palette::Text;
    label->outlineColor = Palette::WithAlpha(Palette::Night, 0.9f);
    castle->StackBar = bar;
    castle->lvl = label;
    // A negative stack counts as 0 here. The fill is the share of the current band, so 5 of 20
    // would give 0.25; a neutral castle shows an empty bar whatever its count.
    auto band = Castle::LevelBand(std::max(0.0f, count));
    if (WorldBar* fill = bar->fill.get()) fill->fill = neutral ? 0 : band.barValue / band.barMax;

    auto* rebuild = ModelKit::Node("RebuildPopUp", &root->transform(), {0, 2.2f, 0});
    auto* hint = rebuild->AddComponent<WorldText>();
    hint->text = "Capture!";
    hint->size = 24;
    hint->color = Palette::Gold;
    hint->outlineColor = Palette::WithAlpha(Palette::Night, 0.9f);
    // The hint is made for every castle but shown at first just on neutral ones, so one that
    // changes hands later already has it.
    rebuild->SetActive(neutral);
    castle->RebuildPopUp = rebuild;
    return castle;
}

// The model's parts are looked up by node name, and a missing node leaves its field unset instead
// of stopping the build.
Balista* CastleBuilder::BuildBalista(Transform* parent, const LevelData::BalistaSpot& spot, int index) {
    auto* root = SiegeModels::BuildBallista(Palette::Neutral, parent);
    root->SetName("Ballista" + std::to_string(index));
    root->transform().SetLocalPosition(spot.pose.position);
    root->transform().SetLocalRotation(math::Euler(0, spot.pose.yaw, 0));
    auto* b = root->AddComponent<Balista>();
    if (Transform* t = root->transform().Find("StackRig")) b->StackRig = &t->gameObject();
    if (Transform* drop = root->transform().Find("DropPoint")) {
        drop->gameObject().SetLayer(BattleSetup::Layer("Zones"));
        auto* s = drop->gameObject().AddComponent<SphereCollider>();
        s->SetRadius(1);
        s->SetTrigger(true);
        // The same kind of trigger as Zone makes, but set up here because the ballista keeps the
        // collider itself.
        b->DropCollider = s;
    }
    auto* body = root->AddComponent<CapsuleCollider>();
    body->SetRadius(0.9f);
    body->SetHeight(2.0f);
    body->SetCenter({0, 0.8f, 0});
    body->SetEnabled(false);  // on once the ballista is built
    b->ActualCollider = body;
    auto* carve = root->AddComponent<NavMeshObstacle>();
    carve->SetShape(NavMeshObstacleShape::Cylinder);
    carve->SetRadius(1.0f);
    carve->SetHeight(1.6f);
    // Off like the body, so paths may cross the site while the ballista is unbuilt.
    carve->SetEnabled(false);
    b->navmeshobs = carve;
    // The parts wearing the owner's colour: the base, the stock, the loading marker.
    if (Transform* t = root->transform().Find("Base")) b->SkinnedRenderer = t->gameObject().GetComponent<MeshRenderer>();
    if (Transform* t = ModelKit::Find(root->transform(), "Stock")) b->renderer = t->gameObject().GetComponent<MeshRenderer>();
    if (Transform* t = root->transform().Find("LoadMarker")) {
        auto* marker = t->gameObject().GetComponent<MeshRenderer>();
        b->renderer2 = marker;
        // The marker is reachable both through its own field and through the list.
        b->renderers.emplace_back(marker);
    }
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(AnimatorController::FromAssets(Assets::Root() / "animators", "Balista"));
    b->animator = animator;
    auto* label = ModelKit::Node("LoadLabel", &root->transform(), {0, 2.4f, 0})->AddComponent<WorldText>();
    label->text = "0/20";
    label->size = 22;
    label->color = Palette::Text;
    label->outlineColor = Palette::WithAlpha(Palette::Night, 0.9f);
    b->tmp = label;
    return b;
}
