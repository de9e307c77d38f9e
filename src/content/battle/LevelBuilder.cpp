/*
 * Turns level data into a complete, wired battle scene under one root object. Build makes the
 * ground, scenery and brick piles first, then the castles, then the rivals that are linked to
 * their home castles, and last the ballistas, power-ups, bombs and breakables. The root stays
 * inactive meanwhile and wakes only after the navigation bake. The Level component gathers the
 * bricks, rivals, ballistas and the hero's castle as they are made. Levels arrive by BuildFile,
 * which reads a numbered file, or through the loader that RegisterLoader gives the asset service,
 * and both end in Build.
 */
#include "content/battle/LevelBuilder.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "battle/BattleLayers.h"
#include "battle/BoxBreakable.h"
#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/HandleLevelAssetReference.h"
#include "battle/Level.h"
#include "battle/LevelFile.h"
#include "battle/ObstaclePositioner.h"
#include "battle/Pile.h"
#include "content/battle/BattlePrefabs.h"
#include "content/battle/BattleSetup.h"
#include "content/battle/CastleBuilder.h"
#include "content/battle/FighterBuilder.h"
#include "content/battle/LevelNav.h"
#include "content/models/BattleLook.h"
#include "content/models/BrickModels.h"
#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/SiegeModels.h"
#include "content/models/WorldModels.h"
#include "content/palette/Palette.h"
#include "data/PrefKeys.h"
#include "fighters/Enemy.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SimplePool.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/AssetService.h"
#include "platform/storage/Assets.h"
#include "platform/storage/PlayerPrefs.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/CollectableManager.h"
#include "siege/CollectableManagerNew.h"
#include "siege/FuseBomb.h"

using namespace platform;

