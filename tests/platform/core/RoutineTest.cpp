/*
 * Pins down how routines wait, nest, fail and end, by stepping a test world and comparing counters
 * or journal lines. A routine runs at once up to its first wait, so a loop that counts before
 * waiting stands one above the number of frames stepped. The release of coroutine frames is seen
 * from outside, through a counter kept by a local in the frame or through a shared pointer's use
 * count. Stops, destroyed owners, exceptions and the end of the world must bring these back to
 * their starting values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "Journal.h"
#include "support/TestWorld.h"

using namespace platform;
using coretest::Journal;
using coretest::Probe;

namespace {

// Counts live routine frames: a local of this type dies with its frame.
struct FrameSentinel {
    int* live;
    // Counts only once the body reaches this local, so a routine made but never started does not
    // show up in the counter.
    explicit FrameSentinel(int* l) : live(l) { ++*live; }
    ~FrameSentinel() { --*live; }
    // A copy would lower the counter a second time without having raised it, so copying is ruled
    // out.
    FrameSentinel(const FrameSentinel&) = delete;
    FrameSentinel& operator=(const FrameSentinel&) = delete;
};

enum class Kind { Game, Real, Next, Until };

// `flag` is read only by the Until kind. Both pointers refer to locals of the test, and `resumed`
// turns true only once the chosen wait is over.
Routine WaitOnce(Kind kind, float seconds, bool* flag, bool* resumed) {
    switch (kind) {
        case Kind::Game:
            co_await Wait(seconds);
            break;
        case Kind::Real:
            co_await WaitRealtime(seconds);
            break;
        case Kind::Next:
            co_await NextFrame();
            break;
        case Kind::Until:
            co_await WaitUntil([flag] { return *flag; });
            break;
    }
    *resumed = true;
}

struct WaitCase {
    const char* name;
    Kind kind;
    float seconds;
    float timeScale;
    double stepBefore;  // stepped seconds after which it must still wait
    double stepAfter;   // further seconds after which it must have resumed (negative: never)
    // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class Waits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Waits, ResumeWhenTheirConditionHolds) {
    const auto& c = GetParam();
    test::TestWorld w;
    auto* owner = w.Create("runner")->AddComponent<Component>();
    w.time().SetTimeScale(c.timeScale);
    bool flag = false, resumed = false;
    owner->StartRoutine(WaitOnce(c.kind, c.seconds, &flag, &resumed));
    EXPECT_FALSE(resumed) << "a wait never completes in the frame it starts";
    w.StepSeconds(c.stepBefore);
    EXPECT_FALSE(resumed);
    // Set for every kind, but it matters only to Until, whose condition was false through the
    // whole first stretch.
    flag = true;
    // The sign of stepAfter carries the expectation and its size the time to step: -1.0 steps one
    // more second and expects the routine to be still waiting.
    w.StepSeconds(std::abs(c.stepAfter));
    EXPECT_EQ(resumed, c.stepAfter >= 0);
}

// Each timed pair brackets the moment of resuming. At half speed 0.1 game seconds take 0.2 stepped
// seconds, so after 0.19 the routine still waits and after 0.19 + 0.02 = 0.21 it has resumed. With
// the scale at 0 game time stands still, yet the realtime, next-frame and condition waits go on.
INSTANTIATE_TEST_SUITE_P(Core, Waits,
                         ::testing::Values(WaitCase{"GameTime", Kind::Game, 0.1f, 1.0f, 0.09, 0.02},
                                           WaitCase{"GameTimeHalfSpeed", Kind::Game, 0.1f, 0.5f, 0.19, 0.02},
                                           WaitCase{"GameTimeFrozen", Kind::Game, 0.1f, 0.0f, 1.0, -1.0},
                                           WaitCase{"Realtime", Kind::Real, 0.1f, 1.0f, 0.09, 0.02},
                                           WaitCase{"RealtimeWhileFrozen", Kind::Real, 0.1f, 0.0f, 0.09,
                                                    0.02},
                                           WaitCase{"NextFrame", Kind::Next, 0, 1.0f, 0.0, 1.0 / 120},
                                           WaitCase{"UntilHeld", Kind::Until, 0, 1.0f, 0.5, 1.0 / 120},
                                           WaitCase{"UntilFrozen", Kind::Until, 0, 0.0f, 0.5, 1.0 / 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes each step into the journal (tagged with the frame), so order within a frame shows.
Routine Tagged(Journal* j, std::string id, bool endOfFrame) {
    // Written while StartRoutine is still running, before the first wait. `id` is taken by value
    // because the frame uses it again after the wait, when a caller's temporary would be gone.
    j->Add(id, "begin");
    if (endOfFrame)
        co_await EndOfFrame();
    else
        co_await NextFrame();
    j->Add(id, "resumed");
}

TEST(Routines, NextFrameResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
    Journal j;
    j.withFrame = true;
    test::TestWorld w;
    Probe* p = w.Create("p")->AddComponent<Probe>(&j, "p");
    p->onUpdate = [&j](Probe& self) {
        // Starts the pair in the first frame only; without this the second Update would start two
        // more and add lines to the journal.
        if (Engine::Get().time().frameCount() != 1) return;
        self.StartRoutine(Tagged(&j, "eof", true));
        self.StartRoutine(Tagged(&j, "next", false));
    };
    w.Step(2);
    // The end-of-frame wait ends within frame 1, after LateUpdate. The next-frame wait, started in
    // the same Update, ends in frame 2 between Update and LateUpdate.
    std::vector<std::string> expected = {"1 p:Update",    "1 eof:begin", "1 next:begin",   "1 p:LateUpdate",
                                         "1 eof:resumed", "2 p:Update",  "2 next:resumed", "2 p:LateUpdate"};
    std::vector<std::string> got;
    // Set-up callbacks are dropped from the comparison, which leaves the update phases and the
    // routines' own steps.
    for (auto& l : j.lines)
        if (l.find("Start") == std::string::npos && l.find("Awake") == std::string::npos &&
            l.find("OnEnable") == std::string::npos)
            got.push_back(l);
    EXPECT_EQ(got, expected);
}

Routine EveryEndOfFrame(int* count) {
    for (;;) {
        co_await EndOfFrame();
        ++*count;
    }
}

// The loop starts before any frame, so the first step already ends one wait. Waiting again from
// inside the end-of-frame phase must hold until the following frame, or the count would pass 5.
TEST(Routines, EndOfFrameLoopRunsOncePerFrame) {
    test::TestWorld w;
    int count = 0;
    w.Create("r")->AddComponent<Component>()->StartRoutine(EveryEndOfFrame(&count));
    w.Step(5);
    EXPECT_EQ(count, 5);
}

// The failure comes after the wait, so it is thrown while the engine resumes the routine and not
// inside StartRoutine. The sentinel is unwound on both ways out.
Routine Inner(Journal* j, int* live, bool fail) {
    FrameSentinel s(live);
    j->Add("inner", "a");
    co_await NextFrame();
    if (fail) throw std::runtime_error("inner broke");
    j->Add("inner", "b");
}

Routine Outer(Journal* j, int* live, bool fail) {
    FrameSentinel s(live);
    j->Add("outer", "before");
    co_await Inner(j, live, fail);
    j->Add("outer", "after");
    co_await NextFrame();
    j->Add("outer", "end");
}

TEST(Routines, AwaitingANestedRoutineRunsItToTheEndFirst) {
    Journal j;
    test::TestWorld w;
    int live = 0;
    auto* owner = w.Create("nest")->AddComponent<Component>();
    RoutineHandle h = owner->StartRoutine(Outer(&j, &live, false));
    // Starting the outer routine also runs the inner one up to its first wait, so two frames are
    // alive before any step.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"outer:before", "inner:a"}));
    EXPECT_EQ(live, 2);
    w.Step(1);
    // The outer routine goes on in the same frame in which the inner one ends; nesting costs no
    // extra frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"outer:before", "inner:a", "inner:b", "outer:after"}));
    EXPECT_EQ(live, 1) << "the finished inner frame is released";
    w.Step(1);
    EXPECT_EQ(j.lines.back(), "outer:end");
    EXPECT_FALSE(w.engine().IsRunning(h));
    EXPECT_EQ(live, 0);
    EXPECT_EQ(w.engine().routineCount(), 0u);
}

TEST(Routines, AnExceptionInANestedRoutineIsLoggedAndStopsTheRoutine) {
    Journal j;
    test::TestWorld w;
    test::LogCapture logs;
    int live = 0;
    auto* owner = w.Create("Catapult")->AddComponent<Component>();
    int ticks = 0;
    // C++ has no local functions, so the routine is a static member of a local struct. The counter
    // is passed as a parameter, which is kept in the coroutine frame.
    struct Ticker {
        static Routine Run(int* t) {
            for (;;) {
                ++*t;
                co_await NextFrame();
            }
        }
    };
    owner->StartRoutine(Ticker::Run(&ticks));
    RoutineHandle h = owner->StartRoutine(Outer(&j, &live, true));
    // The throw comes in the first of these steps and unwinds both nested frames. The ticker
    // counts once at its start and once in each step, 1 + 3 = 4.
    w.Step(3);
    EXPECT_FALSE(w.engine().IsRunning(h));
    EXPECT_FALSE(j.Has("inner:b"));
    EXPECT_FALSE(j.Has("outer:after"));
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(logs.Contains("inner broke"));
    EXPECT_TRUE(logs.Contains("Catapult"));
    EXPECT_EQ(ticks, 4) << "other routines keep running";
}

Routine Catching(Journal* j, int* live) {
    try {
        // The nested exception comes out of the co_await expression itself, so an ordinary try
        // block around it is enough.
        co_await Inner(j, live, true);
    } catch (const std::exception& e) {
        j->Add("caught", e.what());
    }
}

TEST(Routines, TheAwaitingRoutineMayCatchANestedException) {
    Journal j;
    test::TestWorld w;
    int live = 0;
    w.Create("c")->AddComponent<Component>()->StartRoutine(Catching(&j, &live));
    w.Step(1);
    EXPECT_TRUE(j.Has("caught:inner broke"));
    EXPECT_EQ(live, 0);
}

Routine Forever(int* live, int* ticks) {
    FrameSentinel s(live);
    for (;;) {
        // Counted before the wait: the start gives 1 and each stepped frame adds 1.
        ++*ticks;
        co_await NextFrame();
    }
}

// Keeps two frames alive at once, so a stop that freed only the inner or only the outer one would
// leave the counter at 1.
Routine NestedForever(int* live, int* ticks) {
    FrameSentinel s(live);
    co_await Forever(live, ticks);
}

// How a running routine gets stopped; each must free its frames (nested ones included).
struct StopCase {
    const char* name;
    std::function<void(test::TestWorld&, Component&, RoutineHandle)> stop;
    // Speaks of the game object, not of the component: it is true for OwnerDestroyed, because the
    // check after the stop touches only the object. When false, the object must not be used again.
    bool ownerSurvives;
    int ticksAfterStop;  // a deferred destroy still lets the routine run in that frame
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class Stops : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stops, EndTheRoutineAndFreeItsFrames) {
    test::TestWorld w;
    int live = 0, ticks = 0, otherTicks = 0, otherLive = 0;
    GameObject* g = w.Create("o");
    auto* owner = g->AddComponent<Component>();
    auto* bystander = w.Create("b")->AddComponent<Component>();
    RoutineHandle h = owner->StartRoutine(NestedForever(&live, &ticks));
    bystander->StartRoutine(Forever(&otherLive, &otherTicks));
    w.Step(2);
    // One tick from the start and two from the steps. These are assertions because the later sums
    // build on them.
    ASSERT_EQ(ticks, 3);
    ASSERT_EQ(live, 2);
    GetParam().stop(w, *owner, h);
    w.Step(3);
    EXPECT_EQ(ticks, 3 + GetParam().ticksAfterStop);
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(w.engine().IsRunning(h));
    // The bystander ticks once at its start, twice before the stop and three times after it, 1 + 2
    // + 3 = 6.
    EXPECT_EQ(otherTicks, 6) << "other owners' routines are untouched";
    if (GetParam().ownerSurvives) {
        // Going through the root undoes both deactivation cases: the root is the new parent in
        // ParentDeactivated and the object itself when it has no parent. Being active again must
        // not revive the routine.
        g->transform().root().gameObject().SetActive(true);
        ASSERT_TRUE(g->activeInHierarchy());
        w.Step(2);
        EXPECT_EQ(ticks, 3 + GetParam().ticksAfterStop) << "a stopped routine never resumes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Core, Stops,
    ::testing::Values(
        StopCase{"StopRoutine", [](test::TestWorld&, Component& c, RoutineHandle h) { c.StopRoutine(h); },
                 true, 0},
        StopCase{"StopAllRoutines",
                 [](test::TestWorld&, Component& c, RoutineHandle) { c.StopAllRoutines(); }, true, 0},
        StopCase{"OwnerDestroyed", [](test::TestWorld&, Component& c, RoutineHandle) { Destroy(&c); }, true,
                 1},
        StopCase{"ObjectDestroyed",
                 [](test::TestWorld&, Component& c, RoutineHandle) { Destroy(&c.gameObject()); }, false, 1},
        StopCase{"ObjectDeactivated",
                 [](test::TestWorld&, Component& c, RoutineHandle) { c.gameObject().SetActive(false); }, true,
                 0},
        StopCase{"ParentDeactivated",
                 [](test::TestWorld& w, Component& c, RoutineHandle) {
                     // Only the parent is switched off here, so the routine has to stop because of
                     // the hierarchy, without a SetActive call on its own object.
                     GameObject* p = w.Create("parent");
                     c.transform().SetParent(&p->transform());
                     p->SetActive(false);
                 },
                 true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

Routine StopsItself(RoutineHandle* self, int* live, int* after) {
    FrameSentinel s(live);
    // This wait lets StartRoutine return and the test store the handle, so that *self is filled in
    // before it is read.
    co_await NextFrame();
    // The frame is executing at this point and a coroutine may be destroyed only while suspended,
    // so its release has to wait until the next co_await.
    Engine::Get().StopRoutine(*self);
    co_await NextFrame();
    ++*after;
}

TEST(Routines, ARoutineCanStopItself) {
    test::TestWorld w;
    int live = 0, after = 0;
    RoutineHandle h;
    h = w.Create("s")->AddComponent<Component>()->StartRoutine(StopsItself(&h, &live, &after));
    w.Step(4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(w.engine().IsRunning(h));
    EXPECT_EQ(w.engine().routineCount(), 0u);
}

Routine DestroysItsOwner(Component* owner, int* live, int* after) {
    FrameSentinel s(live);
    co_await NextFrame();
    // `owner` dangles after this call and is not used again; the frame itself must last until the
    // wait below.
    Engine::Get().DestroyImmediate(owner);
    co_await NextFrame();
    ++*after;
}

TEST(Routines, ARoutineThatDestroysItsOwnerAtOnceEndsAtItsNextWait) {
    test::TestWorld w;
    int live = 0, after = 0;
    GameObject* g = w.Create("s");
    auto* c = g->AddComponent<Component>();
    c->StartRoutine(DestroysItsOwner(c, &live, &after));
    w.Step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(live, 0);
    // Only the component was destroyed; the object is still there to be asked.
    EXPECT_EQ(g->GetComponent<Component>(), nullptr);
    EXPECT_EQ(w.engine().routineCount(), 0u);
}

TEST(Routines, StartingOnAnInactiveObjectIsRefused) {
    test::TestWorld w;
    test::LogCapture logs;
    GameObject* g = w.Create("Sleeper");
    auto* c = g->AddComponent<Component>();
    g->SetActive(false);
    int live = 0, ticks = 0;
    // The refusal shows in three ways: the handle tests false, no routine body stays alive, and
    // the log names the object.
    RoutineHandle h = c->StartRoutine(Forever(&live, &ticks));
    EXPECT_FALSE(h);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(logs.Contains("Sleeper"));
}

TEST(Routines, EngineOwnedRoutinesSurviveObjectsAndAreFreedAtShutdown) {
    // Declared outside the world's block, because the sentinels still lower the counter while the
    // world is being torn down.
    int live = 0, ticks = 0;
    {
        test::TestWorld w;
        // A null owner ties the routine to the engine alone, so no object or component can end it.
        RoutineHandle h = w.engine().StartRoutine(nullptr, NestedForever(&live, &ticks));
        w.Step(3);
        EXPECT_TRUE(w.engine().IsRunning(h));
        EXPECT_EQ(ticks, 4);
    }
    EXPECT_EQ(live, 0);
}

}  // namespace

namespace {

Routine UntilThrows(int* after) {
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which is no condition.
    co_await WaitUntil([]() -> bool { throw std::runtime_error("predicate failed"); });
    ++*after;
}

TEST(Routines, AThrowingWaitUntilPredicateIsLoggedAndStopsOnlyThatRoutine) {
    test::TestWorld w;
    test::LogCapture logs;
    int after = 0, live = 0, ticks = 0;
    auto* c = w.Create("Gatekeeper")->AddComponent<Component>();
    RoutineHandle h = c->StartRoutine(UntilThrows(&after));
    c->StartRoutine(Forever(&live, &ticks));
    w.Step(3);
    // The exception must not break off the frame loop: all three frames are counted, and the
    // second routine on the same component reaches 1 + 3 = 4 ticks.
    EXPECT_EQ(w.time().frameCount(), 3);
    EXPECT_FALSE(w.engine().IsRunning(h));
    EXPECT_EQ(after, 0);
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(logs.Contains("predicate failed"));
    EXPECT_TRUE(logs.Contains("Gatekeeper"));
}

}  // namespace

namespace {

// Conditions often own what they watch (an async operation, a shared state); such a
// condition is named first (a temporary one is refused at compile time, see Routine.h).
struct Gate {
    bool open = false;
};

Routine UntilGateOpens(std::shared_ptr<Gate> gate, int* after) {
    // The lambda holds its own copy of the pointer and lives in the coroutine frame, so it
    // outlasts both waits that use it.
    auto isOpen = [gate] { return gate->open; };
    co_await WaitUntil(isOpen);
    ++*after;
    // The same condition turned round: this wait lasts as long as the gate is open and ends once
    // it is closed.
    co_await WaitWhile(isOpen);
    ++*after;
}

TEST(Routines, WaitUntilKeepsWhatItsConditionCapturesAliveAndReleasesIt) {
    test::TestWorld w;
    auto gate = std::make_shared<Gate>();
    int after = 0;
    auto* c = w.Create("g")->AddComponent<Component>();
    c->StartRoutine(UntilGateOpens(gate, &after));
    w.Step(2);
    EXPECT_EQ(after, 0);
    // Only a lower bound, since the frame owns the gate through its parameter as well as through
    // the lambda, besides the test's own pointer.
    EXPECT_GE(gate.use_count(), 2) << "the waiting condition holds the gate";
    gate->open = true;
    w.Step(2);
    EXPECT_EQ(after, 1);
    gate->open = false;
    w.Step(2);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(gate.use_count(), 1) << "released once, not twice";

    // A stopped wait lets go of its capture too.
    RoutineHandle h = c->StartRoutine(UntilGateOpens(gate, &after));
    // The gate is closed again by now, so this routine is still in its first wait when it is
    // stopped.
    w.Step(1);
    c->StopRoutine(h);
    w.Step(1);
    EXPECT_EQ(gate.use_count(), 1);
}

// The body never uses `held`; its use count tells how many frames exist. Parameters are copied
// into the frame when it is made, so this also counts routines that were never started, which a
// local in the body would miss.
Routine HoldsUntilStopped([[maybe_unused]] std::shared_ptr<int> held, int* runs) {
    ++*runs;
    for (;;) co_await NextFrame();
}

// Task slots come in growing batches and frames from kept lists: a routine made ahead and
// dropped runs nothing and keeps nothing, and a slot handed out again never answers to
// the handle of the routine that had it before.
TEST(Routines, ReservedFramesAndReusedSlotsStartFreshAndOldHandlesStayDead) {
    test::TestWorld w;
    auto held = std::make_shared<int>(0);
    int runs = 0;
    ReserveRoutineFrames(50, [&] { return HoldsUntilStopped(held, &runs); });
    EXPECT_EQ(runs, 0) << "made ahead, never started";
    EXPECT_EQ(held.use_count(), 1) << "the dropped frames let go of their arguments";

    auto* c = w.Create("r")->AddComponent<Component>();
    // Ten times as many routines are started as were reserved, so starts beyond the reservation
    // are covered too.
    w.engine().ReserveRoutines(10);
    std::vector<RoutineHandle> first;
    for (int i = 0; i < 100; ++i) first.push_back(c->StartRoutine(HoldsUntilStopped(held, &runs)));
    EXPECT_EQ(runs, 100);
    EXPECT_EQ(w.engine().routineCount(), 100u);
    for (auto& h : first) EXPECT_TRUE(w.engine().IsRunning(h));
    // Compares each pair once; two equal handles would let one routine be stopped through
    // another's handle.
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = i + 1; j < first.size(); ++j) ASSERT_NE(first[i], first[j]);
    c->StopAllRoutines();
    // A frame passes before the count is read, so the test does not ask for release at the moment
    // of the stop.
    w.Step(1);
    EXPECT_EQ(held.use_count(), 1);

    std::vector<RoutineHandle> second;
    for (int i = 0; i < 100; ++i) second.push_back(c->StartRoutine(HoldsUntilStopped(held, &runs)));
    w.Step(1);
    for (auto& h : first) {
        EXPECT_FALSE(w.engine().IsRunning(h));
        w.engine().StopRoutine(h);  // must not reach the routine now in its slot
    }
    // Stopping through all the old handles must have changed nothing: the full second batch is
    // still there.
    EXPECT_EQ(w.engine().routineCount(), 100u);
    for (auto& h : second) EXPECT_TRUE(w.engine().IsRunning(h));
    c->StopAllRoutines();
    w.Step(1);
    EXPECT_EQ(w.engine().routineCount(), 0u);
}

}  // namespace
