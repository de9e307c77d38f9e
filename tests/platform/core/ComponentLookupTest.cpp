#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace platform;

namespace {

struct Base : Component {};
struct DerivedA : Base {};
struct DerivedB : Base {};
template <int N>
struct Other : Component {};

// Asks for a sibling while the object is torn down.
struct AsksOnDestroy : Component {
    Base** seen = nullptr;
    void OnDestroy() override { *seen = GetComponent<Base>(); }
};

// The answers GetComponent remembers must follow every add and destroy, misses included.
TEST(ComponentLookup, FollowsAddsAndDestroys) {
    test::TestWorld w;
    GameObject* g = w.Create("g");
    EXPECT_EQ(g->GetComponent<Base>(), nullptr);
    EXPECT_EQ(g->GetComponent<DerivedA>(), nullptr);

    auto* b = g->AddComponent<DerivedB>();
    EXPECT_EQ(g->GetComponent<Base>(), b);
    EXPECT_EQ(g->GetComponent<DerivedA>(), nullptr);
    auto* a = g->AddComponent<DerivedA>();
    EXPECT_EQ(g->GetComponent<Base>(), b);  // still the first in order
    EXPECT_EQ(g->GetComponent<DerivedA>(), a);

    // More types than the cache holds, asked round and round.
    auto* o1 = g->AddComponent<Other<1>>();
    auto* o3 = g->AddComponent<Other<3>>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(g->GetComponent<Other<1>>(), o1);
        EXPECT_EQ(g->GetComponent<Other<2>>(), nullptr);
        EXPECT_EQ(g->GetComponent<Other<3>>(), o3);
        EXPECT_EQ(g->GetComponent<DerivedA>(), a);
        EXPECT_EQ(g->GetComponent<DerivedB>(), b);
        EXPECT_EQ(g->GetComponent<Base>(), b);
    }

    Destroy(b);  // deferred: still answered until the frame's destroys run
    EXPECT_EQ(g->GetComponent<DerivedB>(), b);
    w.Step(1);
    EXPECT_EQ(g->GetComponent<DerivedB>(), nullptr);
    EXPECT_EQ(g->GetComponent<Base>(), a);

    Engine::Get().DestroyImmediate(a);
    EXPECT_EQ(g->GetComponent<Base>(), nullptr);
    EXPECT_EQ(g->GetComponent<Other<1>>(), o1);

    // Two objects never share answers.
    GameObject* h = w.Create("h");
    EXPECT_EQ(h->GetComponent<Other<1>>(), nullptr);
    auto* o1h = h->AddComponent<Other<1>>();
    EXPECT_EQ(h->GetComponent<Other<1>>(), o1h);
    EXPECT_EQ(g->GetComponent<Other<1>>(), o1);
}

TEST(ComponentLookup, ASiblingDestroyedEarlierInTheTeardownIsGone) {
    test::TestWorld w;
    GameObject* g = w.Create("g");
    g->AddComponent<DerivedA>();
    Base* seen = reinterpret_cast<Base*>(1);
    g->AddComponent<AsksOnDestroy>()->seen = &seen;
    ASSERT_NE(g->GetComponent<Base>(), nullptr);  // remembered before the teardown
    Engine::Get().DestroyImmediate(g);
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
