// The dependency container and the seeded random generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// ---------------------------------------------------------------- DiContainer

struct Counter {
    // The count lives for the whole process and is not reset between tests, so a test that checks
    // it must set it to zero first.
    static inline int made = 0;
    Counter() { ++made; }
};
struct Wallet {
    int coins = 5;
};
// Keeps a reference, not a copy, so the wallet has to outlive the shop. That also lets a test tell
// by address which container's wallet was used.
struct Shop {
    Wallet& wallet;
    explicit Shop(Wallet& w) : wallet(w) {}
};
struct IAds {
    virtual ~IAds() = default;
    virtual int Shown() const = 0;
};
struct LocalAds : IAds {
    int Shown() const override { return 3; }
};
// Ping and Pong point at each other, so neither can be built before the other. The forward
// declaration lets Pong name Ping.
struct Ping;
struct Pong {
    Ping* ping;
};
struct Ping {
    Pong* pong;
};

TEST(DiContainer, ResolvesThroughTheParentChainAndChildrenOverride) {
    DiContainer project("Project");
    DiContainer scene("GameScene", &project);
    project.BindSingle<Wallet>();
    // Shop has no default constructor, so it is bound with a factory. The factory asks for a
    // Wallet the scene does not hold yet, and that lookup goes on to the project.
    scene.BindSingle<Shop>([](DiContainer& c) { return std::make_shared<Shop>(c.Resolve<Wallet>()); });

    Shop& shop = scene.Resolve<Shop>();
    // Addresses are compared because two separate wallets would both hold 5 coins and look equal
    // by value.
    EXPECT_EQ(&shop.wallet, &project.Resolve<Wallet>()) << "single instance from the parent";
    EXPECT_EQ(&scene.Resolve<Shop>(), &shop);
    EXPECT_FALSE(project.HasBinding<Shop>());
    EXPECT_TRUE(scene.HasBinding<Wallet>());
    // With false the lookup stops at the scene itself, so a binding that only the parent holds
    // does not count.
    EXPECT_FALSE(scene.HasBinding<Wallet>(false));
    EXPECT_EQ(project.TryResolve<Shop>(), nullptr) << "a parent does not see its children";

    Wallet local;
    local.coins = 99;
    // From here the scene's own wallet hides the parent's: the scene answers 99 while the project
    // still answers 5.
    scene.BindInstance(local);
    EXPECT_EQ(scene.Resolve<Wallet>().coins, 99);
    EXPECT_EQ(project.Resolve<Wallet>().coins, 5);
}

TEST(DiContainer, LazyBindingsAreMadeOnFirstUseEagerOnesUpFront) {
    Counter::made = 0;
    {
        DiContainer c("Lazy");
        c.BindSingle<Counter>();
        // ResolveEager passes over a lazy binding, so the count is still 0. The first Resolve
        // makes the object and the second returns the same one.
        c.ResolveEager();
        EXPECT_EQ(Counter::made, 0);
        c.Resolve<Counter>();
        c.Resolve<Counter>();
        EXPECT_EQ(Counter::made, 1);
    }
    {
        DiContainer c("Eager");
        // The true argument marks the binding as eager, yet binding alone builds nothing. The
        // count still holds the 1 from the block above and becomes 2 only in ResolveEager.
        c.BindSingle<Counter>(true);
        EXPECT_EQ(Counter::made, 1);
        c.ResolveEager();
        EXPECT_EQ(Counter::made, 2);
        c.Resolve<Counter>();
        // Running ResolveEager again must not rebuild what already exists.
        c.ResolveEager();
        EXPECT_EQ(Counter::made, 2);
    }
}

TEST(DiContainer, AMissingBindingNamesTheTypeAndTheContainers) {
    DiContainer project("Project");
    DiContainer scene("MetaScene", &project);
    scene.BindSingle<Shop>([](DiContainer& c) { return std::make_shared<Shop>(c.Resolve<Wallet>()); });
    try {
        // The shop is bound but its factory fails on the wallet, so the message has to name the
        // inner type that is missing, not just the one asked for.
        scene.Resolve<Shop>();
        FAIL() << "expected a DiError";
    } catch (const DiError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Wallet"), std::string::npos) << m;
        EXPECT_NE(m.find("MetaScene"), std::string::npos) << m;
    }
    try {
        // Nothing binds Counter, so the search runs through both containers and the message must
        // name each of them.
        scene.Resolve<Counter>();
        FAIL() << "expected a DiError";
    } catch (const DiError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Counter"), std::string::npos) << m;
        EXPECT_NE(m.find("MetaScene"), std::string::npos) << m;
        EXPECT_NE(m.find("Project"), std::string::npos) << m;
    }
    // The throw is expected from BindSingle itself. The factory returning null is there only to
    // fill the parameter and is not meant to run.
    EXPECT_THROW(scene.BindSingle<Shop>([](DiContainer&) { return std::shared_ptr<Shop>(); }), DiError)
        << "a second binding of one type";
}

TEST(DiContainer, ACycleIsReportedNotRecursedForever) {
    DiContainer c("Cyclic");
    c.BindSingle<Ping>([](DiContainer& d) { return std::make_shared<Ping>(Ping{&d.Resolve<Pong>()}); });
    c.BindSingle<Pong>([](DiContainer& d) { return std::make_shared<Pong>(Pong{&d.Resolve<Ping>()}); });
    try {
        // Making Ping asks for Pong, whose factory asks for Ping while Ping is still being made.
        // That second request must end in an error, or the two factories would call each other
        // until the stack ran out.
        c.Resolve<Ping>();
        FAIL() << "expected a DiError";
    } catch (const DiError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Circular"), std::string::npos) << m;
        EXPECT_NE(m.find("Cyclic"), std::string::npos) << m;
    }
    // The failed attempt leaves nothing half-made behind: the same error comes again.
    EXPECT_THROW(c.Resolve<Pong>(), DiError);
}