namespace {

Quaternion Yaw(float degrees) {
    return math::Euler(0, degrees, 0);
}

GameObject* Holder(const char* name, Transform& parent) {
    return ModelKit::Node(name, &parent);
}

void Island(const LevelData& d, Transform& root) {
    WorldModels::BuildIsland(d.island.outline, d.island.shoreWidth, &root);
    // The limits start reversed so that the first point replaces both. An outline from (-30, -20)
    // to (30, 20) gives centre (0, 0) and size (60, 40); the water then gets 60 + 220 = 280 and,
    // with a shore of 5, the ground box measures 70 by 50.
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Vector2& p : d.island.outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vector2 centre = (lo + hi) * 0.5f, size = hi - lo;
    auto* water = WorldModels::BuildWater(std::max(size.x, size.y) + 220, 40, &root);
    water->transform().SetLocalPosition({centre.x, WorldModels::kWaterLevel, centre.y});
    // The floor under everything that falls: the island's box out to the shore.
    auto* ground = ModelKit::Node("Ground", &root, {centre.x, -0.5f, centre.y});
    ground->SetLayer(BattleSetup::Layer("Ground"));
    auto* box = ground->AddComponent<BoxCollider>();
    // One unit thick round a centre at -0.5, so the top face lies at height 0, the level the rest
    // of the scene is placed on.
    box->SetSize({size.x + 2 * d.island.shoreWidth, 1, size.y + 2 * d.island.shoreWidth});
    // Unseen walls along the dry sand: a player who steers at the sea stops on the beach
    // instead of walking off the ground and falling out of the battle.
    auto* shore = ModelKit::Node("ShoreWalls", &root);
    // The walls follow the outline at 0.6 of the shore width, while the ground box reaches the
    // full width, so whoever is stopped by a wall still has floor underfoot.
    const std::vector<Vector2> rim = WorldModels::Offset(d.island.outline, d.island.shoreWidth * 0.6f);
    for (size_t k = 0; k < rim.size(); ++k) {
        const Vector2 a = rim[k], b = rim[(k + 1) % rim.size()], along = b - a;
        const float length = glm::length(along);
        // Two points on the same spot give no direction to turn a wall to, so that side gets none.
        if (length < 1e-3f) continue;
        const Vector2 mid = (a + b) * 0.5f;
        // The yaw lays the wall's z axis along the side, which is why the length goes into the
        // box's z size: a side running along +x gives atan2(1, 0), or 90 degrees.
        auto* wall = ModelKit::Node("ShoreWall" + std::to_string(k), &shore->transform(), {mid.x, 0, mid.y},
                                    {0, std::atan2(along.x, along.y) * math::Rad2Deg, 0});
        auto* c = wall->AddComponent<BoxCollider>();
        // Overlapping ends close the corners of a convex or a concave rim alike.
        c->SetSize({0.6f, 4, length + 0.6f});
        c->SetCenter({0, 2, 0});
    }
    RenderSettings::fogDensity = d.island.fogDensity;
}

// Blocked areas are ponds to the eye, walkable ones plank decks.
void NavAreas(const LevelData& d, Transform& root) {
    // Only the look is made here, without colliders. Where rivals may walk is settled by the bake
    // in Build, which takes its sources from the level data and not from these meshes.
    if (d.navAreas.empty()) return;
    auto* holder = Holder("NavAreas", root);
    for (size_t i = 0; i < d.navAreas.size(); ++i) {
        const auto& a = d.navAreas[i];
        const bool blocked = a.kind == LevelData::NavArea::Kind::Blocked;
        ShapeBuilder b;
        std::vector<int> tris = ShapeBuilder::Triangulate(a.outline);
        const Color c = blocked ? Palette::Shallows : Palette::Wood;
        // Each group of three indices is one triangle of the outline. Ponds lie at 0.02 and decks
        // at 0.06, both just above the ground's top at 0.
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            auto at = [&](size_t k) {
                const Vector2& p = a.outline[static_cast<size_t>(tris[t + k])];
                return Vector3(p.x, blocked ? 0.02f : 0.06f, p.y);
            };
            b.Triangle(at(0), at(1), at(2), math::Up, c);
        }
        // The border strip pairs outline point k with rim point k, so Offset has to return one
        // point for each outline point, in the same order. The strip falls from 0.03 at the
        // outline to 0.01 at the rim, 0.18 further out.
        std::vector<Vector2> rim = WorldModels::Offset(a.outline, 0.18f);
        for (size_t k = 0; k < a.outline.size(); ++k) {
            size_t n = (k + 1) % a.outline.size();
            Vector3 p0(a.outline[k].x, 0.03f, a.outline[k].y), p1(a.outline[n].x, 0.03f, a.outline[n].y);
            Vector3 q0(rim[k].x, 0.01f, rim[k].y), q1(rim[n].x, 0.01f, rim[n].y);
            b.Quad(p0, q0, q1, p1, math::Up, blocked ? Palette::Sand : Palette::WoodDark);
        }
        std::string name = a.name.empty() ? (blocked ? "Pond" : "Deck") : a.name;
        ModelKit::Part(name + std::to_string(i), &holder->transform(), b.Build("NavArea"),
                       {ModelMaterials::VertexColored()});
    }
}

