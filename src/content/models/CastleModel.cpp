#include "content/models/CastleModel.h"

#include <array>
#include <cmath>
#include <string>

#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/ShapeBuilder.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Assets.h"

using namespace platform;

namespace {

constexpr int kStone = 0, kOwner = 1;
constexpr Color kWhite{1, 1, 1, 1};
const Color kWall = Palette::Stone;
const Color kWallLight = Palette::Shade(Palette::Stone, 0.35f);
const Color kWallDark = Palette::StoneDark;
const Color kOpening{0.22f, 0.20f, 0.24f, 1};
const Color kDoor = Palette::WoodDark;

// Where an archer stands and which way it looks (degrees about y; 0 is +z).
struct Spot {
    Vector3 position;
    float yaw;
};

// A level's shapes and its anchors, as one recipe.
struct Plan {
    ShapeBuilder shapes{2};
    std::vector<Spot> spots;
    float top = 0;  // highest roof or battlement, for the bar
};

float YawOut(float x, float z) {
    return std::atan2(x, z) * math::Rad2Deg;
}

void Battlements(ShapeBuilder& b, const Vector3& centre, float radius, float y, int count, const Color& c,
                 int slot = kStone) {
    for (int i = 0; i < count; ++i) {
        float a = 2 * math::Pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        Vector3 p{centre.x + radius * std::cos(a), y + 0.15f, centre.z + radius * std::sin(a)};
        b.Box(p, {0.24f, 0.3f, 0.24f}, c, slot, {0, -a * math::Rad2Deg, 0});
    }
}

void Window(ShapeBuilder& b, const Vector3& at, float yaw, const Vector3& size = {0.16f, 0.34f, 0.06f}) {
    b.Box(at, size, kOpening, kStone, {0, yaw, 0});
}

// A round tower. Open towers carry battlements and an archer; roofed ones a cone in
// the owner's colour. The crown just below the top is in the owner's colour too, so
// whose castle it is shows from above.
float Tower(Plan& plan, float x, float z, float r, float h, bool roofed, int segments = 8) {
    ShapeBuilder& b = plan.shapes;
    b.Cylinder({x, 0.15f, z}, r * 1.14f, 0.3f, segments, kWallDark);
    b.Cylinder({x, h * 0.5f, z}, r, h, segments, kWall);
    b.Cylinder({x, h + 0.12f, z}, r * 1.16f, 0.24f, segments, kWhite, kOwner);
    float top = h + 0.24f;
    // Slit windows on the sides the camera sees.
    for (float deg : {180.0f, 135.0f, -135.0f}) {
        float a = deg * math::Deg2Rad;
        Window(b, {x + std::sin(a) * r, h * 0.62f, z + std::cos(a) * r}, deg);
    }
    if (roofed) {
        float coneH = r * 2.2f;
        b.Cone({x, top + coneH * 0.5f, z}, r * 1.28f, coneH, segments, kWhite, kOwner);
        top += coneH;
    } else {
        b.Cylinder({x, top + 0.02f, z}, r * 1.05f, 0.04f, segments, kWallDark);
        Battlements(b, {x, 0, z}, r * 1.02f, top, segments, kWallLight);
        plan.spots.push_back({{x, top, z}, YawOut(x, z)});
        top += 0.3f;
    }
    plan.top = std::max(plan.top, top);
    return top;
}

// A straight curtain wall between two corners with a walk and merlons on top.
void Wall(Plan& plan, Vector2 from, Vector2 to, float h, float thick = 0.5f) {
    ShapeBuilder& b = plan.shapes;
    Vector2 d = to - from;
    float len = math::Magnitude(d);
    float yaw = std::atan2(d.x, d.y) * math::Rad2Deg;
    Vector2 mid = (from + to) * 0.5f;
    b.Box({mid.x, h * 0.5f, mid.y}, {thick, h, len}, kWall, kStone, {0, yaw, 0});
    b.Box({mid.x, 0.12f, mid.y}, {thick + 0.14f, 0.24f, len}, kWallDark, kStone, {0, yaw, 0});
    b.Box({mid.x, h + 0.03f, mid.y}, {thick + 0.06f, 0.06f, len}, kWallLight, kStone, {0, yaw, 0});
    int count = std::max(2, static_cast<int>(std::round(len / 0.62f)));
    // Merlons on the outer edge only, so the walk stays open.
    Vector2 n = math::Normalized(Vector2(d.y, -d.x));
    Vector2 c = (from + to) * 0.5f;
    if (glm::dot(n, c) < 0) n = -n;  // outwards, away from the castle's centre
    Vector2 edge = n * (thick * 0.5f - 0.1f);
    b.Merlons({from.x + edge.x + d.x * 0.06f, h, from.y + edge.y + d.y * 0.06f},
              {to.x + edge.x - d.x * 0.06f, h, to.y + edge.y - d.y * 0.06f}, count, {0.2f, 0.3f, 0.3f},
              kWallLight);
    plan.top = std::max(plan.top, h + 0.3f);
}

// A gate in a wall facing -z at (x, z): dark arch, wooden doors and a banner over it.
void Gate(Plan& plan, float x, float z, float width, float height) {
    ShapeBuilder& b = plan.shapes;
    b.Box({x, height * 0.5f, z - 0.26f}, {width, height, 0.06f}, kOpening);
    b.Box({x, height * 0.45f, z - 0.3f}, {width * 0.8f, height * 0.86f, 0.06f}, kDoor);
    b.Box({x, height * 0.45f, z - 0.34f}, {0.05f, height * 0.86f, 0.03f}, Palette::Iron);
    b.Box({x, height + 0.35f, z - 0.3f}, {width * 0.7f, 0.5f, 0.04f}, kWhite, kOwner);
}

// A square building with battlements (or a hip roof) and a door at the front.
float Keep(Plan& plan, float x, float z, Vector3 size, bool roofed, bool spot) {
    ShapeBuilder& b = plan.shapes;
    b.Box({x, 0.15f, z}, {size.x + 0.2f, 0.3f, size.z + 0.2f}, kWallDark);
    b.Box({x, size.y * 0.5f, z}, size, kWall);
    b.Box({x, size.y + 0.1f, z}, {size.x + 0.16f, 0.2f, size.z + 0.16f}, kWhite, kOwner);
    float top = size.y + 0.2f;
    // A door and two rows of windows on the front, one window on each side.
    b.Box({x, 0.45f, z - size.z * 0.5f - 0.02f}, {0.5f, 0.9f, 0.06f}, kDoor);
    for (float fx : {-0.3f, 0.3f}) Window(b, {x + fx * size.x, size.y * 0.62f, z - size.z * 0.5f - 0.02f}, 0);
    Window(b, {x - size.x * 0.5f - 0.02f, size.y * 0.62f, z}, 90);
    Window(b, {x + size.x * 0.5f + 0.02f, size.y * 0.62f, z}, 90);
    if (roofed) {
        float rh = std::min(size.x, size.z) * 0.75f;
        b.Pyramid({x, top + rh * 0.5f, z}, {size.x + 0.3f, rh, size.z + 0.3f}, kWhite, kOwner);
        top += rh;
    } else {
        float hx = size.x * 0.5f + 0.02f, hz = size.z * 0.5f + 0.02f;
        b.Box({x, top + 0.02f, z}, {size.x + 0.1f, 0.04f, size.z + 0.1f}, kWallDark);
        int nx = std::max(2, static_cast<int>(std::round(size.x / 0.55f)));
        int nz = std::max(2, static_cast<int>(std::round(size.z / 0.55f)));
        b.Merlons({x - hx, top, z - hz}, {x + hx, top, z - hz}, nx, {0.22f, 0.3f, 0.26f}, kWallLight);
        b.Merlons({x - hx, top, z + hz}, {x + hx, top, z + hz}, nx, {0.22f, 0.3f, 0.26f}, kWallLight);
        b.Merlons({x - hx, top, z - hz}, {x - hx, top, z + hz}, nz, {0.22f, 0.3f, 0.26f}, kWallLight);
        b.Merlons({x + hx, top, z - hz}, {x + hx, top, z + hz}, nz, {0.22f, 0.3f, 0.26f}, kWallLight);
        if (spot) plan.spots.push_back({{x, top, z - size.z * 0.2f}, 180});
        top += 0.3f;
    }
    plan.top = std::max(plan.top, top);
    return top;
}

// A pole with a flag in the owner's colour (flying towards +x) and a gold knob.
void Flag(Plan& plan, float x, float y, float z, float pole = 1.3f, float size = 1.0f) {
    ShapeBuilder& b = plan.shapes;
    b.Cylinder({x, y + pole * 0.5f, z}, 0.045f, pole, 5, Palette::Iron);
    b.Sphere({x, y + pole + 0.05f, z}, {0.08f, 0.08f, 0.08f}, 5, 3, Palette::Gold);
    Vector3 c{x + 0.4f * size, y + pole - 0.26f * size, z};
    b.Box(c, {0.78f * size, 0.48f * size, 0.05f}, kWhite, kOwner, {0, 0, 0});
    // A swallow tail: the fly end in two points reads as a flag, not a board.
    b.Prism({x + 0.84f * size, y + pole - 0.26f * size, z}, {0.48f * size, 0.14f * size, 0.05f}, kWhite,
            kOwner, {0, 0, -90});
    plan.top = std::max(plan.top, y + pole + 0.1f);
}

// A hanging banner on a wall face that looks towards -z.
void Banner(Plan& plan, float x, float y, float z, float w = 0.42f, float h = 0.8f) {
    plan.shapes.Box({x, y, z}, {w, h, 0.04f}, kWhite, kOwner);
    plan.shapes.Box({x, y + h * 0.5f, z - 0.01f}, {w + 0.1f, 0.06f, 0.05f}, Palette::WoodDark);
}

// The six levels: each adds to the last, so the castle visibly grows.
Plan Level(int level) {
    Plan p;
    ShapeBuilder& b = p.shapes;
    switch (level) {
        case 1: {  // a lone watchtower
            b.Cylinder({0, 0.08f, 0}, 1.35f, 0.16f, 10, kWallDark);
            float top = Tower(p, 0, 0, 0.95f, 2.3f, false, 10);
            b.Box({0, 0.5f, -0.95f}, {0.5f, 0.95f, 0.1f}, kDoor);
            Banner(p, 0, 1.55f, -0.99f);
            Flag(p, 0.55f, top - 0.3f, 0.45f);
            break;
        }
        case 2: {  // a keep with a tower
            float top = Keep(p, 0, 0.1f, {2.3f, 2.5f, 2.1f}, false, true);
            Tower(p, 1.3f, 1.0f, 0.72f, 3.3f, true);
            p.spots.push_back({{-0.6f, top - 0.3f, -0.3f}, 200});
            Banner(p, -0.55f, 1.6f, -0.97f);
            Banner(p, 0.55f, 1.6f, -0.97f);
            Flag(p, -0.8f, top - 0.3f, 0.7f);
            break;
        }
        case 3: {  // a keep behind a front wall with two towers and a gate
            float top = Keep(p, 0, 0.6f, {2.5f, 3.0f, 2.2f}, true, false);
            Wall(p, {-1.8f, -1.3f}, {1.8f, -1.3f}, 1.7f);
            p.spots.push_back({{0, 1.7f, -1.3f}, 180});  // on the walk over the gate
            Tower(p, -1.9f, -1.3f, 0.68f, 2.7f, false);
            Tower(p, 1.9f, -1.3f, 0.68f, 2.7f, false);
            Gate(p, 0, -1.3f + 0.25f, 0.9f, 1.2f);
            Banner(p, -0.65f, 2.1f, -0.52f);
            Banner(p, 0.65f, 2.1f, -0.52f);
            Flag(p, 0, top - 0.1f, 0.6f, 1.3f);
            break;
        }
        case 4: {  // a walled castle: four corner towers round a roofed keep
            const float s = 2.7f;
            for (auto [x0, z0, x1, z1] : std::array<std::array<float, 4>, 4>{
                     {{-s, -s, s, -s}, {s, -s, s, s}, {s, s, -s, s}, {-s, s, -s, -s}}})
                Wall(p, {x0, z0}, {x1, z1}, 1.7f);
            for (float x : {-s, s})
                for (float z : {-s, s}) Tower(p, x, z, 0.74f, 2.8f, false);
            Gate(p, 0, -s + 0.25f, 1.0f, 1.25f);
            float top = Keep(p, 0, 0.5f, {2.3f, 3.3f, 2.3f}, true, false);
            Flag(p, 0, top - 0.15f, 0.5f, 1.4f);
            Banner(p, -1.3f, 1.05f, -s - 0.27f);
            Banner(p, 1.3f, 1.05f, -s - 0.27f);
            break;
        }
        case 5: {  // bigger walls with roofed towers, a gatehouse and a keep with turrets
            const float s = 3.1f;
            for (auto [x0, z0, x1, z1] : std::array<std::array<float, 4>, 4>{
                     {{-s, -s, s, -s}, {s, -s, s, s}, {s, s, -s, s}, {-s, s, -s, -s}}})
                Wall(p, {x0, z0}, {x1, z1}, 2.0f, 0.6f);
            for (float x : {-s, s})
                for (float z : {-s, s}) Tower(p, x, z, 0.85f, 3.3f, true);
            Tower(p, -0.95f, -s, 0.6f, 2.9f, false);  // the gatehouse
            Tower(p, 0.95f, -s, 0.6f, 2.9f, false);
            Gate(p, 0, -s + 0.3f, 1.0f, 1.4f);
            // Archers on the side and back walks.
            p.spots.push_back({{-s, 2.0f, 0}, -90});
            p.spots.push_back({{s, 2.0f, 0}, 90});
            p.spots.push_back({{0, 2.0f, s}, 0});
            float top = Keep(p, 0, 0.6f, {2.8f, 3.8f, 2.6f}, false, false);
            for (float x : {-1.4f, 1.4f})
                for (float z : {-0.7f, 1.9f}) {
                    b.Cylinder({x, top + 0.3f, z}, 0.32f, 0.9f, 6, kWall);
                    b.Cone({x, top + 1.15f, z}, 0.42f, 0.8f, 6, kWhite, kOwner);
                }
            Flag(p, 0, top - 0.3f, 0.6f, 1.8f, 1.2f);
            Banner(p, -1.6f, 1.3f, -s - 0.32f);
            Banner(p, 1.6f, 1.3f, -s - 0.32f);
            break;
        }
        default: {  // a citadel: the great tower with its spire rises over everything
            const float s = 3.5f;
            for (auto [x0, z0, x1, z1] : std::array<std::array<float, 4>, 4>{
                     {{-s, -s, s, -s}, {s, -s, s, s}, {s, s, -s, s}, {-s, s, -s, -s}}})
                Wall(p, {x0, z0}, {x1, z1}, 2.3f, 0.7f);
            for (float x : {-s, s})
                for (float z : {-s, s}) Tower(p, x, z, 1.0f, 3.9f, true, 10);
            Tower(p, -s, 0.3f, 0.75f, 3.2f, false);  // mid towers on the sides and the back
            Tower(p, s, 0.3f, 0.75f, 3.2f, false);
            Tower(p, 0, s, 0.75f, 3.2f, false);
            Tower(p, -1.05f, -s, 0.68f, 3.3f, false);  // the gatehouse
            Tower(p, 1.05f, -s, 0.68f, 3.3f, false);
            Gate(p, 0, -s + 0.35f, 1.1f, 1.6f);
            float keepTop = Keep(p, 0, 0.5f, {3.2f, 4.2f, 3.0f}, false, false);
            p.spots.push_back({{0, keepTop - 0.3f, -0.55f}, 180});
            // The great tower, gold-crowned under a tall spire.
            const float gh = 6.4f, gr = 0.95f;
            b.Cylinder({0, gh * 0.5f, 0.9f}, gr, gh, 10, kWall);
            b.Cylinder({0, gh + 0.14f, 0.9f}, gr * 1.18f, 0.28f, 10, Palette::Gold);
            Battlements(b, {0, 0, 0.9f}, gr * 1.1f, gh + 0.28f, 10, Palette::Gold);
            for (float deg : {180.0f, 140.0f, -140.0f})
                Window(b,
                       {std::sin(deg * math::Deg2Rad) * gr, gh * 0.75f,
                        0.9f + std::cos(deg * math::Deg2Rad) * gr},
                       deg);
            b.Cone({0, gh + 0.28f + 1.5f, 0.9f}, gr * 1.0f, 3.0f, 10, kWhite, kOwner);
            p.top = std::max(p.top, gh + 3.3f);
            Flag(p, 0, gh + 3.0f, 0.9f, 1.2f, 1.3f);
            for (float x : {-s, s}) Flag(p, x, 3.9f + 0.24f + 2.2f, -s, 1.0f, 0.9f);
            Banner(p, -1.9f, 1.45f, -s - 0.37f, 0.5f, 1.0f);
            Banner(p, 1.9f, 1.45f, -s - 0.37f, 0.5f, 1.0f);
            Banner(p, -0.8f, 3.0f, 0.5f - 1.5f - 0.02f, 0.46f, 1.1f);
            Banner(p, 0.8f, 3.0f, 0.5f - 1.5f - 0.02f, 0.46f, 1.1f);
            break;
        }
    }
    return p;
}

struct LevelAsset {
    std::shared_ptr<Mesh> mesh;
    std::vector<Spot> spots;
    float top = 0;
};

const LevelAsset& Asset(int level) {
    static std::array<LevelAsset, CastleModel::kLevels> assets;
    LevelAsset& a = assets[static_cast<size_t>(level - 1)];
    if (!a.mesh) {
        Plan p = Level(level);
        a.mesh = p.shapes.Build("CastleLevel" + std::to_string(level));
        a.spots = std::move(p.spots);
        a.top = p.top;
    }
    return a;
}

}  // namespace

