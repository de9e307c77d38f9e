/*
 * Lays out the game's models in four scenes for viewing: a mixed overview, the castles, the
 * fighters' hats and costumes, and the animation poses. Register ties each scene to its builder. A
 * builder applies the battle look, sets up a camera and ground, then puts models in rows, mostly
 * through Place or Fighter, with Label adding captions. Models have to be in position before they
 * are labelled, because a caption takes its place from the model once.
 */
#include "content/models/ModelShowcase.h"

#include <string>
#include <utility>
#include <vector>

#include "content/models/BattleLook.h"
#include "content/models/BrickModels.h"
#include "content/models/CastleModel.h"
#include "content/models/FighterModel.h"
#include "content/models/HatModels.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/PowerUpModels.h"
#include "content/models/RangeRing.h"
#include "content/models/SiegeModels.h"
#include "content/models/WorldModels.h"
#include "content/palette/Palette.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/WorldText.h"

using namespace platform;

namespace {

// The holder has no parent, so the text ignores the model's scale and rotation and does not follow
// later moves. The offset goes towards -z, the near side of the layout, and has to grow with the
// model's footprint.
void Label(GameObject& g, const std::string& text, float size = 17, float below = 0.35f) {
    auto* holder =
        ModelKit::Node(g.name() + " Label", nullptr, g.transform().position() + Vector3(0, 0, -below));
    auto* t = holder->AddComponent<WorldText>();
    t->text = text;
    t->size = size;
    t->color = Palette::Text;
    t->outlineColor = {0.05f, 0.1f, 0.2f, 0.75f};
}

// Replaces the world position and the whole rotation, then returns the object so that calls can be
// nested inside Label.
GameObject* Place(GameObject* g, const Vector3& at, float yaw = 0) {
    g->transform().SetPosition(at);
    g->transform().SetEulerAngles({0, yaw, 0});
    return g;
}

// Bricks on a fighter's back, in its colour, as the game stacks them.
void Load(GameObject& fighter, int bricks, const Color& team) {
    Transform* stack = ModelKit::Find(fighter.transform(), "StackRoot");
    // A fighter built without the carrying frame has no such node and simply stays empty-handed.
    if (!stack) return;
    for (int n = 1; n <= bricks; ++n) {
        auto* b = BrickModels::BuildBrick(0, stack);
        // Counting starts at 1, so the first brick sits one brick height above StackRoot and brick
        // n at n heights.
        b->transform().SetLocalPosition(math::Up * BrickModels::kBrickScale.y * static_cast<float>(n));
        auto* r = b->GetComponent<MeshRenderer>();
        r->SetSharedMaterial(ModelMaterials::CarriedBrick());
        r->tint = team;  // one shared material, so carried bricks still draw together
    }
}

// Figures face +z by default, so the yaw of 180 turns them towards the near side. The default
// options matter too: they give the fighter the controller and animator its callers use.
GameObject* Fighter(const Vector3& at, const Color& team, int costume, int hat, float yaw = 180) {
    FighterOptions o;
    o.team = team;
    o.costume = costume;
    o.hat = hat;
    auto* f = Place(FighterModel::Build(o), at, yaw);
    f->GetComponent<Outline>()->SetEnabled(true);  // as in battle
    return f;
}

// An island under the whole layout, with the sea round it.
void Ground(float radius, float depth, const Vector3& centre) {
    // The outline is made around the origin, so each point is shifted by the centre; its second
    // coordinate is the world's z.
    auto outline = WorldModels::BlobOutline(radius, depth, 22, 4);
    for (auto& p : outline) p += Vector2(centre.x, centre.z);
    WorldModels::BuildIsland(outline, 2.4f);
    WorldModels::BuildWater(320, 40)->transform().SetPosition(
        {centre.x, WorldModels::kWaterLevel, centre.z + 30});
}

// Needs a castle that carries a CastleLook. Archers become children of the spots in that level's
// model and so move with it; a spot that is not found is skipped.
void Archers(GameObject& castle, int level, const Color& owner, int costume, int hat) {
    GameObject* model = castle.GetComponent<CastleLook>()->levelModel(level);
    for (int i = 0; i < CastleModel::ArcherSpotCount(level); ++i) {
        Transform* spot = model->transform().Find("ArcherSpot" + std::to_string(i));
        if (!spot) continue;
        auto* a = SiegeModels::BuildArcher(owner, costume, hat, spot);
        // Archers look down their castle's approach, as at the start of a battle.
        a->transform().SetLocalEulerAngles({0, 0, 0});
    }
}

}  // namespace

