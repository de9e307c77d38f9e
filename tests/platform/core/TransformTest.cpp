/*
 * Checks the transform hierarchy: how local values combine into world ones and back, how cached
 * results follow a moving ancestor, and how reparenting, sibling order, path lookup and turning
 * behave. Each test builds a small tree in its own world, sets local or world values and compares
 * what the transforms then report, mostly within a tolerance. The expected numbers are worked out
 * for +y up and +z forward, with a positive yaw turning forward towards +x and a positive pitch
 * tipping it down. Anyone adding cases has to keep to those directions.
 */
#include <gtest/gtest.h>

#include "support/MathAsserts.h"

#include "support/TestWorld.h"

using namespace platform;

namespace {

using test::ExpectNear;
using test::ExpectSameRotation;
using test::kTol;

// Angles are in degrees. The values are local, so the same pose lands elsewhere in the world under
// another parent.
struct Pose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

void Apply(Transform& t, const Pose& p) {
    t.SetLocalPosition(p.position);
    t.SetLocalEulerAngles(p.euler);
    t.SetLocalScale(p.scale);
}

// Parent and child are the input; the three vectors after them are the world values expected of
// the child.
struct ChainCase {
    // Also becomes part of the test's name, so it must be unique within its suite and made of
    // letters and digits.
    const char* name;
    Pose parent, child;
    Vector3 worldPosition;
    Vector3 worldForward;
    Vector3 lossyScale;
    // Found by the test framework through argument lookup, so a failure prints the case's name
    // instead of its raw bytes.
    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
};

class WorldFromParent : public ::testing::TestWithParam<ChainCase> {};

TEST_P(WorldFromParent, ComposesPositionRotationAndScale) {
    const auto& c = GetParam();
    test::TestWorld w;
    GameObject* p = w.Create("p");
    GameObject* ch = w.Create("c", &p->transform());
    Apply(p->transform(), c.parent);
    Apply(ch->transform(), c.child);
    ExpectNear(ch->transform().position(), c.worldPosition);
    ExpectNear(ch->transform().forward(), c.worldForward);
    ExpectNear(ch->transform().lossyScale(), c.lossyScale);
    // The inverse direction gets the local values back.
    ExpectNear(p->transform().InverseTransformPoint(ch->transform().position()), c.child.position);
}

const Vector3 kOne{1, 1, 1};

// A child's position is scaled, then rotated, then shifted by its parent. In ScaledAndYawed,
// (1,0,0) doubles to (2,0,0), yaws to (0,0,-2) and adds (1,2,3) to give (1,2,1). In PitchedParent,
// (0,0,2) tips down to (0,-2,0) and lands at (0,-1,0). Scales multiply per axis: (2,3,4) by
// (1,2,1) gives (2,6,4).
INSTANTIATE_TEST_SUITE_P(Core, WorldFromParent,
                         ::testing::Values(ChainCase{"Translated",
                                                     {{1, 2, 3}, {0, 0, 0}, kOne},
                                                     {{1, 0, 0}, {0, 0, 0}, kOne},
                                                     {2, 2, 3},
                                                     {0, 0, 1},
                                                     kOne},
                                           // Turning right 90 degrees takes the parent's +x to world -z.
                                           ChainCase{"YawedParent",
                                                     {{1, 2, 3}, {0, 90, 0}, kOne},
                                                     {{1, 0, 0}, {0, 0, 0}, kOne},
                                                     {1, 2, 2},
                                                     {1, 0, 0},
                                                     kOne},
                                           ChainCase{"ScaledAndYawed",
                                                     {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}},
                                                     {{1, 0, 0}, {0, 0, 0}, kOne},
                                                     {1, 2, 1},
                                                     {1, 0, 0},
                                                     {2, 2, 2}},
                                           ChainCase{"NonUniformScale",
                                                     {{0, 0, 0}, {0, 0, 0}, {2, 3, 4}},
                                                     {{1, 1, 1}, {0, 0, 0}, {1, 2, 1}},
                                                     {2, 3, 4},
                                                     {0, 0, 1},
                                                     {2, 6, 4}},
                                           ChainCase{"RotationsAdd",
                                                     {{0, 0, 0}, {0, 90, 0}, kOne},
                                                     {{0, 0, 0}, {0, 90, 0}, kOne},
                                                     {0, 0, 0},
                                                     {0, 0, -1},
                                                     kOne},
                                           ChainCase{"PitchedParent",
                                                     {{0, 1, 0}, {90, 0, 0}, kOne},
                                                     {{0, 0, 2}, {0, 0, 0}, kOne},
                                                     {0, -1, 0},
                                                     {0, -1, 0},
                                                     kOne}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, MovingAnAncestorMovesCachedDescendants) {
    test::TestWorld w;
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b", &a->transform());
    GameObject* c = w.Create("c", &b->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    // Besides checking the value, this read gets c's world position computed before any ancestor
    // moves, so a stale cache would show up below.
    ExpectNear(c->transform().position(), {0, 0, 1});
    b->transform().position();  // cache the middle one
    a->transform().SetPosition({5, 0, 0});
    ExpectNear(c->transform().position(), {5, 0, 1});
    // The yaw takes c's offset (0,0,1) to (1,0,0), which added to a's (5,0,0) makes (6,0,0).
    a->transform().SetRotation(math::Euler(0, 90, 0));
    ExpectNear(c->transform().position(), {6, 0, 0});
    // Only a difference is checked, so nothing here depends on how far the version advances.
    const uint32_t v = c->transform().version();
    a->transform().SetLocalScale({2, 2, 2});
    EXPECT_NE(c->transform().version(), v) << "a descendant notices its ancestor's change";
    // The doubled scale stretches the offset from 1 to 2 along x, hence 5 + 2.
    ExpectNear(c->transform().position(), {7, 0, 0});
}

struct ReparentCase {
    const char* name;
    bool worldPositionStays;
    friend void PrintTo(const ReparentCase& c, std::ostream* os) { *os << c.name; }
};

class Reparent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(Reparent, KeepsWorldOrLocalValues) {
    test::TestWorld w;
    GameObject* p = w.Create("p");
    // The scale is the same on all axes. With an uneven one, the 45 degrees between parent and
    // child would shear the child, and no local scale could keep its world shape.
    Apply(p->transform(), {{1, 0, 0}, {0, 90, 0}, {2, 2, 2}});
    GameObject* o = w.Create("o");
    Apply(o->transform(), {{5, 1, 0}, {0, 45, 0}, kOne});
    // Taken before the parent changes, because afterwards one set of values or the other no longer
    // holds.
    const Vector3 wp = o->transform().position();
    const Quaternion wr = o->transform().rotation();
    const Vector3 lp = o->transform().localPosition();

    o->transform().SetParent(&p->transform(), GetParam().worldPositionStays);
    EXPECT_EQ(o->transform().parent(), &p->transform());
    if (GetParam().worldPositionStays) {
        ExpectNear(o->transform().position(), wp);
        ExpectSameRotation(o->transform().rotation(), wr);
        // Under a parent scaled by 2, this means the local scale has to become 0.5.
        ExpectNear(o->transform().lossyScale(), kOne);
    } else {
        ExpectNear(o->transform().localPosition(), lp);
        // The unchanged local (5,1,0) doubles to (10,2,0), yaws to (0,2,-10) and ends at (1,2,-10)
        // in the world.
        ExpectNear(o->transform().position(), p->transform().TransformPoint(lp));
        ExpectNear(o->transform().lossyScale(), {2, 2, 2});
    }
    // And back to the root keeps the world pose as it is now.
    const Vector3 now = o->transform().position();
    // Leaves the second argument to its default, which has to be the one that keeps world values,
    // whichever way the case attached the object.
    o->transform().SetParent(nullptr);
    ExpectNear(o->transform().position(), now);
    EXPECT_EQ(o->transform().parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Core, Reparent,
                         ::testing::Values(ReparentCase{"WorldStays", true},
                                           ReparentCase{"LocalStays", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, ReparentingBelowItsOwnDescendantIsRefused) {
    test::TestWorld w;
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b", &a->transform());
    // Accepting this would make a and b each other's parent, and a walk up the hierarchy would
    // never end. The refusal leaves both existing links as they were.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST(Transform, SiblingIndexOrdersChildrenAndRoots) {
    test::TestWorld w;
    GameObject* p = w.Create("p");
    Transform& pt = p->transform();
    GameObject* a = w.Create("a", &pt);
    GameObject* b = w.Create("b", &pt);
    GameObject* c = w.Create("c", &pt);
    // Joins the children's names by index, so one string comparison checks the whole order.
    auto order = [&] {
        std::string s;
        for (int i = 0; i < pt.childCount(); ++i) s += pt.GetChild(i)->gameObject().name();
        return s;
    };
    EXPECT_EQ(order(), "abc");
    // Moving a child shifts the others along without changing their relative order.
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(order(), "cab");
    c->transform().SetAsLastSibling();
    EXPECT_EQ(order(), "abc");
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(order(), "bac");
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    // An index past the end is clamped to the last place: "bac" becomes "bca".
    a->transform().SetSiblingIndex(99);
    EXPECT_EQ(order(), "bca");
    // With three children, both one past the end and a negative index give null.
    EXPECT_EQ(pt.GetChild(3), nullptr);
    EXPECT_EQ(pt.GetChild(-1), nullptr);

    GameObject* r2 = w.Create("r2");
    // Roots are ordered among themselves too, with new ones added last. The comparison is
    // relative, so it holds whatever roots come before p.
    EXPECT_EQ(r2->transform().GetSiblingIndex(), p->transform().GetSiblingIndex() + 1);
    r2->transform().SetAsFirstSibling();
    EXPECT_EQ(r2->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(w.engine().scenes().GetActiveScene().GetRootGameObjects().front(), r2);
}

TEST(Transform, FindFollowsAPathOfChildNames) {
    test::TestWorld w;
    GameObject* root = w.Create("Root");
    GameObject* arm = w.Create("Arm", &root->transform());
    GameObject* hand = w.Create("Hand", &arm->transform());
    // A second Hand, directly under the root, shows whether a lookup follows the path or just
    // takes any match by name.
    w.Create("Hand", &root->transform());
    EXPECT_EQ(root->transform().Find("Arm/Hand"), &hand->transform());
    EXPECT_EQ(root->transform().Find("Arm"), &arm->transform());
    // A bare name matches direct children only; the Hand below Arm was created earlier but must
    // not be picked.
    EXPECT_EQ(root->transform().Find("Hand")->parent(), &root->transform());
    EXPECT_EQ(root->transform().Find("Arm/Foot"), nullptr);
    // Both names exist, but not in this order of nesting.
    EXPECT_EQ(root->transform().Find("Hand/Arm"), nullptr);
    // An empty path finds nothing, not the transform itself.
    EXPECT_EQ(root->transform().Find(""), nullptr);
    EXPECT_TRUE(hand->transform().IsChildOf(root->transform()));
    EXPECT_FALSE(root->transform().IsChildOf(hand->transform()));
}

struct LookCase {
    const char* name;
    Vector3 from, target;
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
};

class LookAt : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookAt, PointsForwardAtTheTargetAndKeepsUpright) {
    const auto& c = GetParam();
    test::TestWorld w;
    GameObject* p = w.Create("p");
    // The parent is shifted, turned and unevenly scaled, so treating the world-space from and
    // target as local values would give wrong results.
    Apply(p->transform(), {{3, 0, -2}, {0, 30, 0}, {1, 2, 1}});
    GameObject* o = w.Create("o", &p->transform());
    o->transform().SetPosition(c.from);
    o->transform().LookAt(c.target);
    ExpectNear(o->transform().forward(), math::Normalized(c.target - c.from));
    // Up may lie level but not point downwards; together with a level right axis this fixes the
    // roll completely.
    EXPECT_GE(o->transform().up().y, -kTol);
    EXPECT_NEAR(o->transform().right().y, 0.0f, kTol) << "no roll";
}

// None of the directions is straight up or down. There forward would be parallel to world up, and
// the level right axis would no longer be determined.
INSTANTIATE_TEST_SUITE_P(Core, LookAt,
                         ::testing::Values(LookCase{"Right", {0, 0, 0}, {10, 0, 0}},
                                           LookCase{"Behind", {1, 1, 1}, {1, 1, -5}},
                                           LookCase{"UpAndLeft", {0, 0, 0}, {-2, 3, 1}},
                                           LookCase{"Below", {0, 5, 0}, {1, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, PointDirectionAndVectorConversionsRoundTrip) {
    test::TestWorld w;
    GameObject* p = w.Create("p");
    // Rotation and uneven scale at both levels mean that a conversion undoing its steps in the
    // wrong order would not return to its input.
    Apply(p->transform(), {{1, -2, 3}, {10, 20, 30}, {2, 0.5f, 3}});
    GameObject* o = w.Create("o", &p->transform());
    Apply(o->transform(), {{0.5f, 1, -1}, {-40, 75, 5}, {1, 2, 1}});
    const Transform& t = o->transform();
    for (Vector3 v : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-4, 0.25f, 7}}) {
        // The wider tolerance of 1e-3 leaves room for float error that builds up over two levels
        // of scaling and rotation.
        ExpectNear(t.InverseTransformPoint(t.TransformPoint(v)), v, 1e-3f);
        // The opposite order is checked as well, so each conversion is tested as the inverse of
        // the other.
        ExpectNear(t.TransformPoint(t.InverseTransformPoint(v)), v, 1e-3f);
        ExpectNear(t.InverseTransformDirection(t.TransformDirection(v)), v, 1e-3f);
        ExpectNear(t.InverseTransformVector(t.TransformVector(v)), v, 1e-3f);
        EXPECT_NEAR(math::Magnitude(t.TransformDirection(v)), math::Magnitude(v), 1e-3f)
            << "directions ignore scale";
    }
    // The local origin has to map to the object's own position.
    ExpectNear(t.TransformPoint({0, 0, 0}), t.position());
}

TEST(Transform, TranslateAndRotateInSelfAndWorldSpace) {
    test::TestWorld w;
    Transform& t = w.Create("t")->transform();
    t.SetRotation(math::Euler(0, 90, 0));
    t.Translate({0, 0, 1});  // own forward is world +x
    ExpectNear(t.position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    // The world-space move ignores the yaw and adds straight to z; along its own forward it would
    // have reached (2,0,0).
    ExpectNear(t.position(), {1, 0, 1});
    t.Rotate({90, 0, 0}, Space::Self);  // pitch about its own right axis (world -z)
    ExpectNear(t.forward(), {0, -1, 0});
    // Restores the yaw, so the world-space turn starts from the same orientation as the one about
    // its own axis.
    t.SetRotation(math::Euler(0, 90, 0));
    t.Rotate({90, 0, 0}, Space::World);  // about world +x: forward (+x) is unchanged
    ExpectNear(t.forward(), {1, 0, 0});
    t.SetPosition({2, 0, 0});
    t.RotateAround({0, 0, 0}, math::Up, 90);
    // A quarter turn about the world origin swings (2,0,0) round to -z, keeping its distance of 2.
    ExpectNear(t.position(), {0, 0, -2});
}

}  // namespace