void Props(const LevelData& d, Transform& root) {
    if (d.props.empty()) return;
    auto* holder = Holder("Props", root);
    GameObject* facing = nullptr;  // props turned to the centre share one positioner
    for (size_t i = 0; i < d.props.size(); ++i) {
        const auto& p = d.props[i];
        Transform* parent = &holder->transform();
        // The positioner's object is made when the first such prop turns up. Props without the
        // flag stay under the plain holder, out of its reach.
        if (p.faceCentre) {
            if (!facing) {
                facing = Holder("FacingProps", root);
                facing->AddComponent<ObstaclePositioner>();
            }
            parent = &facing->transform();
        }
        const uint32_t seed = static_cast<uint32_t>(p.seed);
        GameObject* g = nullptr;
        switch (p.kind) {
            case LevelData::PropKind::Rock:
                g = WorldModels::BuildRock(seed, p.scale, parent);
                break;
            case LevelData::PropKind::Pine:
                g = WorldModels::BuildTree(0, seed, parent);
                break;
            case LevelData::PropKind::Tree:
                g = WorldModels::BuildTree(1, seed, parent);
                break;
            case LevelData::PropKind::Palm:
                g = WorldModels::BuildTree(2, seed, parent);
                break;
            case LevelData::PropKind::Fence:
                g = WorldModels::BuildFence(p.pose.position, p.to, parent);
                break;
            case LevelData::PropKind::Barrel:
                g = WorldModels::BuildBarrel(parent);
                break;
        }
        // A kind that matches no case leaves g null, and the entry is passed over. The index in
        // later names still counts it, so a name's number matches the prop's place in the data.
        if (!g) continue;
        g->SetName(g->name() + std::to_string(i));
        if (p.kind == LevelData::PropKind::Fence) {
            // Built along its own line; one box stops whoever walks into it.
            Vector3 dir = p.to - p.pose.position;
            // The box sits at the middle of the line with its z axis along it: from (0, 0, 0) to
            // (4, 0, 0) the centre is (2, 0, 0), the yaw 90 degrees and the length 4. The
            // `continue` below skips the pose, the common collider and the pushable flag, so a
            // fence stays fixed.
            auto* wall = ModelKit::Node("FenceCollider", &g->transform(), (p.pose.position + p.to) * 0.5f,
                                        {0, std::atan2(dir.x, dir.z) * math::Rad2Deg, 0});
            wall->AddComponent<BoxCollider>()->SetSize({0.3f, 1.2f, math::Magnitude(dir)});
            wall->GetComponent<BoxCollider>()->SetCenter({0, 0.6f, 0});
            continue;
        }
        g->transform().SetPosition(p.pose.position);
        // A rock is built at its size and turned by its seed; the others take the file's pose.
        if (p.kind != LevelData::PropKind::Rock) {
            g->transform().SetRotation(Yaw(p.pose.yaw));
            g->transform().SetLocalScale(Vector3(p.scale));
        }
        // The collider lies in the prop's scaled space: its footprint over the scale.
        const bool rock = p.kind == LevelData::PropKind::Rock;
        // A tree with a footprint of 1.2 and a scale of 2 gets a side of 0.6, which the object's
        // scale brings back to 1.2. The lower limit of 0.01 keeps a zero scale from dividing by
        // zero.
        const float side = LevelNav::PropFootprint(p) / std::max(0.01f, p.scale);
        auto* box = g->AddComponent<BoxCollider>();
        box->SetSize({side, rock ? 0.9f : 1.8f, side});
        box->SetCenter({0, rock ? 0.45f : 0.9f, 0});
        // Only pushable props get a body. The others remain plain colliders that nothing can
        // shift.
        if (p.pushable) {
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetMass(3);
            rb->SetDrag(0.6f);
            rb->SetAngularDrag(1.5f);
        }
    }
}

std::shared_ptr<Material> LevelBrickSkin() {
    // The stored choice picks the skin, with the default for battle when nothing is stored; a
    // negative value falls back to skin 0.
    const int skin = PlayerPrefs::GetInt(PrefKeys::ShopCategoryData02, PrefKeys::EquippedDefaultForBattle);
    return ModelMaterials::BrickSkin(skin < 0 ? 0 : skin);
}

Prefab BrickTemplate() {
    // The battle controller's template when the scene has one, so refills and the
    // level's own bricks are the same pooled kind.
    if (auto* gm = Engine::Get().FindObjectOfType<GameManager>(true); gm && gm->PooledBlock.valid())
        return gm->PooledBlock;
    // Reached when there is no controller or its template is not set.
    return BattlePrefabs::Brick();
}

void Piles(const LevelData& d, Transform& root, Level& level) {
    auto* rig = Holder("PileRig", root);
    level.PileRig = rig;
    const Prefab brick = BrickTemplate();
    const auto skin = LevelBrickSkin();
    const uint32_t stones = Layers::Mask(BattleSetup::Layer(BattleLayers::Stones));
    for (size_t i = 0; i < d.piles.size(); ++i) {
        const auto& spot = d.piles[i];
        auto* g = ModelKit::Node("Pile" + std::to_string(i), &rig->transform(), spot.pose.position,
                                 {0, spot.pose.yaw, 0});
        BrickModels::FillPile(*g, 0, 0, false);  // the pallet only: the bricks are pooled
        g->SetLayer(BattleSetup::Layer("Zones"));
        auto* sphere = g->AddComponent<SphereCollider>();
        sphere->SetRadius(spot.radius);
        sphere->SetTrigger(true);
        auto* pile = g->AddComponent<Pile>();
        pile->collider = sphere;
        pile->BlockLayer = stones;
        // The pile keeps the same slots that the loop below fills, so both work from one list of
        // places.
        pile->positions = spot.brickSlots;
        const Quaternion turn = Yaw(spot.pose.yaw);
        for (const Vector3& slot : spot.brickSlots) {
            GameObject* b = SimplePool::Spawn(brick, slot, turn, &g->transform());
            // A slot whose brick could not be spawned stays empty, and the remaining slots are
            // still filled.
            if (!b) continue;
            auto* block = b->GetComponent<Block>();
            if (!block) continue;
            if (auto* r = block->renderer.get()) r->SetSharedMaterial(skin);
            // The pool may hand back a brick that was used before, so its skin and state are set
            // afresh. AddActive then makes the level aware of it, which has to happen for every
            // brick laid here.
            block->state = BlockState::Lying;
            level.AddActive(*block);
        }
    }
}

