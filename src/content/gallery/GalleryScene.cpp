/*
 * Builds a demonstration scene in code: an island with shapes, a live monitor, bricks, effects and
 * a layer of interface widgets. BuildGallery runs the steps in order, and most objects come from
 * Solid, which also notes them by name in the shared map `built`. BuildShadows reads that map to
 * lay a blot under chosen objects, so it must run after the steps that make them. The map holds
 * plain pointers to scene objects and is emptied before and after the build. Orbit and Spin then
 * keep some of the objects moving each frame.
 */
#include "content/gallery/GalleryScene.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenMarker.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"
#include "platform/storage/Assets.h"

#include "content/gallery/GalleryWidgets.h"
#include "content/palette/Palette.h"

using namespace platform;

namespace {

// The team colours of the game.
const Color kHero = Palette::Hero;
const Color kRed = Palette::Red;
const Color kYellow = Palette::Yellow;
const Color kGreen = Palette::Green;
const Color kPurple = Palette::Purple;
const Color kOrange = Palette::Orange;
const Color kSea = Palette::Sea;
const Color kSand = Palette::Sand;
const Color kGrass = Palette::Grass;

// Makes a new material on each call, even for a name already used. Objects that are to share one
// must be handed the same pointer, as the rocks and bricks are.
std::shared_ptr<Material> Mat(const char* name, const Color& c) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(c);
    return m;
}

// What this build made, by name (GameObject::Find sees only loaded scenes).
std::map<std::string, GameObject*> built;

// Creates an object with a mesh and a material and notes it in `built`, so that BuildShadows can
// find it by its name. Mesh and material are shared pointers, so one pair can serve many objects.
GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                  const Vector3& pos, const Vector3& euler = {0, 0, 0}, const Vector3& scale = {1, 1, 1}) {
    auto* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    g->transform().SetEulerAngles(euler);
    g->transform().SetLocalScale(scale);
    g->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    // emplace leaves an existing entry alone, so for a repeated name such as "Rock" or "Brick" the
    // map keeps the first object made.
    built.emplace(name, g);
    return g;
}

// One part of a posed figure: the object sits at the joint, its mesh hangs off it,
// so the pose turns the part about the joint.
Transform& FigurePart(const char* name, Transform& parent, const Vector3& joint, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> mat, const Vector3& meshOffset) {
    // Two nested objects are needed: the outer one carries the joint's position and rotation, the
    // inner one only the mesh's offset. With a single object the part would turn about the middle
    // of its mesh instead of the joint.
    auto* part = GameObject::Create(name, &parent);
    part->transform().SetLocalPosition(joint);
    auto* m = GameObject::Create(std::string(name) + " Mesh", &part->transform());
    m->transform().SetLocalPosition(meshOffset);
    m->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return part->transform();
}

// A figure of simple shapes that the fighter's animator controller and the
// procedural poses keep dancing.
void BuildDancer(const Vector3& position) {
    auto* dancer = GameObject::Create("Dancer");
    dancer->transform().SetPosition(position);
    dancer->transform().SetEulerAngles({0, 200, 0});  // towards the camera
    auto shirt = Mat("DancerShirt", {0.95f, 0.55f, 0.15f, 1});
    auto skin = Mat("DancerSkin", Palette::Skin);
    auto trousers = Mat("DancerLegs", {0.25f, 0.25f, 0.45f, 1});
    Transform& root = dancer->transform();
    // The mesh offset is about half the part's length, which puts the joint at one end: 0.27 up
    // for the 0.55 tall body, 0.3 down for the 0.6 long legs.
    Transform& body =
        FigurePart("Body", root, {0, 0.62f, 0}, Mesh::Box({0.46f, 0.55f, 0.28f}), shirt, {0, 0.27f, 0});
    // Head and arms are children of the body and lean with it. The legs hang from the root, so
    // they stay where they are when the body turns.
    FigurePart("Head", body, {0, 0.6f, 0}, Mesh::Sphere(0.2f, 10, 8), skin, {0, 0.18f, 0});
    FigurePart("ArmL", body, {-0.3f, 0.5f, 0}, Mesh::Box({0.13f, 0.46f, 0.13f}), shirt, {0, -0.22f, 0});
    FigurePart("ArmR", body, {0.3f, 0.5f, 0}, Mesh::Box({0.13f, 0.46f, 0.13f}), shirt, {0, -0.22f, 0});
    FigurePart("LegL", root, {-0.12f, 0.62f, 0}, Mesh::Box({0.16f, 0.6f, 0.16f}), trousers, {0, -0.3f, 0});
    FigurePart("LegR", root, {0.12f, 0.62f, 0}, Mesh::Box({0.16f, 0.6f, 0.16f}), trousers, {0, -0.3f, 0});
    auto* animator = dancer->AddComponent<Animator>();
    animator->SetController(AnimatorController::FromAssets(Assets::Root() / "animators", "Fighter"));
    animator->SetBool("Dance", true);
    dancer->AddComponent<PoseRig>();
    built.emplace("Dancer", dancer);
}

