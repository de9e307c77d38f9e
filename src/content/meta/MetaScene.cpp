/*
 * Builds the whole Meta scene in code: the city and the level map as two pages in the world, the
 * canvases over them and the wiring between their managers. Build loads the data and creates the
 * pages first, since the menu, settings and focus that follow are given pointers into them. The
 * helpers hand back what they made through return values, out parameters or fields of the manager
 * passed in. Handlers that live on after Build hold Ref handles and test them before use, because
 * their objects may be gone by then.
 */
#include "content/meta/MetaScene.h"

#include <cmath>
#include <memory>

#include "app/variants/M_AB.h"
#include "battle_ui/ButtonBase.h"
#include "content/battle_ui/BattleUiKit.h"
#include "content/meta/BarFit.h"
#include "content/meta/CityModels.h"
#include "content/meta/MetaBot.h"
#include "content/models/BattleLook.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/WorldModels.h"
#include "content/palette/Palette.h"
#include "content/shop/ShopBuilder.h"
#include "content/tournament/TournamentBuilder.h"
#include "economy/M_Shop.h"
#include "map/CityData.h"
#include "map/CityManager.h"
#include "map/CityPieceAnimation.h"
#include "map/IslandContainer.h"
#include "map/LevelMap.h"
#include "map/LevelMapIsland.h"
#include "map/M_ParticleCoin.h"
#include "map/MainMenuSettings.h"
#include "map/MainMenuUIManager.h"
#include "map/MapData.h"
#include "map/MenuFocus.h"
#include "map/MetaPanelAnimator.h"
#include "map/UpgradeButtonForce.h"
#include "map/XPLevelBar.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tournament/M_Tournament.h"

using namespace platform;
using namespace platform::ui;
using K = BattleUiKit;

namespace {

// The errors of the latest Build, which empties the list before loading.
std::vector<std::string> gErrors;

// Anchors are fractions of the parent: x runs from 0 at the left to 1 at the right, y from 0 at
// the bottom to 1 at the top.
const Vector2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f}, kTopLeft{0, 1}, kTopRight{1, 1};
// The map shares one world with the city at zero. It lies 600 away, beyond the 300 that the map
// camera sees and the 400 of the city camera, so neither page shows in the other.
const Vector3 kMapOrigin{600, 0, 0};
// Far below both pages, where the coins fly in front of a camera of their own.
const Vector3 kCoinOrigin{0, -400, 0};
const Color kGlass = Palette::WithAlpha(Palette::Panel, 0.82f);

// A raised face (shadow, face, gloss) over the whole of `rt`, taking no touches.
void Face(RectTransform& rt, const Color& face, float radius) {
    // Layers are made from back to front. The shadow's insets are equal and opposite, so it slides
    // by 12 and keeps its size.
    RectTransform* shadow = K::Full(rt.gameObject().name() + "_Shadow", K::T(rt));
    shadow->SetInsets(0, 0, 12, -12);
    K::Fill(*shadow, Palette::Shade(face, -0.45f), ImageShape::Rounded, radius);
    RectTransform* top = K::Full(rt.gameObject().name() + "_Face", K::T(rt));
    K::Fill(*top, face, ImageShape::Rounded, radius);
    RectTransform* gloss = K::Full(rt.gameObject().name() + "_Gloss", K::T(*top));
    gloss->SetInsets(10, 10, 8, rt.sizeDelta().y * 0.5f);
    K::Fill(*gloss, Palette::WithAlpha(Palette::Shade(face, 0.35f), 0.55f), ImageShape::Rounded,
            radius * 0.7f);
}

// A touch target with the game's press feel and nothing drawn of its own.
ButtonBase* Control(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* root = K::Box(name, parent, anchor, kCentre, pos, size);
    // The image is fully transparent, yet it gives the control an area that can be touched.
    K::Fill(*root, Color(1, 1, 1, 0), ImageShape::Rounded, size.y * 0.3f, true);
    auto* b = root->gameObject().AddComponent<ButtonBase>();
    // The press feel is applied to the control itself, so whatever is added under it later moves
    // along.
    b->AnimationObject = &root->gameObject();
    return b;
}

// An on and an off pill on a settings row.
ButtonBase* SwitchRow(const std::string& name, Transform* parent, Vector2 pos, const std::string& caption,
                      Ref<GameObject>& on, Ref<GameObject>& off) {
    // Both pills lie on the same spot and are left active here. They go back through `on` and
    // `off`, so the owner of the row can show one and hide the other.
    ButtonBase* row = K::Button(name, parent, kTop, pos, {480, 110}, Palette::PanelLight, "");
    Transform* t = &row->transform();
    K::Label(name + "_Caption", t, {0, 0.5f}, {140, 0}, {240, 90}, caption, 46, Palette::TextDark, true,
             TextAlign::MiddleLeft);
    RectTransform* onPill = K::Box(name + "_Open", t, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {150, 74});
    K::Fill(*onPill, Palette::Good, ImageShape::Rounded, 37);
    K::Write(*K::Full("Label", K::T(*onPill)), "ON", 40, Palette::Text, true);
    RectTransform* offPill = K::Box(name + "_Closed", t, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {150, 74});
    K::Fill(*offPill, Palette::Muted, ImageShape::Rounded, 37);
    K::Write(*K::Full("Label", K::T(*offPill)), "OFF", 40, Palette::Text, true);
    on = &onPill->gameObject();
    off = &offPill->gameObject();
    return row;
}

// A gear: a disc with a smaller disc and teeth, drawn with images.
void GearIcon(Transform* parent, float size) {
    for (int i = 0; i < 8; ++i) {
        // 0.785398 radians is an eighth of a turn. With size 80 the teeth sit 28.8 from the middle
        // and are 16 wide, while the disc ends at 26.4, so their outer parts stick out.
        const float a = static_cast<float>(i) * 0.785398f;
        RectTransform* tooth =
            K::Box("Tooth", parent, kCentre, kCentre,
                   {std::cos(a) * size * 0.36f, std::sin(a) * size * 0.36f}, {size * 0.2f, size * 0.2f});
        K::Fill(*tooth, Palette::Text, ImageShape::Rounded, size * 0.05f);
    }
    RectTransform* disc = K::Box("Disc", parent, kCentre, kCentre, {0, 0}, {size * 0.66f, size * 0.66f});
    K::Fill(*disc, Palette::Text, ImageShape::Circle);
    // Not a real hole but a disc in the panel's colour, so it suits a gear lying on a panel of
    // that shade.
    RectTransform* hole = K::Box("Hole", parent, kCentre, kCentre, {0, 0}, {size * 0.28f, size * 0.28f});
    K::Fill(*hole, Palette::Panel, ImageShape::Circle);
}