// Rows go from near to far: z = -17 for small items, -11.5 for fighters, -5.5 for engines and
// props, then the castles at 2.5 and 15.
void ModelShowcase::BuildOverview() {
    BattleLook::Apply();
    const Vector3 target{0, 0, 0};
    BattleLook::MakeCamera(target, 35, 55);
    Ground(18, 27, {0, 0, 2});

    // Nearest row: bricks, a pile, the power-ups, a range ring, an arrow and a bomb.
    float z = -17;
    // Shows skins 0, 3, 6 and 9, side by side; one caption on the first stands for the group.
    for (int s = 0; s < 4; ++s) {
        auto* b = Place(BrickModels::BuildBrick(s * 3), {-9.2f + 0.7f * static_cast<float>(s), 0.09f, z});
        if (s == 0) Label(*b, "bricks", 17, 0.6f);
    }
    Label(*Place(BrickModels::BuildPile(12, 0), {-5.6f, 0, z}), "pile", 17, 1.1f);
    for (int k = 0; k < PowerUpModels::kKinds; ++k)
        Label(*Place(PowerUpModels::Build(k), {-2.6f + 1.9f * static_cast<float>(k), 0, z - 0.3f}),
              PowerUpModels::Name(k), 15, 0.9f);
    auto* bomb = Place(SiegeModels::BuildFuseBomb(), {7.0f, 0, z});
    Label(*bomb, "bomb", 17, 1.2f);
    auto* arrow = Place(SiegeModels::BuildArrow(), {9.0f, 0.3f, z}, -35);
    Label(*arrow, "arrow", 17, 0.6f);

    // Fighters in the six team colours, carrying, running, crouching, throwing; archers.
    z = -11.5f;
    // Indexed by team, so there must be at least kTeamCount entries.
    const char* states[] = {"Run", "Crouch", "Idle", "Throw", "Run", "Dance"};
    for (int t = 0; t < Palette::kTeamCount; ++t) {
        const Color team = Palette::Team(t);
        // Costumes go 0, 2, 4 and so on, wrapped at the costume count of 11; hats go 0, 3, 5, 7,
        // so the first fighter alone wears the default cap.
        auto* f =
            Fighter({-9.0f + 2.6f * static_cast<float>(t), 0, z}, team, t * 2 % 11, t == 0 ? 0 : t * 2 + 1);
        // Loads repeat as 8, 4 and 0 bricks over each three teams.
        Load(*f, t % 3 == 0 ? 8 : t % 3 == 1 ? 4 : 0, team);
        auto* anim = f->GetComponent<Animator>();
        anim->Play(states[t]);
        if (std::string(states[t]) == "Run") anim->SetBool("Run", true);
        if (std::string(states[t]) == "Crouch") anim->SetBool("Crouch", true);
        if (std::string(states[t]) == "Dance") anim->SetBool("Dance", true);
        if (t == 0) Label(*f, "fighters", 17, 1.0f);
    }
    auto* archer = Place(SiegeModels::BuildArcher(Palette::Hero, 0, 0), {6.0f, 0, z}, 180);
    archer->GetComponent<Animator>()->SetBool("Fire", true);
    Label(*archer, "archer", 16, 0.8f);
    Place(SiegeModels::BuildArcher(Palette::Red, 3, 2), {7.3f, 0, z}, 180);
    auto* ring = RangeRing::Build(1.3f);
    ring->transform().SetPosition({9.3f, 0.04f, z});
    Label(*ring, "range", 16, 0.4f);

    // Siege engines and the island's props.
    z = -5.5f;
    Label(*Place(SiegeModels::BuildBallista(Palette::Hero), {-8.6f, 0, z}, 200), "ballista", 17, 1.6f);
    Place(SiegeModels::BuildBallista(Palette::Red), {-5.2f, 0, z}, 160);
    Label(*Place(WorldModels::BuildRock(3, 1.5f), {-2.2f, 0, z}), "rock", 16, 1.0f);
    Place(WorldModels::BuildRock(8, 0.9f), {-1.0f, 0, z - 0.6f});
    Label(*Place(WorldModels::BuildTree(0, 1), {1.0f, 0, z}), "trees", 16, 1.1f);
    Place(WorldModels::BuildTree(1, 2), {2.8f, 0, z});
    Place(WorldModels::BuildTree(2, 3), {4.6f, 0, z});
    // The fence is built between two world points, so it is not passed through Place, which would
    // overwrite its position.
    auto* fence = WorldModels::BuildFence({6.2f, 0, z - 0.8f}, {9.0f, 0, z - 0.8f});
    Label(*fence, "fence", 16, 0.3f);
    Label(*Place(WorldModels::BuildCrate(), {7.0f, 0, z + 0.7f}, 20), "crate", 16, 0.7f);
    Place(WorldModels::BuildBarrel(), {8.6f, 0, z + 0.7f});

    // The six castle levels, neutral and owned.
    const Color owners[6] = {Palette::Neutral, Palette::Hero,  Palette::Red,
                             Palette::Yellow,  Palette::Green, Palette::Purple};
    const Vector3 at[6] = {{-9.5f, 0, 2.5f}, {-1.5f, 0, 2.5f}, {7.5f, 0, 2.5f},
                           {-11, 0, 15},     {0, 0, 15},       {10.8f, 0, 15}};
    // Levels count from 1 and the tables from 0, hence l - 1; both tables need an entry for each
    // level.
    for (int l = 1; l <= CastleModel::kLevels; ++l) {
        auto* c = Place(CastleModel::Build(l, owners[l - 1]), at[l - 1]);
        // Half the castle's size plus a margin keeps the caption clear of the walls at each level.
        Label(*c, "castle " + std::to_string(l), 18, CastleModel::HalfSize(l) + 0.6f);
    }
}