// A soft dark blot on the grass under a shape, a little away from the sun: the
// toy look's stand-in for shadows.
void Shadow(const GameObject* over, float radius) {
    // Material and disc are made on the first call and then shared by every shadow, in later
    // builds as well. A change to this material would show under all the shapes at once.
    static std::shared_ptr<Material> mat = [] {
        auto m = std::make_shared<Material>("Blob Shadow", ShaderKind::Unlit);
        m->SetColor(Palette::Shadow);
        return m;
    }();
    static std::shared_ptr<Mesh> disc = Mesh::Disc(1, 16);
    Vector3 p = over->transform().position();
    auto* g = GameObject::Create("Shadow");
    // Only x and z come from the object; the height is fixed just above the grass, whose top is at
    // 0.05 + 0.3 / 2 = 0.2. The position is read once and the blot is no child of the object, so
    // it would not follow one that moves.
    g->transform().SetPosition({p.x - 0.08f, 0.212f, p.z + 0.12f});
    g->transform().SetLocalScale({radius, 1, radius});
    g->AddComponent<MeshRenderer>(disc, mat);
}

void Label(GameObject* g, const char* text, float height, const Color& c = {1, 1, 1, 1}) {
    auto* t = g->AddComponent<WorldText>();
    t->text = text;
    t->offset = {0, height, 0};
    t->size = 24;
    t->color = c;
}

// Spins and circles so the trail and the turning shapes show motion.
class Orbit : public Component {
public:
    // Middle of the circle in world space; the object's own starting position is overwritten by
    // the first Update.
    Vector3 centre{0, 1, 0};
    float radius = 1.5f;
    float speed = 2.0f;  // radians per second
    // Angle in radians at time zero, which can set several orbiting objects apart on the same
    // circle.
    float phase = 0;

protected:
    void Update() override {
        // The angle is worked out from the total time, not added up frame by frame, so the path
        // does not depend on the frame rate. At 2 radians per second a lap takes about 3.14
        // seconds.
        float a = phase + GameTime().time() * speed;
        // The height uses twice the angle, so the object rises and dips twice in each lap, by at
        // most 0.25 either way. At angle 0 it stands at the centre plus the radius along x.
        transform().SetPosition(centre +
                                Vector3(std::cos(a) * radius, 0.25f * std::sin(a * 2), std::sin(a) * radius));
    }
};

class Spin : public Component {
public:
    float degreesPerSecond = 40;

protected:
    // Turns by a share of the frame's duration, so the speed holds at any frame rate: 40 degrees
    // per second makes a full turn in 9 seconds.
    void Update() override { transform().Rotate({0, degreesPerSecond * GameTime().deltaTime(), 0}); }
};

void BuildLook() {
    // The render settings are shared state, so they are reset first to keep values set by an
    // earlier scene out of this one.
    RenderSettings::Reset();
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({48, -35, 0});
    sun->AddComponent<Light>();

    auto* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 8.5f, -12.5f});
    camObj->transform().LookAt(Vector3(0, 0.4f, 2.2f));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60;
    // The sea reaches to x = 120 and z = 160, about 210 units from the camera at its far corners,
    // so a far plane of 400 does not cut it off.
    cam->farClipPlane = 400;
}