// ------------------------------------------------------------------ city

// The builders' view: while the city's wide camera is away, it looks at the building the
// last step added.
class BuildCameraAim : public Component {
public:
    Ref<CityManager> City;
    // Ground positions in the order of the city data, so index 0 is the building of the first
    // step.
    std::vector<Vector3> buildings;

protected:
    void LateUpdate() override {
        CityManager* city = City.get();
        // While the wide camera is on, this one keeps its last pose.
        if (!city || !city->FirstCamera || city->FirstCamera->activeSelf()) return;
        // The newest building has index Step - 1: at step 3 the camera looks at buildings[2]. Step
        // 0, or one past the list, leaves the camera where it is.
        const int newest = city->Step - 1;
        if (newest < 0 || newest >= static_cast<int>(buildings.size())) return;
        const Vector3 target = buildings[static_cast<size_t>(newest)] + Vector3(0, 1.2f, 0);
        // High and far enough, and from the new building's outer side, so the buildings
        // nearer the middle do not fill the screen.
        const float side = target.x < 0 ? -5.5f : 5.5f;
        // A building at x -4, z 2 gives the target (-4, 1.2, 2) and puts the camera at (-9.5,
        // 13.2, -9). A building at x 0 counts as the right side.
        transform().SetPosition(target + Vector3(side, 12.0f, -11.0f));
        transform().LookAt(target);
    }
};

struct CityBuild {
    CityManager* city = nullptr;
    GameObject* firstCamera = nullptr;
};

// Builds each state of the city beforehand as a part of its own, so that showing a state means
// switching one object on. The price is repetition: four states hold 0 + 1 + 2 + 3 = 6 buildings.
CityBuild BuildCityWorld(GameObject& baseObject, const CityData& data) {
    CityBuild out;
    Transform* root = &baseObject.transform();
    GameObject* world = ModelKit::Node("CityWorld", root);
    WorldModels::BuildWater(200, 24, &world->transform());
    CityModels::BuildGround(&world->transform());

    auto* cityObject = ModelKit::Node("CityManager", root);
    auto* city = cityObject->AddComponent<CityManager>();
    city->prices = data.prices;
    GameObject* effects = ModelKit::Node("CityEffects", &world->transform());
    // State k holds the first k buildings; the newest one of each state assembles on purchase.
    for (int k = 0; k < data.stateCount(); ++k) {
        GameObject* part = ModelKit::Node("CityPart_" + std::to_string(k), &world->transform());
        CityManager::Infos info;
        for (int b = 0; b < k; ++b) {
            // In state 3 buildings 0 and 1 stand finished and building 2 drops in piece by piece.
            const bool newest = b == k - 1;
            GameObject* building =
                CityModels::BuildBuilding(data.buildings[static_cast<size_t>(b)], &part->transform(), newest);
            if (newest) info.open = building;
        }
        // State 0 has no building and so no dust. The dust hangs under the effects node and not
        // under the part, so it does not go on and off with the part.
        if (k > 0)
            info.close =
                CityModels::BuildDust(data.buildings[static_cast<size_t>(k) - 1], &effects->transform());
        // Parts start switched off, and nothing here turns one on; the manager receives them.
        // `parts` and `levelInfos` are filled together so that index k means the same state in
        // both.
        part->SetActive(false);
        city->parts.emplace_back(part);
        city->levelInfos.push_back(info);
    }

    // The wide view of the city, and the builders' view it cuts to while a step goes up.
    auto* build = GameObject::Create("CityBuildCamera", root);
    auto* buildCam = build->AddComponent<Camera>();
    buildCam->depth = -1;
    buildCam->fieldOfView = 50;
    buildCam->clearFlags = CameraClearFlags::SolidColor;
    buildCam->backgroundColor = Palette::Sky;
    // A pose for the time before the aim has a building to look at.
    build->transform().SetPosition({6, 9, -9});
    build->transform().LookAt(Vector3(0, 1, 1));
    auto* aim = build->AddComponent<BuildCameraAim>();
    aim->City = city;
    for (const auto& b : data.buildings) aim->buildings.push_back({b.x, 0, b.z});

    auto* first = GameObject::Create("CityCamera", root);
    // The map's camera carries the same tag. The pages are separate objects and the map is off
    // when Build ends, so this is the tagged camera at the start.
    first->SetTag("MainCamera");
    auto* cam = first->AddComponent<Camera>();
    cam->fieldOfView = 50;
    cam->farClipPlane = 400;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Palette::Sky;
    first->transform().SetPosition({0, 25, -23});
    first->transform().LookAt(Vector3(0, 0, 0.5f));
    city->FirstCamera = first;
    out.city = city;
    out.firstCamera = first;
    return out;
}

