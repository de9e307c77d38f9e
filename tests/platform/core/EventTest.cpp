/*
 * Tests the event class: subscribing, unsubscribing and clearing, above all when a handler does so
 * in the middle of a dispatch. The parameterized cases fire the same event twice, once while
 * handler a changes the subscriptions and once without interference, and compare the call order of
 * both rounds. The separate tests cover nested dispatch, refused handles, throwing handlers and
 * scoped subscriptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Event.h"

using namespace platform;

namespace {

// Three handlers a, b, c subscribed in that order; `a` may act on the event while it runs.
struct Fixture {
    Event<int> e;
    std::vector<std::string> calls;
    EventHandle a, b, c;
    // Empty means that handler a just records itself. It runs after the "a" entry is written, so a
    // is listed even when it removes itself or clears the event.
    std::function<void()> duringA;

    Fixture() {
        // The handlers capture this, so the fixture must stay where it is; the cases take it by
        // reference.
        a = e.Subscribe([this](int) {
            calls.push_back("a");
            if (duringA) duringA();
        });
        b = e.Subscribe([this](int) { calls.push_back("b"); });
        c = e.Subscribe([this](int) { calls.push_back("c"); });
    }
    // Clears the record first, so the result holds the calls of this one dispatch. It is returned
    // by value, and a later Fire does not change it.
    std::vector<std::string> Fire() {
        calls.clear();
        e.Invoke(0);
        return calls;
    }
};

using Calls = std::vector<std::string>;

struct DispatchCase {
    const char* name;
    std::function<void(Fixture&)> install;  // sets up what `a` does during the first dispatch
    Calls first, second;
    // Number of handlers after the second dispatch, when changes made during the first have
    // settled.
    size_t countAfter;
    // GoogleTest uses this to show a failing case by its name.
    friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }
};

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, ChangesDuringADispatch) {
    Fixture f;
    GetParam().install(f);
    EXPECT_EQ(f.Fire(), GetParam().first);
    // Without this a would repeat its change in the second dispatch, for example subscribing yet
    // another handler, and the result of the first change could not be seen alone.
    f.duringA = nullptr;
    EXPECT_EQ(f.Fire(), GetParam().second);
    EXPECT_EQ(f.e.Count(), GetParam().countAfter);
}

// The expected lists set these rules: a handler removed during a dispatch is not called if its
// turn has not come, a handler added during a dispatch waits for the next one, and the handler
// that is running finishes.
INSTANTIATE_TEST_SUITE_P(
    Core, Dispatch,
    ::testing::Values(
        DispatchCase{"Nothing", [](Fixture&) {}, {"a", "b", "c"}, {"a", "b", "c"}, 3},
        DispatchCase{"UnsubscribeItself",
                     [](Fixture& f) { f.duringA = [&f] { f.e.Unsubscribe(f.a); }; },
                     {"a", "b", "c"},
                     {"b", "c"},
                     2},
        DispatchCase{"UnsubscribeALaterOne",
                     [](Fixture& f) { f.duringA = [&f] { f.e.Unsubscribe(f.c); }; },
                     {"a", "b"},
                     {"a", "b"},
                     2},
        DispatchCase{
            "SubscribeANewOne",
            [](Fixture& f) { f.duringA = [&f] { f.e.Subscribe([&f](int) { f.calls.push_back("new"); }); }; },
            {"a", "b", "c"},
            {"a", "b", "c", "new"},
            4},
        DispatchCase{"SubscribeThenUnsubscribeTheNewOne",
                     [](Fixture& f) {
                         f.duringA = [&f] {
                             EventHandle h = f.e.Subscribe([&f](int) { f.calls.push_back("new"); });
                             // The new handler is removed before it ever had a turn, so neither
                             // dispatch calls it and the count stays 3.
                             f.e.Unsubscribe(h);
                         };
                     },
                     {"a", "b", "c"},
                     {"a", "b", "c"},
                     3},
        DispatchCase{"Clear", [](Fixture& f) { f.duringA = [&f] { f.e.Clear(); }; }, {"a"}, {}, 0},
        DispatchCase{"ClearThenSubscribe",
                     [](Fixture& f) {
                         f.duringA = [&f] {
                             // Clearing also takes b and c out of the running dispatch. The
                             // handler subscribed right after survives the clear but first runs in
                             // the second dispatch.
                             f.e.Clear();
                             f.e.Subscribe([&f](int) { f.calls.push_back("new"); });
                         };
                     },
                     {"a"},
                     {"new"},
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Event, NestedDispatchSeesTheSameHandlers) {
    Event<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int depth) {
        seen.push_back(depth);
        // The depth check ends the recursion: the call with 0 fires the event once more with 1,
        // and that inner call goes no further.
        if (depth == 0) e.Invoke(1);
    });
    e.Invoke(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(Event, UnsubscribeTwiceOrAnUnknownHandleIsRefused) {
    Event<> e;
    EventHandle h = e.Subscribe([] {});
    EXPECT_TRUE(e.Unsubscribe(h));
    EXPECT_FALSE(e.Unsubscribe(h));
    // A default-constructed handle belongs to no subscription and is refused like a used one.
    EXPECT_FALSE(e.Unsubscribe(EventHandle{}));
    EXPECT_TRUE(e.Empty());
}

// A handler that throws leaves the event in a usable state: the frame loop catches
// the exception and later subscriptions must still be called.
TEST(Event, AThrowingHandlerDoesNotBreakLaterDispatches) {
    Event<> e;
    int calls = 0;
    EventHandle bad = e.Subscribe([] { throw std::runtime_error("handler failed"); });
    // The exception passes through Invoke to the caller. The checks below then show that a handler
    // subscribed afterwards is both counted and called.
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    e.Unsubscribe(bad);
    e.Subscribe([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, ScopedSubscriptionUnsubscribesOnScopeExit) {
    Event<int> e;
    int sum = 0;
    {
        // The subscription lives as long as this block: the 2 is added, the 5 fired after the
        // block is not.
        ScopedSubscription<int> s(e, [&](int v) { sum += v; });
        e.Invoke(2);
    }
    e.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(e.Empty());
}

}  // namespace