// Flat sea in faceted triangles, each a slightly different blue, for the low-poly look.
std::shared_ptr<Mesh> SeaMesh(float size, int cells) {
    std::vector<Vector3> pts;
    std::vector<Color> cols;
    float step = size / static_cast<float>(cells);
    // The seed is a constant, so each build gets the same pattern of shades and screenshots can be
    // compared.
    uint32_t h = 2166136261u;
    auto shade = [&]() {
        // Unsigned multiplication wraps round on overflow, which is well defined and is what
        // scatters the values. `h` is captured by reference, so each call goes on from the last.
        h = (h ^ 0x9E3779B9u) * 16777619u;
        // Takes one byte of the hash and maps it to 0..1. A value of 0.5 gives the tint 0.97,
        // 0.985, 0.985, so shades stay near white, with red varying most.
        float v = static_cast<float>((h >> 8) & 0xFF) / 255.0f;
        return Color(0.92f + 0.1f * v, 0.95f + 0.07f * v, 0.96f + 0.05f * v, 1);
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            float x0 = -size / 2 + static_cast<float>(i) * step,
                  z0 = -size / 2 + static_cast<float>(j) * step;
            Vector3 a{x0, 0, z0}, b{x0, 0, z0 + step}, c{x0 + step, 0, z0 + step}, d{x0 + step, 0, z0};
            Color s1 = shade(), s2 = shade();
            // Corners are repeated, not shared, so that each triangle can have one flat colour on
            // its three points. Both triangles go round in the same direction and so face the same
            // way. Points and colours must stay equal in number and order.
            pts.insert(pts.end(), {a, b, c, a, c, d});
            cols.insert(cols.end(), {s1, s1, s1, s2, s2, s2});
        }
    return Mesh::FromTriangles(pts, cols);
}

void BuildIsland() {
    // The layers rise in small steps so that no two surfaces lie in one plane and flicker: sea at
    // -0.05, shallows at -0.02, the sand's top at -0.2 + 0.25 = 0.05 and the grass's top at 0.2.
    Solid("Sea", SeaMesh(240, 40), Mat("Sea", kSea), {0, -0.05f, 40});
    Solid("Shallows", Mesh::Disc(1, 13), Mat("Shallows", Palette::Shallows), {0, -0.02f, 2.2f}, {0, 8, 0},
          {7.6f, 1, 9.2f});
    Solid("Sand", Mesh::Cylinder(1, 1, 13), Mat("Sand", kSand), {0, -0.2f, 2.2f}, {0, 8, 0},
          {6.4f, 0.5f, 8.0f});
    Solid("Grass", Mesh::Cylinder(1, 1, 13), Mat("Grass", kGrass), {0, 0.05f, 2.5f}, {0, 20, 0},
          {5.5f, 0.3f, 7.0f});
    auto rock = Mat("Rock", Palette::Rock);
    auto rockMesh = Mesh::Sphere(0.5f, 6, 4);
    Solid("Rock", rockMesh, rock, {-5.6f, 0, -4.5f}, {10, 30, 0}, {1.4f, 0.8f, 1.1f});
    Solid("Rock", rockMesh, rock, {6.5f, 0, 9}, {0, 70, 15}, {2, 1.1f, 1.6f});
}