void PowerUps(const LevelData& d, Transform& root, Level& level) {
    const auto& p = d.powerUps;
    if (p.spawner == LevelData::SpawnerKind::None) return;
    auto* holder = Holder("PowerUps", root);
    std::vector<Ref<GameObject>> points;
    for (size_t i = 0; i < p.spawnPoints.size(); ++i)
        // Items appear half a unit above their point: the point sits that much low, so
        // every item lies on the grass.
        points.emplace_back(ModelKit::Node("SpawnPoint" + std::to_string(i), &holder->transform(),
                                           p.spawnPoints[i] - Vector3(0, 0.5f, 0)));
    // The level gets one of two managers. The first has a prefab field and a maximum for each of
    // the five kinds; the second takes a list in which each entry brings its own prefab, maximum
    // count and despawn time, with one spawn time for all.
    if (p.spawner == LevelData::SpawnerKind::PerKind) {
        auto* m = holder->AddComponent<CollectableManager>();
        m->Level = &level;
        // These numbers are the power-up kinds: 0 health, 1 speed, 2 shield, 3 adder, 4 magnet.
        // The container list below passes its kind straight from the level data, so changing the
        // order here would change what existing levels spawn.
        m->HealthCollectable = BattlePrefabs::PowerUp(0);
        m->SpeedCollectable = BattlePrefabs::PowerUp(1);
        m->ShieldCollectable = BattlePrefabs::PowerUp(2);
        m->AdderCollectable = BattlePrefabs::PowerUp(3);
        m->MagnetCollectable = BattlePrefabs::PowerUp(4);
        m->SpawningTransform = points;
        m->maxHealth = p.maxHealth;
        m->maxSpeed = p.maxSpeed;
        m->maxshield = p.maxShield;
        m->maxAdder = p.maxAdder;
        m->maxMagnet = p.maxMagnet;
    } else {
        auto* m = holder->AddComponent<CollectableManagerNew>();
        m->Level = &level;
        m->SpawningTransform = points;
        m->SpawnTime = p.spawnTime;
        for (const auto& k : p.containers) {
            CollectableContainer c;
            c.collectable = BattlePrefabs::PowerUp(k.kind);
            c.MaxCount = k.maxCount;
            c.DespawnDuraton = k.despawnDuration;
            m->containers.push_back(c);
        }
    }
}

void Bombs(const LevelData& d, Transform& root) {
    if (d.bombs.empty()) return;
    auto* holder = Holder("Bombs", root);
    for (size_t i = 0; i < d.bombs.size(); ++i) {
        auto* g = SiegeModels::BuildFuseBomb(&holder->transform());
        g->SetName("FuseBomb" + std::to_string(i));
        g->transform().SetLocalPosition(d.bombs[i].position);
        auto* bomb = g->AddComponent<FuseBomb>();
        bomb->radius = d.bombs[i].radius;
        bomb->powerForce = d.bombs[i].powerForce;
        // The spark, ring and body are looked up by name, and a model without one of them simply
        // leaves that field unset.
        if (Transform* spark = ModelKit::Find(g->transform(), "Spark")) bomb->domb = &spark->gameObject();
        if (Transform* ring = g->transform().Find("Ring")) {
            bomb->ring = &ring->gameObject();
            // The ring is widened by the bomb's radius in x and z and keeps its y scale: a radius
            // of 3 gives (3, 1, 3). It thereby grows with the same value the bomb component holds.
            ring->SetLocalScale({d.bombs[i].radius, 1, d.bombs[i].radius});
        }
        if (Transform* body = g->transform().Find("Body")) bomb->MeshRenderer = body->gameObject().GetComponent<MeshRenderer>();
        auto* c = g->AddComponent<SphereCollider>();
        c->SetRadius(0.5f);
        c->SetCenter({0, 0.5f, 0});
        c->SetEnabled(false);  // lit after a second
        bomb->Collider = c;
    }
}