// Fills the text, button and group fields of `city`, which must exist already. `force` comes back
// without its MainCanvasGroup, because that group belongs to the menu around this panel; the
// caller has to set it.
void BuildCityUi(CityManager& city, Transform* controls, UpgradeButtonForce*& force) {
    RectTransform* panel = K::Full("CityUI", controls);
    auto* cg = panel->gameObject().AddComponent<CanvasGroup>();
    city.cg = cg;
    Transform* p = K::T(*panel);

    // Progress: the step and the bar out of 1000.
    RectTransform* card = K::Box("CityProgress", p, kTop, kTop, {0, -200}, {720, 150});
    K::Fill(*card, kGlass, ImageShape::Rounded, 40);
    K::Label("CityTitle", K::T(*card), {0, 1}, {150, -40}, {260, 60}, "CITY", 44, Palette::Cream, true);
    RectTransform* badge = K::Box("StepBadge", K::T(*card), {1, 1}, {1, 1}, {-24, -14}, {180, 60});
    K::Fill(*badge, Palette::Accent, ImageShape::Rounded, 30);
    city.LvlText = K::Write(*K::Full("StepText", K::T(*badge)), "0", 40, Palette::Text, true);
    K::Label("StepCaption", K::T(*card), {1, 1}, {-250, -44}, {140, 50}, "STEP", 34, Palette::Cream, true);
    RectTransform* track = K::Box("ProgressTrack", K::T(*card), {0.5f, 0}, {0.5f, 0}, {0, 22}, {660, 54});
    K::Fill(*track, Palette::Shade(Palette::Panel, -0.4f), ImageShape::Rounded, 27);
    // Anchor and pivot are at the left edge, so scaling x makes the bar grow to the right: 0.25
    // covers 165 of the 660. It starts at 0, an empty bar.
    RectTransform* fill = K::Box("ProgressFill", K::T(*track), {0, 0.5f}, {0, 0.5f}, {0, 0}, {660, 54});
    K::Fill(*fill, Palette::Good, ImageShape::Rounded, 27);
    fill->gameObject().transform().SetLocalScale({0, 1, 1});
    city.RectTransformFill = fill;
    city.RectTransformFillText =
        K::Write(*K::Full("ProgressText", K::T(*track)), "0 / 1000", 36, Palette::Text, true);

    // The upgrade button: child 0 its affordable look, child 1 its look while short of coins.
    ButtonBase* upgrade = Control("Button_Upgrade", p, kBottom, {0, 520}, {600, 170});
    // The two looks have to be the first two children, in this order, so add nothing to the button
    // before them.
    RectTransform* can = K::Full("Affordable", &upgrade->transform());
    Face(*can, Palette::Good, 50);
    RectTransform* cannot = K::Full("Unaffordable", &upgrade->transform());
    Face(*cannot, Palette::Muted, 50);
    // Just one look is active at a time; the button starts out as affordable.
    cannot->gameObject().SetActive(false);
    city.Price = K::Write(*K::Box("Price", K::T(*can), {0.5f, 0}, {0.5f, 0}, {40, 14}, {300, 60}), "", 44,
                          Palette::Gold, true);
    city.Price2 = K::Write(*K::Box("Price2", K::T(*cannot), {0.5f, 0}, {0.5f, 0}, {40, 14}, {300, 60}), "",
                           44, Palette::Cream, true);
    for (RectTransform* look : {can, cannot}) {
        RectTransform* coin = K::Box("CoinIcon", K::T(*look), {0.5f, 0}, {0.5f, 0}, {-90, 22}, {44, 44});
        K::Fill(*coin, Palette::Coin, ImageShape::Circle);
    }
    // The caption is on the button and not on a look, so it stays when the looks are swapped, and
    // it comes after them to keep their child numbers.
    city.ButtonText =
        K::Write(*K::Box("Caption", &upgrade->transform(), {0.5f, 1}, {0.5f, 1}, {0, -18}, {560, 80}),
                 "UPGRADE 1", 58, Palette::Text, true);
    city.Upgradebutton = upgrade;

    // Play into the next battle.
    ButtonBase* play =
        K::Button("Button_ToGame", p, kBottom, {0, 320}, {460, 170}, Palette::Accent, "PLAY", 76);
    city.PlayButton = play;

    // Forcing a new player towards the first step.
    auto* group = upgrade->gameObject().AddComponent<CanvasGroup>();
    // The button lies inside MenuRoot, whose group is the one to be held back during the forced
    // step. Ignoring parent groups lets the button stay visible and usable then.
    group->ignoreParentGroups = true;
    // Off until the forcing needs it; in normal play the button follows the groups above it.
    group->SetEnabled(false);
    force = upgrade->gameObject().AddComponent<UpgradeButtonForce>();
    force->ButtonCanvasGroup = group;
    force->PlayButton = upgrade;

    // While the first step is forced the rest of the menu is out of sight: say what to do.
    RectTransform* hint = K::Box("UpgradeHint", p, kBottom, kCentre, {0, 740}, {900, 190});
    auto* hintGroup = hint->gameObject().AddComponent<CanvasGroup>();
    // The hint is inside MenuRoot as well and would go out of sight with the rest of the menu.
    hintGroup->ignoreParentGroups = true;
    // Touches pass through the hint to what lies below it.
    hintGroup->blocksRaycasts = false;
    K::Fill(*hint, kGlass, ImageShape::Rounded, 50);
    K::Write(*K::Box("UpgradeHintTitle", K::T(*hint), kTop, kTop, {0, -20}, {860, 80}), "BUILD YOUR CITY!", 60,
             Palette::Gold, true);
    K::Write(*K::Box("UpgradeHintText", K::T(*hint), kBottom, kBottom, {0, 20}, {860, 70}),
             "Spend your coins: tap UPGRADE", 44, Palette::Text, true);
    // Hidden at first; the force component is given the object to show.
    hint->gameObject().SetActive(false);
    force->Hint = &hint->gameObject();
}

// ------------------------------------------------------------------ map