void BuildShapes() {
    // The three columns of the grid of shapes. Heights are chosen so that each shape's underside
    // is near or above the grass at 0.2: a box one unit tall stands at 0.7.
    const float left = -2.5f, mid = 0, right = 2.5f;
    // Front row: the plain shapes in team colours.
    auto* box = Solid("Box", Mesh::Box({1, 1, 1}), Mat("Hero", kHero), {left, 0.7f, -2.2f}, {0, 25, 0});
    box->AddComponent<Spin>();
    auto* sphere = Solid("Sphere", Mesh::Sphere(0.55f, 12, 8), Mat("Rival", kRed), {mid, 0.75f, -2.2f});
    auto* outline = sphere->AddComponent<Outline>();
    outline->color = {1, 1, 1, 1};
    outline->width = 0.06f;
    Solid("Capsule", Mesh::Capsule(0.35f, 1.3f, 10, 3), Mat("Yellow", kYellow), {right, 0.85f, -2.2f});

    Solid("Cylinder", Mesh::Cylinder(0.45f, 1.0f, 10), Mat("Green", kGreen), {left, 0.7f, 0.3f});
    Solid("Cone", Mesh::Cone(0.5f, 1.2f, 9), Mat("Purple", kPurple), {mid, 0.8f, 0.3f});
    auto glow = Mat("Glow", kOrange);
    glow->SetEmission({0.45f, 0.2f, 0.0f, 1});
    auto* ring = Solid("Ring", Mesh::Ring(0.3f, 0.55f, 0.18f, 20), glow, {right, 0.8f, 0.3f}, {70, 0, 0});
    ring->AddComponent<Spin>()->degreesPerSecond = 60;

    // Back row: a texture, see-through, two material slots, a free triangle list.
    auto checker = Mat("Checker", {1, 1, 1, 1});
    checker->SetMainTexture(Texture::Checker(64, 4, {1, 1, 1, 1}, {0.25f, 0.3f, 0.4f, 1}));
    Solid("Textured", Mesh::Box({1, 1, 1}), checker, {left, 0.7f, 2.8f}, {0, -20, 0});
    auto glass = Mat("Glass", {0.75f, 0.92f, 1.0f, 0.45f});
    Solid("Glass", Mesh::Sphere(0.6f, 14, 9), glass, {mid, 0.85f, 2.8f});

    // Combine is given raw pointers to these two meshes, so the shared pointers must stay alive
    // until it returns.
    auto base = Mesh::Cylinder(0.5f, 1.0f, 8);
    auto roof = Mesh::Cone(0.7f, 0.8f, 8);
    // The roof is raised by half the base's height plus half its own, 0.5 + 0.4 = 0.9, so the cone
    // stands on top of the cylinder.
    auto tower = Mesh::Combine({{base.get(), math::TRS({0, 0, 0}, math::Identity, math::One)},
                                {roof.get(), math::TRS({0, 0.9f, 0}, math::Identity, math::One)}});
    // Made without Solid because it needs two materials, so it has to be entered in `built` by
    // hand for its shadow to be found.
    auto* t = GameObject::Create("Tower");
    built.emplace("Tower", t);
    t->transform().SetPosition({right, 0.7f, 2.8f});
    // The materials follow the order of the parts in Combine: the wall for the cylinder, the roof
    // for the cone.
    t->AddComponent<MeshRenderer>(tower, nullptr)
        ->SetSharedMaterials({Mat("Wall", kSand), Mat("Roof", kRed)});

    // An octahedron from a free triangle list, with a white tip on every face.
    std::vector<Vector3> gem;
    std::vector<Color> gemColors;
    const Vector3 rim[4] = {{0.5f, 0, 0}, {0, 0, 0.5f}, {-0.5f, 0, 0}, {0, 0, -0.5f}};
    // Each pass adds one upper and one lower face, eight in all. The index wraps, so the last pass
    // joins corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) {
        const Vector3 &a = rim[i], &b = rim[(i + 1) % 4];
        // The lower face takes its rim corners in the opposite order, b before a, because seen
        // from below the direction is reversed; this keeps both faces pointing outwards.
        gem.insert(gem.end(), {{0, 0.8f, 0}, a, b, {0, -0.8f, 0}, b, a});
        // One colour per point in the same order as the points above: tip and two rim corners,
        // first for the upper face and then for the lower.
        gemColors.insert(gemColors.end(), {Color(1), Color(0.3f, 0.9f, 0.8f, 1), Color(0.3f, 0.9f, 0.8f, 1),
                                           Color(0.1f, 0.6f, 0.6f, 1), Color(0.3f, 0.9f, 0.8f, 1),
                                           Color(0.3f, 0.9f, 0.8f, 1)});
    }
    auto* g =
        Solid("Gem", Mesh::FromTriangles(gem, gemColors), Mat("Gem", {1, 1, 1, 1}), {-4.1f, 1.0f, 1.6f});
    g->AddComponent<Spin>()->degreesPerSecond = -50;
}