int CastleModel::ClampLevel(int level) {
    return math::Clamp(level, 1, kLevels);
}

int CastleModel::ArcherSpotCount(int level) {
    return static_cast<int>(Asset(ClampLevel(level)).spots.size());
}

float CastleModel::RangeRadius(int level) {
    return 6.0f + 0.6f * static_cast<float>(ClampLevel(level) - 1);
}

float CastleModel::HalfSize(int level) {
    constexpr std::array<float, kLevels> half{1.4f, 1.7f, 2.6f, 3.5f, 4.0f, 4.5f};
    return half[static_cast<size_t>(ClampLevel(level) - 1)];
}

float CastleModel::DropRadius(int level) {
    // Reaching the walls from any side is enough to pour.
    return HalfSize(level) + 1.3f;
}

void CastleModel::Fill(GameObject& root, int level, const Color& owner) {
    auto ownerMat = ModelMaterials::Own("CastleOwner", owner);
    auto stone = ModelMaterials::VertexColored();
    auto controller = AnimatorController::FromAssets(Assets::Root() / "animators", "CastleLevel");
    std::vector<GameObject*> models;
    for (int l = 1; l <= kLevels; ++l) {
        const LevelAsset& asset = Asset(l);
        auto* model = ModelKit::Node("Level" + std::to_string(l), &root.transform());
        Transform& m = model->transform();
        ModelKit::Node("RangeAnchor", &m, {0, 0.5f, 0}, {0, 0, 0}, Vector3(RangeRadius(l)));
        ModelKit::Node("DropPoint", &m, {0, 0.5f, 0}, {0, 0, 0}, Vector3(DropRadius(l)));
        ModelKit::Node("BarAnchor", &m, {0, asset.top + 0.9f, 0});
        for (size_t i = 0; i < asset.spots.size(); ++i)
            ModelKit::Node("ArcherSpot" + std::to_string(i), &m, asset.spots[i].position,
                           {0, asset.spots[i].yaw, 0});
        ModelKit::Part("Mesh", &m, asset.mesh, {stone, ownerMat});
        if (controller) model->AddComponent<Animator>()->SetController(controller);
        models.push_back(model);
    }
    auto* look = root.AddComponent<CastleLook>();
    look->Bind(models);
    look->SetOwnerColor(owner);
    look->SetLevel(level);
}

GameObject* CastleModel::Build(int level, const Color& owner, Transform* parent) {
    auto* g = GameObject::Create("Castle", parent);
    Fill(*g, level, owner);
    return g;
}

void CastleLook::Bind(const std::vector<GameObject*>& levels) {
    levels_.assign(levels.begin(), levels.end());
}

GameObject* CastleLook::levelModel(int level) const {
    size_t i = static_cast<size_t>(CastleModel::ClampLevel(level) - 1);
    return i < levels_.size() ? levels_[i].get() : nullptr;
}

void CastleLook::SetLevel(int level) {
    level_ = CastleModel::ClampLevel(level);
    for (size_t i = 0; i < levels_.size(); ++i)
        if (GameObject* g = levels_[i].get()) g->SetActive(static_cast<int>(i) + 1 == level_);
}

void CastleLook::SetOwnerColor(const Color& c) {
    owner_ = c;
    // Whatever material each level draws its owner's slot with now (shared or its own copy).
    for (auto& l : levels_)
        if (GameObject* g = l.get())
            if (Transform* mesh = g->transform().Find("Mesh"))
                if (auto* r = mesh->gameObject().GetComponent<MeshRenderer>())
                    if (Material* m = r->MaterialForSlot(1)) m->SetColor(c);
}