// Differs from the overview in that each castle has an owner and its archers in place, wearing the
// default costume and cap.
void ModelShowcase::BuildCastles() {
    BattleLook::Apply();
    BattleLook::MakeCamera({0, 0, 3.5f}, 28, 55);
    Ground(15, 24, {0, 0, 4});
    const Color owners[6] = {Palette::Hero,  Palette::Red,    Palette::Yellow,
                             Palette::Green, Palette::Purple, Palette::Orange};
    const Vector3 at[6] = {{-4.5f, 0, -9}, {4.5f, 0, -9}, {-5.5f, 0, 1},
                           {5.5f, 0, 1},   {-6, 0, 13},   {6.5f, 0, 13}};
    for (int l = 1; l <= CastleModel::kLevels; ++l) {
        auto* c = Place(CastleModel::Build(l, owners[l - 1]), at[l - 1]);
        Archers(*c, l, owners[l - 1], 0, 0);
        Label(*c, "level " + std::to_string(l), 20, CastleModel::HalfSize(l) + 0.5f);
    }
}

void ModelShowcase::BuildFighters() {
    BattleLook::Apply();
    BattleLook::MakeCamera({0, 0, 1}, 14, 50, 60);
    Ground(14, 14, {0, 0, 1});
    // Fifteen hats in the hero's colour, then eleven costumes on red fighters, five a row.
    auto at = [](int i) {
        // Five columns 1.6 apart, rows 2.8 apart going nearer. Item 7 is column 2, row 1, so it
        // stands at x = 0, z = 5.2.
        return Vector3(-3.2f + 1.6f * static_cast<float>(i % 5), 0, 8.0f - 2.8f * static_cast<float>(i / 5));
    };
    for (int h = 0; h < HatModels::kCount; ++h) {
        auto* f = Fighter(at(h), Palette::Hero, 0, h, 180);
        // At speed 0 the animation does not advance, so the figures stand still for comparison.
        f->GetComponent<Animator>()->speed = 0;
        Label(*f, std::to_string(h) + " " + HatModels::Name(h), 13, 0.8f);
    }
    for (int c = 0; c < ModelMaterials::kCostumeCount; ++c) {
        // Costumes continue the same grid after the hats. Fifteen fills three rows exactly, so
        // they begin a new row at z = -0.4.
        auto* f = Fighter(at(HatModels::kCount + c), Palette::Red, c, 0, 180);
        f->GetComponent<Animator>()->speed = 0;
        Label(*f, "skin " + std::to_string(c), 13, 0.8f);
    }
}