void BuildMap(GameObject& mapObject, const MapData& data, Transform* mapCanvas) {
    GameObject* mapRoot = ModelKit::Node("LevelMap", &mapObject.transform(), kMapOrigin);
    mapRoot->SetActive(false);  // wired before it wakes
    auto* map = mapRoot->AddComponent<LevelMap>();
    map->Heights = data.Heights;
    map->Count = data.Count;
    map->PullCount = data.PullCount;
    map->UnitsToWorld = data.UnitsToWorld;
    map->OpenLimit = data.OpenLimit;
    // The field names are easily misread: Back holds the look of islands still ahead and Next that
    // of islands already passed. The _00 materials go on the body and the _01 ones on the top.
    map->IslandBackMaterial_00 =
        ModelMaterials::Shared("Map_IslandAhead", Palette::Shade(Palette::Sand, -0.25f));
    map->IslandBackMaterial_01 = ModelMaterials::Shared("Map_TopAhead", Palette::Neutral);
    map->IslandCurrentMaterial_00 = ModelMaterials::Shared("Map_IslandCurrent", Palette::Grass);
    map->IslandCurrentMaterial_01 = ModelMaterials::Shared("Map_TopCurrent", Palette::Hero);
    map->IslandNextMaterial_00 = ModelMaterials::Shared("Map_IslandPassed", Palette::GrassDark);
    map->IslandNextMaterial_01 = ModelMaterials::Shared("Map_TopPassed", Palette::Gold);

    // The water is a sibling of the map root and not its child, so it takes the map's origin by
    // itself and is not switched with the root.
    WorldModels::BuildWater(260, 28, mapRoot->transform().parent())->transform().SetPosition(kMapOrigin);
    GameObject* content = ModelKit::Node("Content", &mapRoot->transform());
    map->Content = content;

    // Each mesh is made once and shared by the islands of all the containers.
    auto body = Mesh::Cylinder(1.7f, 1.0f, 10);
    auto sand = Mesh::Cylinder(2.0f, 0.4f, 10);
    auto tower = Mesh::Box({0.9f, 1.1f, 0.9f});
    auto roof = Mesh::Cone(0.75f, 0.8f, 4);
    // Tower and roof become one mesh, so a single renderer and material colour the whole top. The
    // tower spans -2.5 to -1.4 and the roof goes on from -1.4 to -0.6, so the top hangs below its
    // own zero; a change to either height needs new offsets.
    auto top = Mesh::Combine({{tower.get(), math::TRS({0, -1.95f, 0}, math::Identity, math::One)},
                              {roof.get(), math::TRS({0, -1.0f, 0}, math::Euler(0, 45, 0), math::One)}});
    auto dotMesh = Mesh::Sphere(0.2f, 8, 6);
    auto ring = Mesh::Ring(2.05f, 2.4f, 0.1f, 28);
    const auto sandMat = ModelMaterials::Shared("Map_Shore", Palette::Sand);
    const auto dotMat = ModelMaterials::Shared("Map_Dot", Palette::Cream);
    const auto ringMat = ModelMaterials::Shared("Map_Ring", Palette::Ring);
    const size_t k = data.islands.size();
    constexpr int kEntries = 5;
    constexpr int kDots = 4;
    // Five containers with the same pattern of islands, all created at the same place. Nothing
    // here spreads them out; the map gets them through `entries`.
    for (int e = 0; e < kEntries; ++e) {
        GameObject* entry = ModelKit::Node("IslandContainer", &content->transform());
        auto* container = entry->AddComponent<IslandContainer>();
        for (size_t i = 0; i < k; ++i) {
            const MapData::Spot& s = data.islands[i];
            // The last island's path leads to the first island of the pattern repeated above, one
            // Heights further on: with Heights 1000 and a first island at y 100 it aims at 1100.
            // Reading islands[0] is fine here, since the loop does not run for an empty list.
            const MapData::Spot next =
                i + 1 < k
                    ? data.islands[i + 1]
                    : MapData::Spot{data.islands[0].x, data.islands[0].y + static_cast<float>(data.Heights)};
            // The data's y becomes depth and is scaled to world units, while x is used as it
            // stands.
            const Vector3 at(s.x, 0, s.y * data.UnitsToWorld);
            GameObject* g = ModelKit::Node("Island", &entry->transform(), at);
            auto* island = g->AddComponent<LevelMapIsland>();
            // Kept in the data's units, unlike the position above.
            island->spotY = s.y;
            island->Map = map;
            ModelKit::Part("Shore", &g->transform(), sand, {sandMat}, {0, -0.35f, 0});
            // Each island starts with the look of one still ahead; the renderers are kept so that
            // the look can be changed later.
            GameObject* bodyObject =
                ModelKit::Part("Body", &g->transform(), body, {map->IslandBackMaterial_00}, {0, -0.3f, 0});
            island->MeshRenderer_00 = bodyObject->GetComponent<MeshRenderer>();
            GameObject* topObject = ModelKit::Part("Top", &g->transform(), top, {map->IslandBackMaterial_01},
                                                   {0, LevelMapIsland::TopDownY, 0});
            island->MeshRenderer_01 = topObject->GetComponent<MeshRenderer>();
            GameObject* circle = ModelKit::Part("Circle", &g->transform(), ring, {ringMat}, {0, 0.25f, 0});
            // Switched off here, like the path dots, so a new island shows neither ring nor path.
            circle->SetActive(false);
            island->Circle = circle;
            auto* label = ModelKit::Node("Number", &g->transform())->AddComponent<WorldText>();
            label->offset = {0, 0.3f, -2.3f};
            label->size = 40;
            label->color = Palette::Text;
            island->LevelNumberText = label;
            const Vector3 to(next.x, 0, next.y * data.UnitsToWorld);
            for (int d = 1; d <= kDots; ++d) {
                // Dividing by one more than the number of dots leaves out both ends: four dots
                // fall at 0.2, 0.4, 0.6 and 0.8 of the way, clear of the island centres.
                const float t = static_cast<float>(d) / (kDots + 1);
                // The point is worked out in the container's space, and `at` is taken off because
                // the dot is a child of the island. From (0, 0, 0) to (5, 0, 10) the first dot
                // lands at x 1, z 2.
                Vector3 p = math::Lerp(at, to, t) - at;
                p.y = 0.05f;
                GameObject* dot = ModelKit::Part("PathPoint", &g->transform(), dotMesh, {dotMat}, p);
                dot->SetActive(false);
                // Stored in order from this island towards the next.
                island->PathPoints.emplace_back(dot);
            }
            container->LevelMapIslands.emplace_back(island);
        }
        map->entries.emplace_back(container);
    }
    // The function below outlives this call, so it holds a Ref; if the page is gone, the cloud is
    // made without a parent.
    Ref<GameObject> parent(&mapObject);
    map->CloudPrefab = [parent]() -> GameObject* {
        GameObject* cloud = GameObject::Create("Cloud", parent ? &parent->transform() : nullptr);
        const auto white = ModelMaterials::Shared("Map_Cloud", Color(1, 1, 1, 1));
        const Vector3 puffs[] = {
            {0, 2.4f, -0.6f}, {0.8f, 2.2f, -0.4f}, {-0.8f, 2.25f, -0.7f}, {0.3f, 2.8f, -0.5f}};
        for (const Vector3& p : puffs)
            ModelKit::Part("Puff", &cloud->transform(), Mesh::Sphere(0.7f, 10, 7), {white}, p);
        return cloud;
    };

    auto* camObject = GameObject::Create("MapCamera", &mapObject.transform());
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->farClipPlane = 300;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Palette::Sea;
    camObject->SetTag("MainCamera");  // the map's numbers are drawn through the main camera
    camObject->transform().SetPosition(kMapOrigin + Vector3(0, 27, -7));
    camObject->transform().LookAt(kMapOrigin + Vector3(0, 0, 9));

    // Touches on the map scroll it.
    RectTransform* area = K::Full("MapDragArea", mapCanvas);
    // Fully transparent but touchable. It is made before the title and before the PLAY and
    // settings buttons that Build adds to this canvas, so it lies beneath them and leaves them
    // their taps.
    K::Fill(*area, Color(1, 1, 1, 0), ImageShape::Rect, 0, true);
    auto* drag = area->gameObject().AddComponent<LevelMapDrag>();
    drag->Map = map;
    RectTransform* title = K::Box("MapTitle", mapCanvas, kTop, kTop, {0, -300}, {520, 100});
    K::Fill(*title, kGlass, ImageShape::Rounded, 50);
    K::Write(*K::Full("MapTitleText", K::T(*title)), "LEVEL MAP", 54, Palette::Cream, true);
    // Last, so that the map wakes with its entries, materials and cloud function in place. The
    // page above it is still on at this point; Build turns it off afterwards.
    mapRoot->SetActive(true);
}

