// The geometry and random helpers the battle and the castles lean on.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "app/util/Converter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/RaycastHit.h"
#include "support/MathAsserts.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(BattleHelpers, GlobalLocalScaleUndoesTheParentsScaleAndLeavesLocalOne) {
    test::TestWorld world;
    GameObject* parent = world.Create("Parent");
    parent->transform().SetLocalScale({2, 4, 0.5f});
    GameObject* child = world.Create("Child", &parent->transform());
    child->transform().SetLocalScale({3, 3, 3});

    // The result is the asked world scale divided by the parent's, axis by axis: 1/2, 2/4 and
    // 1/0.5 give (0.5, 0.5, 2). The child's own scale of 3 does not enter into it.
    const Vector3 local = Converter::GetGloballocalScale(child->transform(), {1, 2, 1});
    test::ExpectNear(local, Vector3(0.5f, 0.5f, 2), 1e-5f);
    // The call changes the child as well: its local scale is left at one, so the caller has to
    // assign the returned value itself.
    test::ExpectNear(child->transform().localScale(), Vector3(1, 1, 1), 1e-6f);

    // Applying it gives the asked world scale.
    child->transform().SetLocalScale(local);
    test::ExpectNear(child->transform().lossyScale(), Vector3(1, 2, 1), 1e-5f);
}

TEST(BattleHelpers, CalculateAngleIsUnsignedFromForwardOrAGivenDirection) {
    test::TestWorld world;
    GameObject* eye = world.Create("Eye");
    eye->transform().SetPosition({1, 0, 1});  // looking along +z
    struct Row {
        Vector3 target;
        float degrees;
    };
    // Angles are measured from the eye at (1, 0, 1), not from the origin. The targets (2, 0, 2)
    // and (0, 0, 2) lie at offsets (1, 0, 1) and (-1, 0, 1), one to each side, and both give 45,
    // so the result carries no sign.
    const Row rows[] = {
        {{1, 0, 5}, 0}, {{2, 0, 2}, 45}, {{0, 0, 2}, 45}, {{5, 0, 1}, 90}, {{1, 0, -3}, 180},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(Converter::CalculateAngle(eye->transform(), r.target), r.degrees, 1e-3f)
            << r.target.x << "," << r.target.z;
    // The third argument takes the place of the eye's forward: the offset (4, 0, 0) is 90 degrees
    // from +z but 0 from +x.
    EXPECT_NEAR(Converter::CalculateAngle(eye->transform(), {5, 0, 1}, {1, 0, 0}), 0, 1e-3f);
}

TEST(BattleHelpers, SortListToClosestAngleOrdersTheListAndHandsBackTheFirst) {
    test::TestWorld world;
    GameObject* eye = world.Create("Eye");
    GameObject* behind = world.Create("Behind");
    behind->transform().SetPosition({0, 0, -1});  // nearest, but the widest angle
    GameObject* side = world.Create("Side");
    side->transform().SetPosition({4, 0, 4});
    GameObject* ahead = world.Create("Ahead");
    ahead->transform().SetPosition({0.5f, 0, 9});

    // Seen from the origin along +z the angles are 180, 45 and about 3 degrees, while the
    // distances are 1, about 5.7 and about 9. Sorting by distance would give exactly the reverse
    // order.
    std::vector<Transform*> list{&behind->transform(), &side->transform(), &ahead->transform()};
    EXPECT_EQ(Converter::SortListToClosestAngle(list, eye->transform()), &ahead->transform());
    EXPECT_EQ(list, (std::vector<Transform*>{&ahead->transform(), &side->transform(), &behind->transform()}));

    std::vector<Transform*> none;
    EXPECT_EQ(Converter::SortListToClosestAngle(none, eye->transform()), nullptr);
}

TEST(BattleHelpers, RayHitsSortByTheirHitPointNotTheObjectsPosition) {
    test::TestWorld world;
    // The far wall's object stands near the reference, but it was hit far away.
    GameObject* wall = world.Create("Wall");
    GameObject* rock = world.Create("Rock");
    rock->transform().SetPosition({50, 0, 0});
    // By hit point the distances are 20 and 3. By object position they would be 0 and 50, which
    // would put the wall first.
    std::vector<RaycastHit> hits(2);
    hits[0].transform = &wall->transform();
    hits[0].point = {20, 0, 0};
    hits[1].transform = &rock->transform();
    hits[1].point = {3, 0, 0};

    EXPECT_EQ(Converter::SortListToClosestDistance(hits, Vector3(0)), &rock->transform());
    EXPECT_EQ(hits[1].transform, &wall->transform());

    std::vector<RaycastHit> none;
    EXPECT_EQ(Converter::SortListToClosestDistance(none, Vector3(0)), nullptr);
}

TEST(BattleHelpers, RandomElementIsUniformAndEveryFormReplaysFromTheSeed) {
    const std::vector<int> list{10, 20, 30, 40};
    const std::array<int, 4> array{10, 20, 30, 40};
    const int plain[4] = {10, 20, 30, 40};

    EXPECT_FALSE(Converter::RandomElement(std::vector<int>{}).has_value());
    EXPECT_FALSE(Converter::RandomElement(std::array<int, 0>{}).has_value());

    Random::Get().Seed(7);
    std::map<int, int> seen;
    // Each of the four values is expected 1000 times, with a tolerance of 4000 / 4 / 5 = 200. The
    // fixed seed makes the counts repeat from run to run.
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i) ++seen[*Converter::RandomElement(list)];
    ASSERT_EQ(seen.size(), 4u);
    for (auto [value, count] : seen) EXPECT_NEAR(count, draws / 4, draws / 4 / 5) << value;

    // The array forms draw from the same seeded generator: no reseeding from the clock.
    auto sequence = [&](auto pick) {
        // Every sequence starts again from seed 99, so 32 equal picks show that the list,
        // std::array and plain array forms use up the generator in the same way.
        Random::Get().Seed(99);
        std::vector<int> out;
        for (int i = 0; i < 32; ++i) out.push_back(*pick());
        return out;
    };
    const auto fromList = sequence([&] { return Converter::RandomElement(list); });
    EXPECT_EQ(sequence([&] { return Converter::RandomElement(array); }), fromList);
    EXPECT_EQ(sequence([&] { return Converter::RandomElement(plain); }), fromList);
}