// A second camera draws the red sphere into a texture shown on a board.
void BuildMonitor() {
    // The screen gets a layer of its own so that the monitor's camera can leave it out.
    const int screenLayer = Layers::NameToLayer("TransparentFX");
    // 256 by 192 has the same 4:3 shape as the 1.6 by 1.2 screen, so the picture is not stretched.
    // Camera and screen material share this one texture.
    auto target = std::make_shared<RenderTexture>(256, 192);
    auto* eye = GameObject::Create("Monitor Camera");
    eye->transform().SetPosition({1.6f, 1.6f, -3.8f});
    eye->transform().LookAt(Vector3(0, 0.75f, -2.2f));
    auto* cam = eye->AddComponent<Camera>();
    cam->targetTexture = target;
    cam->fieldOfView = 40;
    cam->farClipPlane = 12;  // it only needs the front row; the rest is culled
    // Without this mask the camera could draw the screen while rendering into the very texture the
    // screen shows.
    cam->cullingMask = Layers::Everything & ~Layers::Mask(screenLayer);

    auto* post = Solid("Monitor Post", Mesh::Cylinder(0.08f, 1.6f, 6), Mat("Post", Palette::WoodDark),
                       {4.3f, 0.8f, 3.8f});
    auto* frame = Solid("Monitor Frame", Mesh::Box({1.75f, 1.35f, 0.08f}),
                        Mat("Frame", {0.2f, 0.22f, 0.28f, 1}), {4.3f, 2.0f, 3.85f});
    // Unlit, so that the scene's light, already in the picture, is not applied to it a second
    // time.
    auto screenMat = std::make_shared<Material>("Monitor", ShaderKind::Unlit);
    screenMat->SetMainTexture(target);
    // The frame's front face lies at 3.85 - 0.04 = 3.81, so the screen at 3.79 sits just in front
    // of it and stays visible.
    auto* screen =
        Solid("Monitor", Mesh::Quad(1), screenMat, {4.3f, 2.0f, 3.79f}, {0, 0, 0}, {1.6f, 1.2f, 1});
    screen->SetLayer(screenLayer);
    // Boards face the main camera's side of the island.
    for (auto* g : {post, frame, screen}) g->transform().SetEulerAngles({0, -18, 0});
    frame->transform().SetPosition({4.3f, 2.0f, 3.85f});
}

void BuildShadows() {
    // Names must match those in `built`; one that is not there is passed over without an error.
    // The radius roughly follows the footprint: 0.72 for the box is slightly over half the
    // diagonal of its 1 by 1 base.
    const std::pair<const char*, float> under[] = {
        {"Box", 0.72f},  {"Sphere", 0.55f},  {"Capsule", 0.4f},      {"Cylinder", 0.5f},
        {"Cone", 0.52f}, {"Ring", 0.5f},     {"Textured", 0.72f},    {"Glass", 0.5f},
        {"Tower", 0.6f}, {"Fighter", 0.42f}, {"Monitor Post", 0.2f},
    };
    for (auto& [name, r] : under)
        if (auto it = built.find(name); it != built.end()) Shadow(it->second, r);
}

// All bricks use one mesh and one of two materials. With `extra` at zero or below, only the wall
// of 24 is built.
void BuildBricks(int extra) {
    auto brick = Mesh::Box({0.8f, 0.4f, 0.4f});
    auto mat = Mat("Brick", Palette::BrickSkins[0]);
    auto carried = Mat("BrickHero", {0.3f, 0.55f, 1.0f, 1});
    // A small wall at the back of the island; a few bricks in the carrier's colour.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            // Bricks are 0.8 wide and set 0.84 apart, leaving a gap of 0.04. Odd rows shift by
            // half a step, 0.42, to give a brick bond.
            float x = -2.3f + col * 0.84f + (row % 2) * 0.42f;
            // Scatters the second colour in a fixed pattern. It picks three bricks: row 0 column
            // 0, row 1 column 3 and row 3 column 2.
            bool hero = (row + 2 * col) % 7 == 0;
            Solid("Brick", brick, hero ? carried : mat, {x, 0.4f + row * 0.42f, 6.0f});
        }
    // The rest behind the island in stacks, for the brick-count bench.
    int perRow = 25;
    for (int i = 0; i < extra; ++i) {
        // Fills 25 across, then 20 high, then starts another row behind, so each row holds 500.
        // Brick 530 gets column 5, layer 1, row 1 and lands at x -5.8, y 0.62, z 14.
        int col = i % perRow, layer = (i / perRow) % 20, row = i / (perRow * 20);
        Solid("Brick", brick, mat, {-10 + col * 0.84f, 0.2f + layer * 0.42f, 13 + row * 1.0f});
    }
}