// ------------------------------------------------------------------ coins

void BuildCoinFlight(Transform* overlay) {
    // Sets up the flying coins as particles with a camera of their own and a full-screen image
    // above the menu, and hands both to M_ParticleCoin. The root stays inactive until everything
    // is assigned, so the component does not wake with empty fields.
    auto* root = GameObject::Create("M_ParticleCoin");
    root->transform().SetPosition(kCoinOrigin);
    root->SetActive(false);
    auto* coins = root->AddComponent<M_ParticleCoin>();
    const int layer = Layers::NameToLayer("TransparentFX");
    GameObject* container = ModelKit::Node("Container", &root->transform());
    auto* ps = container->AddComponent<ParticleSystem>();
    // Neither looping nor starting by itself: no coins appear until the system is told to play.
    ps->loop = false;
    ps->playOnAwake = false;
    ps->duration = 1;
    ps->startLifetime = 2.2f;
    ps->startSpeed = 6;
    ps->startSpeedMax = 10;
    ps->startSize = 0.7f;
    ps->startColor = Palette::Coin;
    ps->endColor = Palette::WithAlpha(Palette::Gold, 0.9f);
    ps->endSizeFactor = 0.8f;
    ps->gravityModifier = 0.9f;
    ps->coneAngle = 35;
    ps->maxParticles = 400;
    // Particles turn with the camera: the coin's face is turned towards it.
    auto coin = Mesh::Cylinder(0.5f, 0.12f, 10);
    ps->mesh = Mesh::Combine({{coin.get(), math::TRS({0, 0, 0}, math::Euler(90, 0, 0), math::One)}});
    GameObject* from = ModelKit::Node("CoinFrom", &container->transform(), {0, 0, 0});
    GameObject* to = ModelKit::Node("CoinTo", &container->transform(), {0, 9, 0});
    // Covers the children that exist now, so it has to follow the making of CoinFrom and CoinTo.
    // The camera's mask below uses the same layer; change the two together.
    container->SetLayerRecursively(layer);
    coins->ParticleSystem = ps;
    coins->Container = container;
    coins->PaddingLeft = coins->PaddingRight = 5;
    coins->PaddingUp = 1;
    coins->PaddingDown = 1;
    coins->SetTargets({from, to});
    auto* camObject = GameObject::Create("ParticleCamera", &root->transform());
    auto* cam = camObject->AddComponent<Camera>();
    cam->cullingMask = Layers::Mask(layer);
    cam->clearFlags = CameraClearFlags::SolidColor;
    // A background with alpha 0 leaves the picture clear wherever no coin is.
    cam->backgroundColor = Color(0, 0, 0, 0);
    cam->depth = 5;
    coins->ParticleCamera = cam;
    RectTransform* image = K::Full("CoinFlightImage", overlay);
    auto* raw = image->gameObject().AddComponent<RawImage>();
    // The image covers the screen on a high canvas and would otherwise catch the taps meant for
    // the menu below.
    raw->raycastTarget = false;
    coins->CanvasRawImage = raw;
    coins->Canvas = &overlay->gameObject();
    root->SetActive(true);
}

// ------------------------------------------------------------------ menu

GameObject* Tab(const std::string& name, Transform* bar, float x, const std::string& caption,
                const Color& tile, ButtonBase** out) {
    // The caption also chooses the picture: BASE, MAP and SHOP have their own, and any other text
    // gets the cup. The button goes out through `out` and its object is returned.
    ButtonBase* b = Control(name, bar, kCentre, {x, 0}, {230, 160});
    // Control leaves its image transparent; here it becomes the coloured tile.
    b->GetComponent<Image>()->color = tile;
    // Child 0: the tab's white picture with its caption (dimmed when the tab is off).
    RectTransform* pic = K::Full(name + "_Icon", &b->transform());
    pic->SetInsets(0, 0, 0, 0);
    K::Fill(*pic, Color(1, 1, 1, 1), ImageShape::Circle)->raycastTarget = false;
    // The disc was made to fill the tile, so its anchors are now drawn together at the top centre.
    // With both anchors at one point, the size delta below is the real size, 78 by 78.
    pic->SetAnchors({0.5f, 1}, {0.5f, 1});
    pic->SetPivot({0.5f, 1});
    pic->SetAnchoredPosition({0, -16});
    pic->SetSizeDelta({78, 78});
    // The picture inside the white disc, in the tab's colour, from simple shapes.
    Transform* d = K::T(*pic);
    auto shape = [&](Vector2 pos, Vector2 size, ImageShape kind, float radius = 4) {
        K::Fill(*K::Box(name + "_Glyph", d, kCentre, kCentre, pos, size), tile, kind, radius);
    };
    if (caption == "BASE") {  // three towers of a skyline
        shape({-16, -4}, {14, 26}, ImageShape::Rounded);
        shape({0, 2}, {14, 38}, ImageShape::Rounded);
        shape({16, -8}, {14, 18}, ImageShape::Rounded);
    } else if (caption == "MAP") {  // a map pin
        shape({0, 8}, {34, 34}, ImageShape::Circle);
        shape({0, -14}, {26, 22}, ImageShape::TriangleDown);
        K::Fill(*K::Box(name + "_Glyph", d, kCentre, kCentre, {0, 8}, {12, 12}), Color(1, 1, 1, 1),
                ImageShape::Circle);
    } else if (caption == "SHOP") {  // a coin
        shape({0, 0}, {44, 44}, ImageShape::Circle);
        K::Fill(*K::Box(name + "_Glyph", d, kCentre, kCentre, {0, 0}, {26, 26}), Palette::Shade(tile, 0.5f),
                ImageShape::Circle);
    } else {  // a cup
        shape({0, 8}, {44, 30}, ImageShape::TriangleDown);
        shape({0, -10}, {8, 12}, ImageShape::Rect);
        shape({0, -18}, {26, 7}, ImageShape::Rounded, 3);
    }
    // Pinned with its top to the disc's lower edge, 6 below it, and made the disc's child so that
    // it follows the disc.
    K::Write(*K::Box(name + "_Caption", K::T(*pic), kBottom, kTop, {0, -6}, {230, 50}), caption, 36,
             Palette::Text, true);
    *out = b;
    return &b->gameObject();
}

}  // namespace

