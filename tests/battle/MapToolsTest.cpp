/*
 * Exercises the battle map's pieces in small worlds that hold just the objects a case needs: the
 * ball board, the placement tool, obstacles and props, and the pooled shatter effect. A typical
 * case builds its objects, sets their public fields, triggers the behaviour and then reads
 * transforms, tints and object lifetimes. Components that need their fields or children at
 * activation go on an inactive object, which is switched on last. Input and destruction take
 * effect in a step, so the world is stepped before their results are read.
 */
#include <gtest/gtest.h>

#include <map>

#include "battle/Ball.h"
#include "battle/BoxBreakable.h"
#include "battle/BreakableBlock.h"
#include "battle/LevelGenerator.h"
#include "battle/ObstacleCollisionDedection.h"
#include "battle/ObstaclePositioner.h"
#include "battle/WorldGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/SimplePool.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Root and marker carry separate renderers, so a case can tell the ball's tint from the marker's.
// The marker starts as a child, which lets the board test see that it gets detached.
Prefab BallPrefab() {
    return Prefab("TestBall", [](GameObject& root) {
        root.AddComponent<MeshRenderer>();
        auto* marker = GameObject::Create("Marker", &root.transform());
        marker->transform().SetLocalPosition({0, -0.5f, 0});
        marker->AddComponent<MeshRenderer>();
    });
}

// Returns a board that is already filled: callers read its cells with no step in between.
// Activation does the build, so type, prefab, platform and colours must be set while the object is
// inactive.
LevelGenerator* MakeBoard(test::TestWorld& world, LevelType type, int colours) {
    auto* g = world.Create("Board");
    g->SetActive(false);
    auto* gen = g->AddComponent<LevelGenerator>();
    gen->levelType = type;
    gen->Spawn = BallPrefab();
    gen->Platform = world.Create("Platform");
    for (int k = 0; k < colours; ++k) gen->colors.emplace_back(0.1f * static_cast<float>(k), 0.5f, 0.5f, 1);
    g->SetActive(true);
    return gen;
}

}  // namespace

TEST(BallBoard, SizesGroupsAndTheEmptyCentre) {
    struct Case {
        LevelType type;
        int n;
    };
    // Fourteen colours are more than the eight the largest board uses, so the group count checked
    // below follows from the size and not from the palette.
    for (const Case& c : {Case{LevelType::_3x3, 3}, Case{LevelType::_5x5, 5}, Case{LevelType::_9x9, 9}}) {
        SCOPED_TRACE(c.n);
        test::TestWorld world;
        LevelGenerator* gen = MakeBoard(world, c.type, 14);
        ASSERT_EQ(gen->BallPlaceHolders.size(), static_cast<size_t>(c.n));
        // Cells are 4 units apart around the origin: n = 5 gives a bound of (5 - 1) / 2 * 4 = 8
        // and a platform scale of 20.
        EXPECT_EQ(gen->boundX, (c.n - 1) / 2 * 4);
        EXPECT_EQ(gen->Platform->transform().localScale(), Vector3(static_cast<float>(c.n * 4)));
        std::map<int, int> perGroup;
        int balls = 0;
        const int h = (c.n - 1) / 2;
        for (int row = 0; row < c.n; ++row)
            for (int col = 0; col < c.n; ++col) {
                // Held by reference because the ball's back pointer is compared with this cell's
                // address. The board can't move its cells in memory once balls are linked to them.
                const PlaceHolder& cell = gen->BallPlaceHolders[row][col];
                EXPECT_EQ(cell.position, Vector3((col - h) * 4.0f, 0, (row - h) * 4.0f));
                // Each comparison adds 0 or 1: a corner gets 2, an edge cell 3, an inner cell 4.
                // Diagonals don't count.
                const int neighbours = (row > 0) + (row < c.n - 1) + (col > 0) + (col < c.n - 1);
                EXPECT_EQ(static_cast<int>(cell.Adjacents.size()), neighbours);
                // Leaving the middle empty makes the rest split evenly: for n = 3, 8 balls form 2
                // groups of 4.
                if (row == h && col == h) {
                    EXPECT_FALSE(cell.Ball);
                    continue;
                }
                ASSERT_TRUE(cell.Ball);
                EXPECT_EQ(cell.Ball->PlaceHolder, &cell);
                EXPECT_EQ(cell.Ball->transform().position(), cell.position);
                ASSERT_TRUE(cell.mesh);
                EXPECT_EQ(cell.mesh->transform().parent(), nullptr);  // the marker stays in the world
                EXPECT_EQ(cell.Ball->GetComponent<MeshRenderer>()->tint, gen->colors[cell.Ball->ID]);
                ++perGroup[cell.Ball->ID];
                ++balls;
            }
        // n - 1 colours with n + 1 balls each.
        EXPECT_EQ(balls, c.n * c.n - 1);
        ASSERT_EQ(perGroup.size(), static_cast<size_t>(c.n - 1));
        for (auto& [id, count] : perGroup) EXPECT_EQ(count, c.n + 1) << id;
    }
}

