/*
 * Puts together a developer board with two separate tools and the view they share. One part makes
 * light, camera, sound and sea; another hands LevelGenerator a ball prefab, a platform and
 * colours; the last lays out a checkered grid for WorldGenerator, with things to place and a
 * cursor. The Ground layer ties the grid to its tool: the cells are put on it and the tool gets
 * its mask. Registering the scene builds nothing; the objects are made when its step runs.
 */
#include "content/battle/BoardScene.h"

#include <memory>
#include <string>

#include "battle/LevelGenerator.h"
#include "battle/WorldGenerator.h"
#include "battle_ui/AudioManager.h"
#include "content/app/AudioCatalogue.h"
#include "content/palette/Palette.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldText.h"

using namespace platform;

namespace {

constexpr int kGridCells = 6;          // the placement grid is kGridCells x kGridCells
constexpr float kGridCell = 2.0f;      // world units per cell
const Vector3 kGridCentre{0, 0, -19};  // in front of the board, towards the camera

// Each call makes a new material, so pieces meant to share one must be given the same pointer, as
// the grid cells are.
std::shared_ptr<Material> Mat(const std::string& name, const Color& c, ShaderKind shader = ShaderKind::Lit) {
    auto m = std::make_shared<Material>(name, shader);
    m->SetColor(c);
    return m;
}

GameObject* Solid(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                  const Vector3& at, Transform* parent = nullptr) {
    auto* g = GameObject::Create(name, parent);
    g->transform().SetPosition(at);
    g->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return g;
}

// The layer only the full view shows (Space): the sea and the sky dressing.
int SceneryLayer() {
    return Layers::NameToLayer("Water");
}

void BuildLookAndSound() {
    RenderSettings::Reset();
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    auto* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform().SetPosition({0, 44, -42});
    // From 44 up and 42 back, aiming at z -7 tilts the view about 51.5 degrees down, to a point
    // between the ball board at the origin and the grid round z -19.
    camObject->transform().LookAt(Vector3(0, 0, -7));
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->farClipPlane = 400;
    cam->backgroundColor = Palette::Sky;
    // All bits but the scenery's: the sea exists from the start but stays unseen until this mask
    // is widened.
    cam->cullingMask = Layers::Everything & ~Layers::Mask(SceneryLayer());
    camObject->AddComponent<AudioListener>();

    auto* audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    AudioManager::EnsureMixerGroups(audio->Mixer, audio->EffectsMixer, audio->BackgroundMixer);
    AudioCatalogue::Fill(*audio);

    GameObject* sea = Solid("Sea", Mesh::Quad(300), Mat("BoardSea", Palette::Sea), {0, -0.6f, 0});
    // Turned a quarter about x so that the upright quad lies flat.
    sea->transform().SetEulerAngles({90, 0, 0});
    sea->SetLayer(SceneryLayer());
}

// A ball with its cell marker (a flat disc just under it) as first child.
Prefab BallPrefab() {
    // Made on the first call and kept. The factory captures the shared pointers by value, so every
    // ball is made with the same two meshes and materials, and they live as long as the prefab.
    static Prefab p = [] {
        auto ballMesh = Mesh::Sphere(1.2f, 16, 12);
        auto ballMat = Mat("BoardBall", {1, 1, 1, 1});
        auto discMesh = Mesh::Disc(1.7f, 24);
        auto discMat = Mat("BoardMarker", Palette::Neutral, ShaderKind::Unlit);
        return Prefab("BoardBall", [=](GameObject& root) {
            root.AddComponent<MeshRenderer>(ballMesh, ballMat);
            auto* marker = GameObject::Create("Marker", &root.transform());
            // Just inside the ball's lowest point at -1.2. The disc's larger radius, 1.7 against
            // 1.2, leaves a rim of 0.5 to be seen from above.
            marker->transform().SetLocalPosition({0, -1.15f, 0});
            marker->AddComponent<MeshRenderer>(discMesh, discMat);
        });
    }();
    return p;
}

void BuildBallBoard() {
    auto* base = Solid("BoardPlatform", Mesh::Box({1, 0.02f, 1}), Mat("BoardBase", Palette::Sand),
                       {0, -1.45f, 0});  // top just under the markers
    auto* g = GameObject::Create("LevelGenerator");
    g->SetActive(false);  // filled in first: the board is made when it wakes
    auto* board = g->AddComponent<LevelGenerator>();
    board->levelType = LevelType::_5x5;
    board->offset = 4;
    board->Platform = base;
    board->Spawn = BallPrefab();
    board->colors = {Palette::Red,  Palette::Yellow, Palette::Green,  Palette::Purple, Palette::Orange,
                     Palette::Hero, Palette::Rock,   Palette::Wood,   Palette::Roof,   Palette::Shallows,
                     Palette::Skin, Palette::Iron,   Palette::Foliage};
    g->SetActive(true);

    auto* label = GameObject::Create("BoardLabel");
    label->transform().SetPosition({0, 2.5f, 12});
    auto* text = label->AddComponent<WorldText>();
    text->text = "Ball board (A: colours on the markers)";
    text->size = 22;
}

void BuildPlacementGrid() {
    const int gridLayer = Layers::NameToLayer("Ground");
    auto cellMesh = Mesh::Box({kGridCell * 0.94f, 0.2f, kGridCell * 0.94f});
    auto light = Mat("GridCellA", Palette::Grass), dark = Mat("GridCellB", Palette::GrassDark);
    // Offset of the first cell's centre from the middle: -(6 - 1) * 2 * 0.5 = -5. Centres
    // therefore run from -5 to 5 in x, and from -24 to -14 in z once the grid's centre is added.
    const float start = -(kGridCells - 1) * kGridCell * 0.5f;
    for (int row = 0; row < kGridCells; ++row)
        for (int col = 0; col < kGridCells; ++col) {
            const Vector3 at = kGridCentre + Vector3(start + col * kGridCell, 0.5f, start + row * kGridCell);
            // Row 2, column 3 gives GridCell15, and 2 + 3 is odd, so that cell is a dark one.
            GameObject* cell = Solid("GridCell" + std::to_string(row * kGridCells + col), cellMesh,
                                     (row + col) % 2 ? dark : light, at);
            cell->SetLayer(gridLayer);
            // The collider takes the full 2 units while the drawn tile is 1.88 wide, so a ray that
            // falls into the visible gap still meets a cell.
            cell->AddComponent<BoxCollider>()->SetSize({kGridCell, 0.2f, kGridCell});
        }

    // What the tool places: a small tower (right button) and a tree (D), and a puff of dust.
    auto towerMesh = Mesh::Box({1.1f, 1.4f, 1.1f});
    auto towerMat = Mat("PlacedTower", Palette::Stone);
    auto roofMesh = Mesh::Cone(0.9f, 0.9f, 12);
    auto roofMat = Mat("PlacedRoof", Palette::Roof);
    auto trunkMesh = Mesh::Cylinder(0.18f, 0.8f, 8);
    auto trunkMat = Mat("PlacedTrunk", Palette::Wood);
    auto crownMesh = Mesh::Cone(0.8f, 1.6f, 10);
    auto crownMat = Mat("PlacedCrown", Palette::Foliage);
    // The root is the tower's foot: the 1.4 high body is centred at 0.7, and the roof node sits
    // where the body ends. The captured copies of the shared pointers keep meshes and materials
    // alive after this function returns.
    Prefab tower("PlacedTower", [=](GameObject& root) {
        auto* body = GameObject::Create("Body", &root.transform());
        body->transform().SetLocalPosition({0, 0.7f, 0});
        body->AddComponent<MeshRenderer>(towerMesh, towerMat);
        auto* roof = GameObject::Create("Roof", &root.transform());
        roof->transform().SetLocalPosition({0, 1.4f, 0});
        roof->AddComponent<MeshRenderer>(roofMesh, roofMat);
    });
    // Stacked like the tower: a 0.8 high trunk centred at 0.4, then the crown from 0.8.
    Prefab tree("PlacedTree", [=](GameObject& root) {
        auto* trunk = GameObject::Create("Trunk", &root.transform());
        trunk->transform().SetLocalPosition({0, 0.4f, 0});
        trunk->AddComponent<MeshRenderer>(trunkMesh, trunkMat);
        auto* crown = GameObject::Create("Crown", &root.transform());
        crown->transform().SetLocalPosition({0, 0.8f, 0});
        crown->AddComponent<MeshRenderer>(crownMesh, crownMat);
    });
    Prefab puff("PlacePuff", [](GameObject& root) {
        auto* ps = root.AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = 0.1f;
        // No steady emission: one burst of 14 at time 0, each particle fading to clear and gone
        // after at most 0.7 seconds.
        ps->rateOverTime = 0;
        ps->bursts = {{0.0f, 14}};
        ps->startColor = Color(1, 1, 1, 0.9f);
        ps->endColor = Color(1, 1, 1, 0);
        ps->startSize = 0.3f;
        ps->startSizeMax = 0.6f;
        ps->startSpeed = 1.5f;
        ps->startSpeedMax = 3;
        ps->startLifetime = 0.4f;
        ps->startLifetimeMax = 0.7f;
    });

    // The cells are centred at height 0.5 and 0.2 thick, so their tops lie at 0.6; the ring is put
    // at 0.62, just over them.
    auto* cursor =
        Solid("Cursor", Mesh::Ring(0.55f, 0.8f, 0.05f, 24),
              Mat("BoardCursor", {1, 1, 1, 1}, ShaderKind::Unlit), kGridCentre + Vector3(0, 0.62f, 0));

    auto* g = GameObject::Create("WorldGenerator");
    auto* tool = g->AddComponent<WorldGenerator>();
    // The tool takes a bit mask here, not the layer's number.
    tool->GridLayer = Layers::Mask(gridLayer);
    tool->Placeables = {tower, tree};
    tool->Particle = puff;
    tool->cursor = cursor;

    auto* label = GameObject::Create("GridLabel");
    label->transform().SetPosition(kGridCentre + Vector3(0, 2.5f, -7.5f));
    auto* text = label->AddComponent<WorldText>();
    text->text = "Placement grid (right button: tower, D: tree, Space: full view)";
    text->size = 22;
}

}  // namespace

void BuildBoard() {
    BuildLookAndSound();
    BuildBallBoard();
    BuildPlacementGrid();
}

void RegisterBoardScene(SceneManager& scenes) {
    scenes.Register("board", 95, [](SceneBuild& build) { build.Step([] { BuildBoard(); }); });
}