void BuildEffects() {
    auto* fountain = GameObject::Create("Sparks");
    fountain->transform().SetPosition({3.6f, 0.3f, 5.4f});
    auto* ps = fountain->AddComponent<ParticleSystem>();
    ps->rateOverTime = 45;
    ps->startSpeed = 3.5f;
    ps->startSpeedMax = 5;
    // Lifetime times rate sets how many sparks exist at once: 45 per second living 0.9 to 1.3
    // seconds makes roughly 40 to 59.
    ps->startLifetime = 0.9f;
    ps->startLifetimeMax = 1.3f;
    ps->startSize = 0.25f;
    ps->gravityModifier = 0.6f;
    ps->startColor = {1, 0.88f, 0.3f, 1};
    // The alpha ends at zero, so sparks fade out instead of vanishing at full strength.
    ps->endColor = {1, 0.4f, 0.1f, 0};
    ps->bursts = {{0, 25}};

    auto* runner = Solid("Runner", Mesh::Sphere(0.25f, 8, 6), Mat("Runner", kYellow), {0, 1, 0});
    auto* orbit = runner->AddComponent<Orbit>();
    orbit->centre = {-3.6f, 1.3f, 5.0f};
    orbit->radius = 1.0f;
    auto* trail = runner->AddComponent<TrailRenderer>();
    // In 0.7 seconds the runner covers 1.4 radians, so the trail spans a little under a quarter of
    // the circle.
    trail->time = 0.7f;
    trail->startWidth = 0.35f;
    trail->startColor = {1, 1, 1, 0.9f};
    trail->endColor = {1, 0.9f, 0.4f, 0};

    // A fighter with its health bar and name.
    auto* fighter =
        Solid("Fighter", Mesh::Capsule(0.35f, 1.4f, 10, 3), Mat("FighterBlue", kHero), {-1.3f, 0.9f, 4.5f});
    auto* bar = fighter->AddComponent<WorldBar>();
    bar->fill = 0.7f;
    bar->offset = {0, 1.15f, 0};
    bar->sizePixels = {110, 14};
    // Set higher than the bar's 1.15 so that name and bar do not overlap.
    Label(fighter, "Hero", 1.7f, {1, 1, 1, 1});

    BuildDancer({1.5f, 0.22f, 4.6f});

    auto* title = GameObject::Create("Title");
    title->transform().SetPosition({0, 4.6f, 6.0f});
    auto* tt = title->AddComponent<WorldText>();
    tt->text = "Brick Siege";
    tt->size = 64;
    tt->color = {1, 0.95f, 0.75f, 1};
    tt->outlineColor = {0.1f, 0.2f, 0.4f, 0.8f};

    // A rival far off to the right: the marker at the screen edge points at it.
    auto* rival = Solid("Far Rival", Mesh::Capsule(0.35f, 1.4f, 8, 2), Mat("RivalFar", kRed), {40, 0.9f, 0});
    auto* marker = GameObject::Create("Marker")->AddComponent<OffscreenMarker>();
    marker->target = rival;
    marker->color = kRed;
}

}  // namespace

void BuildGallery(int extraBricks) {
    // Drops entries a build that broke off may have left; because emplace keeps old entries, they
    // would hide the new objects.
    built.clear();
    BuildLook();
    BuildIsland();
    BuildShapes();
    BuildMonitor();
    BuildBricks(extraBricks);
    BuildEffects();
    // Has to come after BuildEffects, which makes the fighter, and before the map is cleared.
    BuildShadows();
    // The scene owns the objects, so pointers kept here would dangle once it is unloaded.
    built.clear();
    BuildGalleryWidgets();
}

void RegisterGalleryScene(SceneManager& scenes) {
    // The registered scene has no extra bricks; a caller wanting the larger load calls
    // BuildGallery with a count.
    scenes.Register("gallery", 90, [](SceneBuild& build) { build.Step([] { BuildGallery(0); }); });
}