TEST(BallBoard, GetPlaceHolder) {
    test::TestWorld world;
    LevelGenerator* gen = MakeBoard(world, LevelType::_3x3, 2);
    ASSERT_EQ(gen->boundX, 4);
    auto& cells = gen->BallPlaceHolders;
    EXPECT_EQ(gen->GetPlaceHolder({0, 0, 0}), &cells[1][1]);
    // x picks the column and z the row, so {-4, 0, 4} is row 2, column 0.
    EXPECT_EQ(gen->GetPlaceHolder({-4, 0, 4}), &cells[2][0]);
    // Height is ignored and the nearest cell wins: 3.2 is closer to 4 than to 0, and -1.9 closer
    // to 0 than to -4.
    EXPECT_EQ(gen->GetPlaceHolder({3.2f, 7, -1.9f}), &cells[1][2]);
    EXPECT_EQ(gen->GetPlaceHolder({4.9f, 0, 0}), &cells[1][2]);  // truncated to 4: still on the board
    EXPECT_EQ(gen->GetPlaceHolder({5, 0, 0}), nullptr);
    EXPECT_EQ(gen->GetPlaceHolder({0, 0, -5.2f}), nullptr);
    EXPECT_EQ(gen->GetPlaceHolder({-5, 0, 5}), nullptr);
}

TEST(BallBoard, DeveloperKeyShowsBallColoursOnTheMarkers) {
    test::TestWorld world;
    world.engine().AddSystem<input::Input>();
    LevelGenerator* gen = MakeBoard(world, LevelType::_3x3, 2);
    // A ball taken off its cell leaves the cell empty.
    PlaceHolder& corner = gen->BallPlaceHolders[0][0];
    Destroy(&corner.Ball->gameObject());
    // Completes the destruction ahead of the key press, so the handler finds no ball on the corner
    // cell.
    world.Step();
    input::InputEvent key;
    key.type = input::InputEvent::Type::KeyDown;
    key.key = input::Key::A;
    input::Input::Queue(key);
    world.Step();
    // The marker outlives its ball because the board detached it; with no ball to take a colour
    // from, it shows white.
    EXPECT_EQ(corner.mesh->tint, Color(1, 1, 1, 1));
    const PlaceHolder& other = gen->BallPlaceHolders[2][2];
    EXPECT_EQ(other.mesh->tint, gen->colors[other.Ball->ID]);
}