const std::vector<std::string>& MetaScene::dataErrors() {
    return gErrors;
}

void MetaScene::Build() {
    // Build can run again when the menu comes back, and old errors must not add up.
    gErrors.clear();
    const CityData city = CityData::LoadDefault(CityModels::KnownKind);
    const MapData mapData = MapData::LoadDefault();
    gErrors.insert(gErrors.end(), city.errors.begin(), city.errors.end());
    gErrors.insert(gErrors.end(), mapData.errors.begin(), mapData.errors.end());
    BattleLook::Apply();

    // Pages: the base (city) and the level map.
    GameObject* baseObject = GameObject::Create("BaseObject");
    GameObject* mapObject = GameObject::Create("MapObject");
    CityBuild cityBuild = BuildCityWorld(*baseObject, city);

    GameObject* mapCanvas = K::Canvas("MapCanvas", 5, &mapObject->transform());
    BuildMap(*mapObject, mapData, &mapCanvas->transform());
    // The map is not a dead end: its own PLAY goes into the current level's battle as the
    // city's does, once.
    ButtonBase* mapPlay = K::Button("Button_MapPlay", &mapCanvas->transform(), kBottom, {0, 320}, {460, 170},
                                    Palette::Accent, "PLAY", 76);
    {
        // The button's handler may be called after these objects are destroyed, so it captures
        // Refs instead of raw pointers.
        Ref<CityManager> cityRef(cityBuild.city);
        Ref<ButtonBase> playRef(mapPlay);
        mapPlay->OnClickEvent.Subscribe([cityRef, playRef] {
            if (cityRef) cityRef->Play();
            if (playRef) playRef->Enable = false;
        });
    }
    // Switched off only now, after the map has been wired and woken; the menu starts on the base
    // page.
    mapObject->SetActive(false);

    // The menu canvas: everything the forcing of the first step can take out of reach.
    GameObject* canvas = K::Canvas("MetaCanvas", 10, nullptr);
    RectTransform* menuRoot = K::Full("MenuRoot", &canvas->transform());
    auto* mainGroup = menuRoot->gameObject().AddComponent<CanvasGroup>();
    Transform* m = K::T(*menuRoot);

    RectTransform* controls = K::Full("CityControls", m);
    auto* controlsGroup = controls->gameObject().AddComponent<CanvasGroup>();
    auto* panelAnimator = controls->gameObject().AddComponent<MetaPanelAnimator>();
    panelAnimator->Panel = controlsGroup;
    // Left off here and handed to the menu below, so it does nothing to the panel until it is
    // enabled.
    panelAnimator->SetEnabled(false);
    UpgradeButtonForce* force = nullptr;
    BuildCityUi(*cityBuild.city, K::T(*controls), force);
    // Completes what BuildCityUi had to leave open: the group on MenuRoot covers the bars, the
    // tabs and the city controls alike.
    force->MainCanvasGroup = mainGroup;

    // Top bar: the player's level and the coin balance.
    RectTransform* coinPill = K::Box("CoinCounter", m, kTopRight, kTopRight, {-30, -40}, {330, 100});
    K::Fill(*coinPill, kGlass, ImageShape::Rounded, 50);
    RectTransform* coinIcon = K::Box("CoinIcon", K::T(*coinPill), {0, 0.5f}, {0, 0.5f}, {14, 0}, {76, 76});
    K::Fill(*coinIcon, Palette::Coin, ImageShape::Circle);
    // The city manager holds this text, but the pill hangs on the menu root, so the balance does
    // not go away with the city controls.
    cityBuild.city->MoneyText =
        K::Write(*K::Box("MoneyText", K::T(*coinPill), {1, 0.5f}, {1, 0.5f}, {-26, 0}, {220, 90}), "0", 54,
                 Palette::Text, true, TextAlign::MiddleRight);
    RectTransform* xp = K::Box("XPLevelBar", m, kTopLeft, kTopLeft, {170, -44}, {380, 92});
    K::Fill(*xp, kGlass, ImageShape::Rounded, 46);
    auto* xpBar = xp->gameObject().AddComponent<XPLevelBar>();
    RectTransform* star = K::Box("XPLevel", K::T(*xp), {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {104, 104});
    K::Fill(*star, Palette::Gold, ImageShape::Circle);
    xpBar->LvlText = K::Write(*K::Full("XPLevelText", K::T(*star)), "0", 50, Palette::TextDark, true);
    RectTransform* xpTrack = K::Box("XPTrack", K::T(*xp), {1, 0.5f}, {1, 0.5f}, {-24, 0}, {270, 36});
    K::Fill(*xpTrack, Palette::Shade(Palette::Panel, -0.4f), ImageShape::Rounded, 18);
    RectTransform* xpFill = K::Full("XPFill", K::T(*xpTrack));
    Image* xpImage = K::Fill(*xpFill, Palette::Accent, ImageShape::Rounded, 18);
    // The bar is cut by its fill amount from 0 to 1 instead of being scaled, and starts empty.
    xpImage->fillMethod = FillMethod::Horizontal;
    xpImage->fillAmount = 0;
    xpBar->Bar = xpImage;

    // The main menu and its bottom bar (a canvas of its own, above or below the pages).
    auto* menuObject = GameObject::Create("MainMenuUIManager");
    auto* menu = menuObject->AddComponent<MainMenuUIManager>();
    menu->Animator = panelAnimator;
    menu->MapObject = mapObject;
    menu->BaseObject = baseObject;
    RectTransform* barHost = K::Box("MenuBar", m, kBottom, kBottom, {0, 0}, {1080, 190});
    // The fixed width of 1080 is replaced: with the anchors at both lower corners a width delta of
    // 0 means as wide as the parent, and the height stays 190.
    barHost->SetAnchors({0, 0}, {1, 0});
    barHost->SetSizeDelta({0, 190});
    // The bar sits inside the menu canvas of order 10. With its own overridden order of 20 it is
    // drawn above the shop and tournament pages, so the tabs stay in reach there.
    auto* barCanvas = barHost->gameObject().AddComponent<ui::Canvas>();
    barCanvas->sortingOrder = 20;
    barCanvas->overrideSorting = true;
    menu->MenuCanvasButtons = barCanvas;
    K::Fill(*barHost, Palette::Panel, ImageShape::Rect, 0, true);
    // The tabs and their highlight plate in one row, drawn smaller where the screen is narrow.
    RectTransform* row = K::Box("MenuBarTabs", K::T(*barHost), kCentre, kCentre, {0, 0}, {1080, 190});
    row->gameObject().AddComponent<BarFit>()->width = 1100;  // room for the selected tab drawn larger
    Transform* bar = K::T(*row);
    // Made before the tabs so that it lies behind them.
    RectTransform* plate = K::Box("BGroundRect", bar, kCentre, kCentre, {0, -37.5f}, {250, 250});
    menu->BGroundRect = plate;
    menu->Bgcolor = K::Fill(*plate, Palette::PanelLight, ImageShape::Rounded, 44);
    ButtonBase *baseTab = nullptr, *mapTab = nullptr, *shopTab = nullptr, *tourTab = nullptr;
    // Tabs are 270 apart and 230 wide, which leaves gaps of 40 and spans 1040 of the row's 1080.
    Tab("Button_Base", bar, -405, "BASE", Palette::Roof, &baseTab);
    Tab("Button_Map", bar, -135, "MAP", Palette::Sea, &mapTab);
    Tab("Button_Shop", bar, 135, "SHOP", Palette::Gold, &shopTab);
    Tab("Button_Tournament", bar, 405, "CUP", Palette::Purple, &tourTab);
    menu->BaseButton = baseTab;
    menu->MapButton = mapTab;
    menu->ShopButton = shopTab;
    menu->TournementButton = tourTab;
    {
        RectTransform* soon =
            K::Box("Button_Tournament_Soon", &tourTab->transform(), kTopRight, kCentre, {-62, -8}, {128, 50});
        K::Fill(*soon, Palette::Muted, ImageShape::Rounded, 25)->raycastTarget = false;
        K::Write(*soon, "SOON", 32, Palette::Text, true);
        // The sign starts hidden; the menu gets it to show while the tournament is locked.
        soon->gameObject().SetActive(false);
        menu->TournamentLockedSign = &soon->gameObject();
    }

    // The settings drawer, top left.
    ButtonBase* gear = Control("SettingsButton", m, kTopLeft, {70, -160}, {110, 110});
    K::Fill(*K::Full("SettingsBack", &gear->transform()), kGlass, ImageShape::Circle);
    GearIcon(&gear->transform(), 80);
    menu->SettingsButton = gear;
    // Starts at the menu's own closed position, so the first slide begins from where a closing one
    // ends.
    RectTransform* drawer = K::Box("SettingsDrawer", m, kTopLeft, kTopLeft,
                                   {MainMenuUIManager::SettingsClosedX, -230}, {560, 470});
    K::Fill(*drawer, Palette::WithAlpha(Palette::Panel, 0.95f), ImageShape::Rounded, 40, true);
    // Filled by SwitchRow, then passed on to the menu, which needs both pills of each switch.
    Ref<GameObject> vOn, vOff, sOn, sOff;
    menu->VibrationButton = SwitchRow("VibrationButton", K::T(*drawer), {0, -90}, "Vibration", vOn, vOff);
    menu->SoundButton = SwitchRow("SoundButton", K::T(*drawer), {0, -220}, "Sound", sOn, sOff);
    menu->VibrationImage_Open = vOn;
    menu->VibrationImage_Closed = vOff;
    menu->SoundImage_Open = sOn;
    menu->SoundImage_Closed = sOff;
    menu->GDRPButton = K::EngineButton("GDRPButton", K::T(*drawer), kTop, {0, -370}, {480, 100},
                                       Palette::Muted, "Privacy", 44);
    menu->SlideRectTransform = drawer;
    drawer->gameObject().SetActive(false);

    // The small settings panel, opened from the map page.
    GameObject* popupCanvas = K::Canvas("SettingsPopupCanvas", 30, nullptr);
    auto* settingsObject = GameObject::Create("MainMenuSettings");
    auto* settings = settingsObject->AddComponent<MainMenuSettings>();
    RectTransform* dim = K::Full("SettingsBg", &popupCanvas->transform());
    // Invisible at first but touchable over the whole screen, so the menu beneath gets no taps
    // while the panel is open.
    Image* dimImage = K::Fill(*dim, Color(0, 0, 0, 0), ImageShape::Rect, 0, true);
    settings->Bg = dimImage;
    RectTransform* card =
        K::Card("SettingsPanel", &popupCanvas->transform(), {0, 80}, {700, 620}, Palette::Accent, "SETTINGS");
    // The card moves under the dimmer, so switching the dimmer off hides both. Passing false keeps
    // its local position and size as laid out.
    card->gameObject().transform().SetParent(&dim->gameObject().transform(), false);
    // Scale 0 is the closed state, from which the panel can grow when opened.
    card->gameObject().transform().SetLocalScale(Vector3(0));
    settings->Panel = card;
    Ref<GameObject> v2On, v2Off, s2On, s2Off;
    settings->VibrationButton =
        SwitchRow("SettingsVibration", K::T(*card), {0, -170}, "Vibration", v2On, v2Off);
    settings->SoundButton = SwitchRow("SettingsSound", K::T(*card), {0, -310}, "Sound", s2On, s2Off);
    settings->VibrationImage_Open = v2On;
    settings->VibrationImage_Closed = v2Off;
    settings->SoundImage_Open = s2On;
    settings->SoundImage_Closed = s2Off;
    settings->CloseButton = K::Button("Button_SettingsClose", K::T(*card), kTop, {0, -480}, {360, 110},
                                      Palette::Bad, "CLOSE", 50);
    dim->gameObject().SetActive(false);
    // Placed on the map's canvas, so it comes and goes with the map page.
    ButtonBase* open =
        Control("Button_MapSettings", &mapCanvas->transform(), kTopRight, {-80, -300}, {110, 110});
    K::Fill(*K::Full("SettingsBack", &open->transform()), kGlass, ImageShape::Circle);
    GearIcon(&open->transform(), 80);
    settings->OpenButton = open;

    // Shop and tournament pages, built by their own builders; the bar switches them.
    GameObject* shopCanvas = K::Canvas("ShopCanvas", 15, nullptr);
    GameObject* shopPanel = ShopBuilder::BuildShop(shopCanvas->transform());
    GameObject* tourCanvas = K::Canvas("TournamentCanvas", 15, nullptr);
    GameObject* tourPage = TournamentBuilder::BuildTournamentPage(tourCanvas->transform());
    Ref<GameObject> shopRef(shopPanel), tourRef(tourPage);
    // The shop's manager opens the page when there is one; without it the bare panel is switched
    // on, so the tab still does something. The three functions below follow the same pattern.
    menu->ShopOpen = [shopRef] {
        if (M_Shop* shop = M_Shop::I())
            shop->Open();
        else if (shopRef)
            shopRef->SetActive(true);
    };
    menu->ShopClose = [shopRef] {
        if (M_Shop* shop = M_Shop::I())
            shop->Close();
        else if (shopRef)
            shopRef->SetActive(false);
    };
    menu->TournamentOpen = [tourRef] {
        if (M_Tournament* t = M_Tournament::I())
            t->Open();
        else if (tourRef)
            tourRef->SetActive(true);
    };
    menu->TournamentClose = [tourRef] {
        if (M_Tournament* t = M_Tournament::I())
            t->Close();
        else if (tourRef)
            tourRef->SetActive(false);
    };

    // Panels the flow after a battle can show here, above the menu.
    GameObject* overlay = K::Canvas("MetaOverlayCanvas", 35, nullptr);
    // These go on an overlay above the bottom bar, since they are not pages the tabs switch to.
    ShopBuilder::BuildUnlockPanel(overlay->transform());
    TournamentBuilder::BuildLeaderboard(overlay->transform());

    GameObject* coinCanvas = K::Canvas("CoinFlightCanvas", 40, nullptr);
    BuildCoinFlight(&coinCanvas->transform());

    // Keyboard and gamepad focus, with its frame above everything but the transitions.
    GameObject* focusCanvas = K::Canvas("FocusCanvas", 45, nullptr);
    RectTransform* frame =
        K::Box("FocusFrame", &focusCanvas->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    const float w = 8;
    // Each edge is anchored along one whole side, with 0 for its length and 8 for its thickness,
    // and is moved inwards by half of that. The top one, at y -4, fills the upper 8 units, so the
    // frame keeps its thickness when it is resized round another control.
    const struct {
        const char* name;
        Vector2 min, max, pos, size;
    } edges[] = {{"Top", {0, 1}, {1, 1}, {0, -w / 2}, {0, w}},
                 {"Bottom", {0, 0}, {1, 0}, {0, w / 2}, {0, w}},
                 {"Left", {0, 0}, {0, 1}, {w / 2, 0}, {w, 0}},
                 {"Right", {1, 0}, {1, 1}, {-w / 2, 0}, {w, 0}}};
    for (const auto& e : edges) {
        RectTransform* edge =
            K::Box(std::string("FocusFrame_") + e.name, K::T(*frame), {0, 0}, {0.5f, 0.5f}, e.pos, e.size);
        // Box sets a single anchor point; this stretches the edge along its side.
        edge->SetAnchors(e.min, e.max);
        K::Fill(*edge, Palette::Gold, ImageShape::Rounded, 4);
    }
    frame->gameObject().SetActive(false);
    auto* focus = GameObject::Create("MenuFocus")->AddComponent<MenuFocus>();
    focus->Frame = frame;
    Ref<MainMenuUIManager> menuRef(menu);
    Ref<MainMenuSettings> settingsRef(settings);
    // Each press undoes one thing, the topmost first: the settings panel, then the drawer, then
    // the page. On the base page with nothing open it does nothing.
    focus->Back = [menuRef, settingsRef] {
        if (settingsRef && settingsRef->isOpen()) {
            settingsRef->Close();
            return;
        }
        if (!menuRef) return;
        if (menuRef->isSettingsOpen) {
            menuRef->ToggleSettings();
            return;
        }
        if (menuRef->page() != "Base") menuRef->OpenBase();
    };

    // The shop closing while shown goes back to the base page.
    static EventHandle shopClosed;
    // The handle is static and outlives the scene, so a second Build first removes the handler of
    // the one before; otherwise one more would be left on the event each time.
    if (shopClosed) M_Shop::OnClosedWhileShown.Unsubscribe(shopClosed);
    shopClosed = M_Shop::OnClosedWhileShown.Subscribe([menuRef] {
        if (menuRef) menuRef->TurnBackToLastPageBeforeMarket();
    });

    // Drops what the bot remembers of the previous scene, now that the menu it will tap is
    // complete.
    MetaBot::Install();
}