void Breakables(const LevelData& d, Transform& root) {
    if (d.breakables.empty()) return;
    auto* holder = Holder("Breakables", root);
    for (size_t i = 0; i < d.breakables.size(); ++i) {
        const auto& b = d.breakables[i];
        auto* g = ModelKit::Node("Breakable" + std::to_string(i), &holder->transform(), b.pose.position,
                                 {0, b.pose.yaw, 0}, Vector3(b.scale));
        // The colliders go on the children in both cases, one for each panel of a crate or a
        // single box for a barrel. The rigidbody below goes on the outer object, which also
        // carries the scale from the data.
        if (b.kind == LevelData::BreakableKind::Crate) {
            WorldModels::FillCrate(*g, 0.9f);
            // Each panel its own collider: they fly apart when the crate breaks.
            for (Transform* panel : g->transform().children())
                panel->gameObject().AddComponent<BoxCollider>()->SetSize({1, 1, 0.08f});
        } else {
            auto* barrel = WorldModels::BuildBarrel(&g->transform());
            auto* c = barrel->AddComponent<BoxCollider>();
            c->SetSize({0.8f, 0.8f, 0.8f});
            c->SetCenter({0, 0.4f, 0});
        }
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetAngularDrag(0.5f);
        g->AddComponent<BoxBreakable>()->rb = rb;
    }
}

}  // namespace

Color LevelBuilder::TeamColor(int team) {
    // Values outside the range go to its nearest end, so team 0 gets the colour of team 1 and
    // index 0 is never given out.
    return Palette::Team(std::clamp(team, 1, Palette::kTeamCount - 1));
}

std::string LevelBuilder::TeamName(int team) {
    static const char* names[] = {"Blue", "Red", "Yellow", "Green", "Purple", "Orange"};
    // Team 0 gives "Red" and team 9 gives "Orange". TeamColor takes its upper limit from the
    // palette, while this one is fixed at 5, so a new palette team also needs a name and a higher
    // limit here.
    return names[std::clamp(team, 1, 5)];
}