TEST(PlacementTool, KeysPlaceOnTheGridCellUnderThePointer) {
    test::TestWorld world;
    world.engine().AddSystem<input::Input>();
    auto* camObject = world.Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform().SetPosition({0, 20, 0});
    camObject->transform().SetRotation(math::Euler(90, 0, 0));  // looking straight down
    auto* cam = camObject->AddComponent<Camera>();
    // Starts with a single layer so that the switch to Everything, checked after Space, is a
    // visible change.
    cam->cullingMask = Layers::Mask(0);

    const int gridLayer = Layers::NameToLayer("Ground");
    auto* cell = world.Create("Cell");
    cell->SetLayer(gridLayer);
    // The ray through the screen centre comes down at x = 0, z = 0, inside this cell but off its
    // middle. The expected x = 0.6 and z = -0.4 therefore show that placement snaps to the cell
    // and doesn't use the hit point.
    cell->transform().SetPosition({0.6f, 0, -0.4f});
    cell->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 2});
    // It lies in the ray's path, so a cast that ignored GridLayer would stop here and not reach
    // the cell.
    auto* blocker = world.Create("NotGrid");  // above the cell, on another layer
    blocker->transform().SetPosition({0.6f, 5, -0.4f});
    blocker->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 2});

    auto* tool = world.Create("WorldGenerator")->AddComponent<WorldGenerator>();
    tool->GridLayer = Layers::Mask(gridLayer);
    tool->Placeables = {Prefab("First", [](GameObject&) {}), Prefab("Second", [](GameObject&) {})};
    tool->Particle = Prefab("Puff", [](GameObject&) {});
    tool->cursor = world.Create("Cursor");
    world.Step();

    // One full key press. The pointer moves first so the key acts at a known position, and key-up
    // gets its own step so the next press starts from a released key.
    auto send = [&](input::Key k) {
        input::InputEvent hover;
        hover.type = input::InputEvent::Type::Hover;
        hover.position = {360, 640};  // the screen centre, over the cell
        input::Input::Queue(hover);
        input::InputEvent down;
        down.type = input::InputEvent::Type::KeyDown;
        down.key = k;
        input::Input::Queue(down);
        world.Step();
        input::InputEvent up = down;
        up.type = input::InputEvent::Type::KeyUp;
        input::Input::Queue(up);
        world.Step();
    };
    send(input::Key::MouseRight);
    GameObject* first = world.Find("First");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->transform().position().x, 0.6f, 1e-4);
    EXPECT_NEAR(first->transform().position().y, 0.7197212f, 1e-5);
    EXPECT_NEAR(first->transform().position().z, -0.4f, 1e-4);
    EXPECT_NEAR(math::EulerAngles(first->transform().rotation()).y, 90, 1e-3);
    ASSERT_NE(world.Find("Puff"), nullptr);
    EXPECT_NEAR(world.Find("Puff")->transform().position().y, 0.83f, 1e-5);
    EXPECT_NEAR(tool->cursor->transform().position().y, 0.1f, 1e-3);  // on the cell's top

    send(input::Key::D);
    GameObject* second = world.Find("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->transform().position().y, 0.67f, 1e-5);

    send(input::Key::Space);
    EXPECT_FALSE(tool->cursor->activeSelf());
    EXPECT_EQ(cam->cullingMask, Layers::Everything);
}

TEST(MapProps, ObstaclesFaceTheCentre) {
    test::TestWorld world;
    auto* g = world.Create("Obstacles");
    g->SetActive(false);
    g->AddComponent<ObstaclePositioner>();
    auto* a = world.Create("A", &g->transform());
    a->transform().SetPosition({10, 0, 0});
    auto* c = world.Create("B", &g->transform());
    c->transform().SetPosition({-3, 0, 4});
    g->SetActive(true);
    world.Step();
    EXPECT_LT(math::Distance(a->transform().forward(), Vector3(-1, 0, 0)), 1e-4f);
    // From (-3, 0, 4) the centre lies along (3, 0, -4); divided by its length 5, that is (0.6, 0,
    // -0.8).
    EXPECT_LT(math::Distance(c->transform().forward(), Vector3(0.6f, 0, -0.8f)), 1e-4f);
}

TEST(MapProps, HeroPushesLooseBodiesOnly) {
    test::TestWorld world;
    auto* pusher = world.Create("Hero")->AddComponent<ObstacleCollisionDedectiıon>();
    auto* crate = world.Create("Crate");
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    ControllerColliderHit hit;
    hit.rigidbody = body;
    hit.gameObject = crate;
    hit.point = crate->transform().position();
    hit.moveDirection = {3, 0, 4};
    pusher->OnControllerColliderHit(hit);
    world.Step(3);
    const Vector3 v = body->velocity();
    EXPECT_GT(v.x, 0);
    // The push follows the move direction: z is the larger part of (3, 0, 4), so it must be the
    // larger part of the velocity too. With gravity off, y stays near 0.
    EXPECT_GT(v.z, v.x);
    EXPECT_NEAR(v.y, 0, 1e-4);

    body->SetKinematic(true);
    // Taken anew because the first push has already moved the crate.
    const Vector3 at = crate->transform().position();
    pusher->OnControllerColliderHit(hit);
    world.Step(3);
    EXPECT_EQ(crate->transform().position(), at);
}