// One fighter per state, each with three bricks on its back to show how the load moves with the
// pose.
void ModelShowcase::BuildPoses() {
    BattleLook::Apply();
    BattleLook::MakeCamera({0, 0, 1}, 14, 50, 60);
    Ground(14, 14, {0, 0, 1});
    // Each state held where it shows best: wind-ups just before the release.
    const std::vector<std::pair<const char*, float>> states{
        {"Idle", 0.2f}, {"Run", 0.25f},   {"Crouch", 0.5f}, {"Throw", 0.4f},   {"Hit1", 0.5f}, {"Hit2", 0.5f},
        {"Die", 0.95f}, {"GetUp", 0.45f}, {"Dance", 0.25f}, {"Victory", 0.5f}, {"2", 0.4f},    {"3", 0.4f},
        {"4", 0.4f},    {"5", 0.4f},      {"6", 0.4f},      {"7", 0.4f},       {"8", 0.55f},   {"9", 0.5f},
        {"10", 0.4f},   {"11", 0.55f},    {"12", 0.4f},     {"13", 0.6f}};
    for (size_t i = 0; i < states.size(); ++i) {
        // Four to a row: the last of the 22 states, index 21, lands in row 5, column 1, at x = -1,
        // z = -6.
        int row = static_cast<int>(i) / 4, col = static_cast<int>(i) % 4;
        Color team = Palette::Team(static_cast<int>(i));
        auto* f = Fighter({-3.0f + 2.0f * static_cast<float>(col), 0, 8.0f - 2.8f * static_cast<float>(row)},
                          team, 0, 0, 200);
        Load(*f, 3, team);
        auto* anim = f->GetComponent<Animator>();
        anim->speed = 0;
        const std::string name = states[i].first;
        bool hit = name == "Hit1" || name == "Hit2";
        // The two hit states are played on layer 1, the others on layer 0. With the speed already
        // at 0, the pose stays at the time given in the table.
        anim->Play(name, hit ? 1 : 0, states[i].second);
        Label(*f, name, 14, 0.8f);
    }
}

// The builders run when their scene is built, not here. Each does its whole work in a single step,
// and names and numbers must differ from those of other scenes.
void ModelShowcase::Register(SceneManager& scenes) {
    scenes.Register("models", 91, [](SceneBuild& b) { b.Step([] { BuildOverview(); }); });
    scenes.Register("models_castles", 92, [](SceneBuild& b) { b.Step([] { BuildCastles(); }); });
    scenes.Register("models_fighters", 93, [](SceneBuild& b) { b.Step([] { BuildFighters(); }); });
    scenes.Register("models_poses", 94, [](SceneBuild& b) { b.Step([] { BuildPoses(); }); });
}