// Returns null only for null data. A failed navigation bake is logged and the level is still
// returned, so callers cannot tell it from the result.
GameObject* LevelBuilder::Build(std::shared_ptr<const LevelData> data, Transform* parent, bool bakeNavigation) {
    if (!data) return nullptr;
    const LevelData& d = *data;
    BattleSetup::DefineLayers();
    auto* root = GameObject::Create(d.fileNumber > 0 ? LevelFile::Address(d.fileNumber) : "Level", parent);
    // Wired first, woken after: the fighters and castles read their wiring when they wake.
    root->SetActive(false);
    Transform& t = root->transform();
    auto* level = root->AddComponent<Level>();
    // The level shares ownership of the data, which keeps it alive after the caller lets go of its
    // pointer.
    level->Data = data;
    level->minSpawntime = d.minSpawntime;
    level->MaxSpawnTime = d.MaxSpawnTime;
    // All 32 bits are set, so the mask leaves out no navigation area.
    level->NavmeshMask = 0xFFFFFFFFu;

    Island(d, t);
    NavAreas(d, t);
    Props(d, t);
    Piles(d, t, *level);

    auto* castles = Holder("Castles", t);
    // Holds one entry for each castle in the data, in the same order, because heroCastle and
    // homeCastle are indices into that list. An entry is pushed even if it is null, as skipping
    // one would shift all later indices.
    std::vector<Castle*> built;
    for (size_t i = 0; i < d.castles.size(); ++i) {
        const auto& spot = d.castles[i];
        // Only the colour is settled here, straight from the data, since the rivals do not exist
        // yet. A rival's spot with a negative index stays neutral.
        Color owner = Palette::Neutral;
        if (spot.owner == LevelData::Owner::Hero) owner = Palette::Hero;
        if (spot.owner == LevelData::Owner::Rival && spot.rival >= 0)
            owner = TeamColor(d.rivals[static_cast<size_t>(spot.rival)].team);
        built.push_back(CastleBuilder::Build(&castles->transform(), spot, static_cast<int>(i), owner));
    }
    // An index outside the list, such as -1, means no castle for the hero, and PlayerCastle is
    // left as it was.
    if (d.heroCastle >= 0 && static_cast<size_t>(d.heroCastle) < built.size())
        level->PlayerCastle = built[static_cast<size_t>(d.heroCastle)];
    auto* start = ModelKit::Node("HeroStart", &t, d.heroStart.position, {0, d.heroStart.yaw, 0});
    level->playerStartPos = start;

    auto* rivals = Holder("Rivals", t);
    for (size_t i = 0; i < d.rivals.size(); ++i) {
        const auto& r = d.rivals[i];
        Enemy* e = FighterBuilder::BuildRival(&rivals->transform(), TeamColor(r.team), TeamName(r.team),
                                              r.start.position, r.start.yaw);
        // The link goes both ways: the rival lists the castle and the castle names its owner. This
        // is why the castles are built first. A rival without a valid home is still added to the
        // level, just with no castle.
        if (r.homeCastle >= 0 && static_cast<size_t>(r.homeCastle) < built.size())
            if (Castle* home = built[static_cast<size_t>(r.homeCastle)]) {
                e->Castles.emplace_back(home);
                home->ActorBelong = e;
            }
        level->Enemies.emplace_back(e);
    }

    if (!d.balistas.empty()) {
        auto* holder = Holder("Ballistas", t);
        for (size_t i = 0; i < d.balistas.size(); ++i)
            level->Balistas.emplace_back(CastleBuilder::BuildBalista(&holder->transform(), d.balistas[i], static_cast<int>(i)));
    }
    PowerUps(d, t, *level);
    Bombs(d, t);
    Breakables(d, t);

    // Baked before the root wakes, so the mesh is already there when the rivals' agents start.
    // With bakeNavigation false the bake is skipped without a warning, and any mesh in place stays
    // as it is.
    if (bakeNavigation && !NavMesh::Get().Bake(LevelNav::Sources(d), LevelNav::Settings()))
        log::Write(LogLevel::Warn, "level", Str(root->name(), ": the navigation mesh did not bake; rivals stand still"));
    // Waking comes last because everything under the root reads its wiring at this moment; an
    // object added after this line would wake before its fields are set.
    root->SetActive(true);
    return root;
}

// On failure returns null and puts the reason in `error`, whether the path did not resolve or the
// file did not read. On success `error` is left untouched, so test the returned pointer and not
// the text.
GameObject* LevelBuilder::BuildFile(int fileNumber, std::string& error) {
    const std::string name = LevelFile::RelativePath(fileNumber);
    auto path = Assets::Resolve(name);
    if (!path) {
        error = path.error();
        return nullptr;
    }
    auto r = LevelFile::ReadFile(*path, name);
    if (!r.ok()) {
        error = r.Summary();
        return nullptr;
    }
    return Build(r.data);
}

void LevelBuilder::RegisterLoader(Engine& engine) {
    AssetService* service = engine.GetSystem<AssetService>();
    // A service that is already running is reused, so mappings and loaders registered by others
    // stay in force.
    if (!service) service = &engine.AddSystem<AssetService>(engine);
    service->MapAddresses(HandleLevelAssetReference::AddressPrefix, LevelFile::Folder);
    service->RegisterLoader(std::string(LevelFile::Folder) + "/",
                            [](const nlohmann::json& doc, const std::string& address) -> GameObject* {
                                const std::string name = address + ".json";
                                // The reader's own size cap holds on this path too.
                                if (auto path = Assets::Resolve(name)) {
                                    // The document arrives here already parsed, so its length is
                                    // looked up on disk. A file of exactly MaxFileBytes still
                                    // passes, and if the size cannot be read the check is skipped
                                    // and ReadJson decides alone.
                                    std::error_code ec;
                                    auto bytes = std::filesystem::file_size(*path, ec);
                                    if (!ec && bytes > LevelFile::MaxFileBytes)
                                        throw std::runtime_error(Str(name, " is too long"));
                                }
                                auto r = LevelFile::ReadJson(doc, name);
                                // This path reports failure by throwing, where BuildFile fills its
                                // error text, because the loader has only its return value to give
                                // back.
                                if (!r.ok()) throw std::runtime_error(r.Summary());
                                return Build(r.data);
                            });
}