TEST(MapProps, BreakablePropFallsApart) {
    test::TestWorld world;
    auto* prop = world.Create("Crate");
    auto* breakable = prop->AddComponent<BoxBreakable>();
    breakable->rb = prop->AddComponent<Rigidbody>();
    breakable->rb->SetKinematic(true);
    for (int i = 0; i < 3; ++i) {
        auto* part = world.Create("Part" + std::to_string(i), &prop->transform());
        part->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
        part->AddComponent<BoxCollider>();
    }
    prop->transform().SetPosition({0, 2, 5});
    // Passing false keeps the local position, so this part lands on the prop's origin, world (0,
    // 2, 5), the same spot as Part0.
    world.Create("Part1")->transform().SetParent(&prop->transform(), false);  // a second "Part1", already a body
    Transform& bodied = *prop->transform().GetChild(3);
    bodied.gameObject().AddComponent<Rigidbody>();
    Ref<GameObject> ref(prop);
    // Fetched before Dismember, since the prop is gone by the time the roots are listed.
    Scene* scene = prop->scene();
    breakable->Dismember();
    world.Step();
    EXPECT_FALSE(ref);
    // The parts keep their place in the world and leave in their order, each with one body.
    std::vector<Transform*> parts;
    for (GameObject* root : scene->GetRootGameObjects())
        if (root->name().rfind("Part", 0) == 0) parts.push_back(&root->transform());
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[3], &bodied);
    // Index 3 is the duplicate, hence the name Part1 and x = 0; for the others x equals the index.
    for (int i = 0; i < 4; ++i) {
        Transform* part = parts[static_cast<size_t>(i)];
        EXPECT_EQ(part->gameObject().name(), "Part" + std::to_string(i == 3 ? 1 : i));
        EXPECT_EQ(part->parent(), nullptr);
        EXPECT_EQ(part->position(), (Vector3{i == 3 ? 0.0f : static_cast<float>(i), 2, 5}));
        // Counted over the whole component list, because a single lookup would hide a second body.
        // The part that already had one must not get another.
        std::vector<Rigidbody*> bodies;
        for (auto& c : part->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) bodies.push_back(rb);
        EXPECT_EQ(bodies.size(), 1u);
    }
}

// The speed at which the prop breaks by itself lies between the two tried here: 9 leaves it whole
// and 11 destroys it, with no call to Dismember.
TEST(MapProps, FastBreakablePropFallsApart) {
    test::TestWorld world;
    auto* prop = world.Create("Crate");
    auto* breakable = prop->AddComponent<BoxBreakable>();
    prop->AddComponent<BoxCollider>();
    auto* body = prop->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    breakable->rb = body;
    Ref<GameObject> ref(prop);
    body->SetVelocity({9, 0, 0});
    world.Step(3);
    EXPECT_TRUE(ref);
    body->SetVelocity({11, 0, 0});
    world.Step(3);
    EXPECT_FALSE(ref);
}

// The shatter effect comes back from its pool whole: fragments in place, full size.
TEST(ShatterEffect, ComesBackWholeFromThePool) {
    test::TestWorld world;
    Prefab shatter("Shatter", [](GameObject& root) {
        auto* effect = root.AddComponent<BreakableBlock>();
        for (int i = 0; i < 4; ++i) {
            auto* f = GameObject::Create("Fragment" + std::to_string(i), &root.transform());
            f->transform().SetLocalPosition({0.2f * static_cast<float>(i), 0, 0});
            f->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f));
            auto* rb = f->AddComponent<Rigidbody>();
            rb->SetKinematic(true);
            effect->rbs.emplace_back(rb);
            effect->renderers.emplace_back(f->AddComponent<MeshRenderer>());
        }
    });
    const Color red(1, 0, 0, 1);
    BreakableBlock* effect = BreakableBlock::SpawnShatter(shatter, {0, 5, 0}, red, 3);
    ASSERT_NE(effect, nullptr);
    for (auto& rb : effect->rbs) EXPECT_FALSE(rb->isKinematic());
    for (auto& r : effect->renderers) EXPECT_EQ(r->tint, red);
    // At 2.2 seconds the fragments have begun to shrink; at 3.2, past the 3 given to the spawn,
    // the effect is inactive and back in the pool.
    world.StepSeconds(2.2);
    for (auto& rb : effect->rbs) EXPECT_LT(rb->transform().localScale().x, 1);
    world.StepSeconds(1.0);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    EXPECT_EQ(SimplePool::InactiveCount(shatter), 1);

    BreakableBlock* again = BreakableBlock::SpawnShatter(shatter, {3, 5, 0}, red, 3);
    // It has to be the same instance, as a new one would say nothing about state left from the
    // first use.
    ASSERT_EQ(again, effect);
    for (size_t i = 0; i < again->rbs.size(); ++i) {
        Transform& t = again->rbs[i]->transform();
        EXPECT_EQ(t.localScale(), Vector3(1));
        EXPECT_LT(math::Distance(t.position(), Vector3(3 + 0.2f * static_cast<float>(i), 5, 0)), 0.05f);
    }
    world.StepSeconds(0.35);  // before any new shrink starts
    // A shrink still running from the first use would show here as a changed scale.
    for (auto& rb : again->rbs) EXPECT_EQ(rb->transform().localScale(), Vector3(1));
}