TEST(DiContainer, InstallersAndInterfaceBindingsShareOneInstance) {
    struct AdsInstaller : Installer {
        void InstallBindings(DiContainer& c) override {
            c.BindSingle<LocalAds>();
            // Ties the interface to the LocalAds binding above instead of making a second object,
            // which the address check below confirms.
            c.BindAs<IAds, LocalAds>();
            c.BindInstance(std::make_shared<Wallet>());
        }
    } installer;
    DiContainer c("Project");
    c.Install(installer);
    // The cast turns the LocalAds pointer into its IAds base, so both sides are the same type and
    // refer to the same subobject.
    EXPECT_EQ(&c.Resolve<IAds>(), static_cast<IAds*>(&c.Resolve<LocalAds>()));
    EXPECT_EQ(c.Resolve<IAds>().Shown(), 3);
    EXPECT_EQ(c.Resolve<Wallet>().coins, 5);
    EXPECT_TRUE(c.Unbind<Wallet>());
    EXPECT_EQ(c.TryResolve<Wallet>(), nullptr);
}

struct SceneService : Component {
    int answer = 42;
};

TEST(DiContainer, AComponentBoundAsAnInstanceIsNotResolvedOnceDestroyed) {
    test::TestWorld world;
    DiContainer project("Project");
    auto* service = world.Create("Service")->AddComponent<SceneService>();
    project.BindInstance(*service);
    EXPECT_EQ(project.Resolve<SceneService>().answer, 42);
    // Its scene goes away; the container outlives it.
    Destroy(&service->gameObject());
    // Steps between Destroy and the checks, so the container is asked only after the destruction
    // has been carried out. The service pointer must not be used from here on.
    world.Step();
    EXPECT_EQ(project.TryResolve<SceneService>(), nullptr);
    try {
        project.Resolve<SceneService>();
        // ADD_FAILURE records the failure without leaving the function, unlike the FAIL used in
        // the tests above.
        ADD_FAILURE() << "resolved a destroyed component";
    } catch (const DiError& e) {
        EXPECT_NE(std::string(e.what()).find("SceneService"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------- Random

struct RangeCase {
    // Both ends are included and may come in either order: {9, 2} covers 2 to 9.
    int a, b;
};

class IntRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(IntRange, HitsEveryValueFromBothEndsAndNothingElse) {
    const int lo = std::min(GetParam().a, GetParam().b), hi = std::max(GetParam().a, GetParam().b);
    Random r(7);
    std::set<int> seen;
    // The widest case has 20 values, so 4000 draws give about 200 hits each. The seed is fixed, so
    // the outcome does not vary between runs.
    for (int i = 0; i < 4000; ++i) {
        int v = r.Range(GetParam().a, GetParam().b);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        seen.insert(v);
    }
    // The draws are already known to lie within lo and hi, so matching the count proves that no
    // value was missed: {-1, -20} needs 20 and {5, 5} needs 1.
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1);
}

INSTANTIATE_TEST_SUITE_P(Core, IntRange,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{1, 6}, RangeCase{-3, 3},
                                           RangeCase{5, 5}, RangeCase{9, 2}, RangeCase{-1, -20}));

TEST(Random, ExtremeIntegerRangesStayInside) {
    Random r(3);
    bool negative = false, positive = false, top = false;
    for (int i = 0; i < 1000; ++i) {
        // This range holds 2^32 values, more than an int can count, so a width computed in int
        // would overflow. The narrow range below checks that INT_MAX itself can be drawn.
        int v = r.Range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        int w = r.Range(INT_MAX - 1, INT_MAX);
        ASSERT_GE(w, INT_MAX - 1);
        top |= w == INT_MAX;
    }
    EXPECT_TRUE(negative && positive && top);
}

TEST(Random, FloatRangesStayWithinTheirBoundsEitherWayRound) {
    Random r(11);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float mn = 10, mx = -10;
    for (int i = 0; i < 5000; ++i) {
        float v = r.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        float u = r.Range(4.0f, 1.0f);
        ASSERT_GE(u, 1.0f);
        ASSERT_LE(u, 4.0f);
        float x = r.Value();
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 1.0f);
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    EXPECT_LT(mn, -1.9f) << "the whole range is used";
    EXPECT_GT(mx, 2.9f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint64_t x = a.NextU64();
        // Both generators must advance in lockstep. The third needs to differ only once, since
        // single values may coincide by chance.
        ASSERT_EQ(x, b.NextU64());
        differs |= x != c.NextU64();
    }
    EXPECT_TRUE(differs);
    // By now this generator has given out 100 numbers, so it can match a fresh one only if Seed
    // drops all earlier state.
    a.Seed(42);
    Random d(42);
    EXPECT_EQ(a.Range(0, 1000000), d.Range(0, 1000000)) << "reseeding restarts the sequence";
}

TEST(Random, SpherePointsStayInsideOrOnTheUnitSphere) {
    Random r(5);
    float longest = 0;
    for (int i = 0; i < 3000; ++i) {
        Vector3 p = r.InsideUnitSphere();
        // The small margin allows for float rounding in the length.
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        longest = std::max(longest, glm::length(p));
        ASSERT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-5f);
        ASSERT_LE(glm::length(r.InsideUnitCircle()), 1.0f + 1e-6f);
    }
    // Guards against a generator that stays near the centre, which would pass the upper bound
    // alone.
    EXPECT_GT(longest, 0.95f);
}

}  // namespace
