/*
 * Pins down which callbacks a component gets, in which frame and in what order, as objects are
 * created, switched, moved and destroyed. Probes write each callback to a Journal while a script
 * drives a TestWorld frame by frame, and the tests compare the lines or count them. Awake and
 * OnEnable come at once when a component is added to an active object, Start waits for the next
 * frame, and an ordinary Destroy takes effect at the end of a frame. Further tests cover
 * exceptions in callbacks, Refs to destroyed objects, and how fixed steps follow scaled time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Journal.h"
#include "support/TestWorld.h"

using namespace platform;
using coretest::Journal;
using coretest::Probe;

namespace {

// The subject probe is always "s"; helpers carry other ids and are left out of the comparison.
struct LifecycleCase {
    // Also becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores only.
    const char* name;
    // Drives the world itself, including the steps. What it does before its first Step is
    // journaled as frame 0.
    std::function<void(test::TestWorld&, Journal&)> script;
    // The complete journal of "s" in order, so an extra callback fails the case just as a missing
    // one does.
    std::vector<std::string> expected;
    // GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
    // bytes of the struct.
    friend void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }
};

// Picks the lines of one probe by searching for " id:". The space and the colon keep "s" from
// matching a longer id that ends in s, but they also mean the journal must be written with frame
// numbers: "1 s:Start" matches, "s:Start" does not.
std::vector<std::string> Only(const Journal& j, const std::string& id) {
    std::vector<std::string> out;
    for (auto& l : j.lines)
        if (l.find(" " + id + ":") != std::string::npos) out.push_back(l);
    return out;
}

// On an active object Awake and OnEnable are journaled before this returns. Hooks set on the
// returned probe are therefore in time for Start and later callbacks, but not for those two.
Probe* AddProbe(GameObject* g, Journal& j, const char* id) {
    return g->AddComponent<Probe>(&j, id);
}

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

// The journal is declared before the world and so outlives it, which matters because the probes
// are given its address.
TEST_P(Lifecycle, CallbackSequence) {
    Journal j;
    test::TestWorld w;
    // One fixed step a frame, so FixedUpdate shows up in every frame of the sequence.
    w.time().SetFixedDeltaTime(1.0f / 120.0f);
    // Has to be set before the script runs, as the first lines are written while the script is
    // still creating objects.
    j.withFrame = true;
    GetParam().script(w, j);
    EXPECT_EQ(Only(j, "s"), GetParam().expected);
}

const std::vector<std::string> kFrame1 = {"1 s:Start", "1 s:FixedUpdate", "1 s:Update", "1 s:LateUpdate"};

INSTANTIATE_TEST_SUITE_P(Core, Lifecycle,
                         ::testing::Values(LifecycleCase{"PlainObjectThenDestroyed",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             AddProbe(g, j, "s");
                                                             w.Step(2);
                                                             // Called between frames 2 and 3, this is only a
                                                             // request: the object gets the whole of frame 3, and
                                                             // OnDisable and OnDestroy close that frame.
                                                             Destroy(g);
                                                             w.Step(2);
                                                         },
                                                         {"0 s:Awake", "0 s:OnEnable", "1 s:Start",
                                                          "1 s:FixedUpdate", "1 s:Update", "1 s:LateUpdate",
                                                          "2 s:FixedUpdate", "2 s:Update", "2 s:LateUpdate",
                                                          "3 s:FixedUpdate", "3 s:Update", "3 s:LateUpdate",
                                                          "3 s:OnDisable", "3 s:OnDestroy"}},
                                           LifecycleCase{"CreatedDuringAnUpdate",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             Probe* h = AddProbe(w.Create("h"), j, "h");
                                                             // The probe made inside frame 1 wakes at once but
                                                             // gets no Start, Update or LateUpdate in that frame.
                                                             // Its first full frame is 2.
                                                             h->onUpdate = [&](Probe&) {
                                                                 if (Engine::Get().time().frameCount() == 1)
                                                                     AddProbe(GameObject::Create("b"), j,
                                                                              "s");
                                                             };
                                                             w.Step(2);
                                                         },
                                                         {"1 s:Awake", "1 s:OnEnable", "2 s:Start",
                                                          "2 s:FixedUpdate", "2 s:Update", "2 s:LateUpdate"}},
                                           LifecycleCase{"DestroyedDuringAnotherUpdate",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             Probe* h = AddProbe(w.Create("h"), j, "h");
                                                             GameObject* b = w.Create("b");
                                                             AddProbe(b, j, "s");
                                                             // The request comes in the middle of frame 2, yet
                                                             // "s" still gets its Update and LateUpdate there.
                                                             // The frame check also keeps b from being used once
                                                             // it is gone.
                                                             h->onUpdate = [b](Probe&) {
                                                                 if (Engine::Get().time().frameCount() == 2)
                                                                     Destroy(b);
                                                             };
                                                             w.Step(4);
                                                         },
                                                         {"0 s:Awake", "0 s:OnEnable", "1 s:Start",
                                                          "1 s:FixedUpdate", "1 s:Update", "1 s:LateUpdate",
                                                          "2 s:FixedUpdate", "2 s:Update", "2 s:LateUpdate",
                                                          "2 s:OnDisable", "2 s:OnDestroy"}},
                                           LifecycleCase{"CreatedAndDestroyedInOneUpdate",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             Probe* h = AddProbe(w.Create("h"), j, "h");
                                                             h->onUpdate = [&](Probe&) {
                                                                 if (Engine::Get().time().frameCount() != 1)
                                                                     return;
                                                                 GameObject* b = GameObject::Create("b");
                                                                 AddProbe(b, j, "s");
                                                                 // Awake and OnEnable have run inside AddProbe, so
                                                                 // their counterparts must follow at the end of the
                                                                 // frame. Start would have come in frame 2 and is
                                                                 // never called.
                                                                 Destroy(b);
                                                             };
                                                             w.Step(3);
                                                         },
                                                         {"1 s:Awake", "1 s:OnEnable", "1 s:OnDisable",
                                                          "1 s:OnDestroy"}},
                                           LifecycleCase{"AddedToAnInactiveObject",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             // Must come before the probe is added, otherwise
                                                             // Awake and OnEnable would run at once in frame 0.
                                                             g->SetActive(false);
                                                             AddProbe(g, j, "s");
                                                             w.Step(2);
                                                             // Wakes the probe between two steps, when the frame
                                                             // count is still 2. Start then follows in frame 3.
                                                             g->SetActive(true);
                                                             w.Step(1);
                                                         },
                                                         {"2 s:Awake", "2 s:OnEnable", "3 s:Start",
                                                          "3 s:FixedUpdate", "3 s:Update", "3 s:LateUpdate"}},
                                           LifecycleCase{"AddedBelowAnInactiveParent",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* p = w.Create("p");
                                                             p->SetActive(false);
                                                             // The child is active itself. The inactive parent
                                                             // alone is enough to hold back its Awake.
                                                             AddProbe(w.Create("c", &p->transform()), j, "s");
                                                             w.Step(1);
                                                             p->SetActive(true);
                                                             w.Step(1);
                                                         },
                                                         {"1 s:Awake", "1 s:OnEnable", "2 s:Start",
                                                          "2 s:FixedUpdate", "2 s:Update", "2 s:LateUpdate"}},
                                           LifecycleCase{"DisabledBeforeItsFirstFrame",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             Probe* s = AddProbe(w.Create("a"), j, "s");
                                                             // Too late to prevent Awake and OnEnable, so
                                                             // OnDisable answers them in frame 0. Start has not
                                                             // run and stays owed.
                                                             s->SetEnabled(false);
                                                             w.Step(2);
                                                             // OnEnable comes a second time but Awake does not.
                                                             // The Start still owed is paid in frame 3, ahead of
                                                             // the first FixedUpdate.
                                                             s->SetEnabled(true);
                                                             w.Step(1);
                                                         },
                                                         {"0 s:Awake", "0 s:OnEnable", "0 s:OnDisable",
                                                          "2 s:OnEnable", "3 s:Start", "3 s:FixedUpdate",
                                                          "3 s:Update", "3 s:LateUpdate"}},
                                           LifecycleCase{"DisabledOnAnInactiveObject",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             g->SetActive(false);
                                                             // Awake depends on the object being active, OnEnable
                                                             // and Start on the component being enabled as well.
                                                             // Activating the object therefore yields a lone
                                                             // Awake.
                                                             AddProbe(g, j, "s")->SetEnabled(false);
                                                             w.Step(1);
                                                             g->SetActive(true);
                                                             w.Step(2);
                                                         },
                                                         {"1 s:Awake"}},
                                           LifecycleCase{"ComponentDestroyedAloneAndTwice",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             Probe* s = AddProbe(g, j, "s");
                                                             w.Step(1);
                                                             Destroy(s);
                                                             // A second request for the same component changes
                                                             // nothing: OnDisable and OnDestroy still come once
                                                             // each.
                                                             Destroy(s);
                                                             w.Step(2);
                                                             // Only the component has gone. The object that
                                                             // carried it must still be there and be found by
                                                             // name.
                                                             EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
                                                             EXPECT_EQ(w.Find("a"), g);
                                                         },
                                                         {"0 s:Awake", "0 s:OnEnable", "1 s:Start",
                                                          "1 s:FixedUpdate", "1 s:Update", "1 s:LateUpdate",
                                                          "2 s:FixedUpdate", "2 s:Update", "2 s:LateUpdate",
                                                          "2 s:OnDisable", "2 s:OnDestroy"}},
                                           LifecycleCase{"ObjectDestroyedTwiceAndItsComponentToo",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             Probe* s = AddProbe(g, j, "s");
                                                             Destroy(g);
                                                             // The component is already doomed along with its
                                                             // object. Asking for it separately, and for the
                                                             // object again, must not run its callbacks twice.
                                                             Destroy(s);
                                                             Destroy(g);
                                                             w.Step(2);
                                                         },
                                                         {"0 s:Awake", "0 s:OnEnable", "1 s:Start",
                                                          "1 s:FixedUpdate", "1 s:Update", "1 s:LateUpdate",
                                                          "1 s:OnDisable", "1 s:OnDestroy"}},
                                           LifecycleCase{"DestroyedWhileDeactivated",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             AddProbe(g, j, "s");
                                                             w.Step(1);
                                                             // OnDisable runs here, in frame 1. The destruction
                                                             // in frame 2 then adds only OnDestroy, because a
                                                             // component that is already disabled is not disabled
                                                             // again.
                                                             g->SetActive(false);
                                                             Destroy(g);
                                                             w.Step(1);
                                                         },
                                                         {"0 s:Awake", "0 s:OnEnable", "1 s:Start",
                                                          "1 s:FixedUpdate", "1 s:Update", "1 s:LateUpdate",
                                                          "1 s:OnDisable", "2 s:OnDestroy"}},
                                           LifecycleCase{"NeverWokenThenDestroyed",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             g->SetActive(false);
                                                             AddProbe(g, j, "s");
                                                             // A component that never had Awake gets no OnDestroy
                                                             // either, so the expected journal is empty.
                                                             Destroy(g);
                                                             w.Step(1);
                                                         },
                                                         {}},
                                           LifecycleCase{"DeactivatedBeforeStartThenBack",
                                                         [](test::TestWorld& w, Journal& j) {
                                                             GameObject* g = w.Create("a");
                                                             AddProbe(g, j, "s");
                                                             // Switched off before its first frame, the probe
                                                             // sits out frame 1 entirely. Start is postponed to
                                                             // frame 2, not lost.
                                                             g->SetActive(false);
                                                             w.Step(1);
                                                             g->SetActive(true);
                                                             w.Step(1);
                                                         },
                                                         {"0 s:Awake", "0 s:OnEnable", "0 s:OnDisable",
                                                          "1 s:OnEnable", "2 s:Start", "2 s:FixedUpdate",
                                                          "2 s:Update", "2 s:LateUpdate"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- activation cascade

TEST(Activation, DeactivatingAParentDisablesTheSubtreeAndKeepsSelfInactiveChildren) {
    // No frame numbers are asked for here, so the lines read "p:OnDisable" and can be compared
    // directly.
    Journal j;
    test::TestWorld w;
    GameObject* p = w.Create("p");
    GameObject* c = w.Create("c", &p->transform());
    GameObject* g = w.Create("g", &c->transform());
    GameObject* d = w.Create("d", &p->transform());
    AddProbe(p, j, "p");
    AddProbe(c, j, "c");
    AddProbe(g, j, "g");
    // Done before d gets its probe, so that probe has not been woken and stays silent until d
    // itself is activated.
    d->SetActive(false);
    AddProbe(d, j, "d");
    w.Step(1);
    // Drops the lines from creation and the first frame, so that the comparisons below see only
    // what SetActive causes.
    j.Clear();

    p->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_FALSE(g->activeInHierarchy());
    // The child's own flag is untouched. That is what lets it come back with the parent, while d,
    // which was switched off itself, does not.
    EXPECT_TRUE(c->activeSelf());
    // The callbacks run inside SetActive, without a step, from the parent downwards. d is absent
    // because it was inactive already.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "g:OnDisable"}));

    j.Clear();
    w.Step(2);
    EXPECT_TRUE(j.lines.empty()) << "inactive objects must not update";

    p->SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p:OnEnable", "c:OnEnable", "g:OnEnable"}));
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_FALSE(d->activeInHierarchy());
    // Activating the parent must not wake a child that is inactive in its own right.
    EXPECT_FALSE(j.Has("d:Awake"));

    d->SetActive(true);
    EXPECT_TRUE(j.Has("d:Awake"));
}

TEST(Activation, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    Journal j;
    test::TestWorld w;
    GameObject* hidden = w.Create("hidden");
    hidden->SetActive(false);
    GameObject* o = w.Create("o");
    GameObject* oc = w.Create("oc", &o->transform());
    AddProbe(o, j, "o");
    AddProbe(oc, j, "oc");
    w.Step(1);
    j.Clear();

    // Moving under an inactive parent works like being deactivated: the callbacks come at once,
    // for the object and then its child, and activeSelf stays true.
    o->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o:OnDisable", "oc:OnDisable"}));

    j.Clear();
    // A null parent makes the object a root again. Nothing inactive is above it any more, so both
    // probes are enabled on the spot.
    o->transform().SetParent(nullptr);
    EXPECT_TRUE(oc->activeInHierarchy());
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o:OnEnable", "oc:OnEnable"}));
}

// ---------------------------------------------------------------- exceptions

class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the number shows how often Update was entered although it
        // never finishes.
        ++updates;
        throw std::runtime_error("boom in update");
    }
};

TEST(Exceptions, AThrowingUpdateIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    Journal j;
    test::TestWorld w;
    test::LogCapture logs;
    auto* t = w.Create("Faulty Tower")->AddComponent<Thrower>();
    AddProbe(w.Create("after"), j, "x");
    w.Step(3);
    // A component that throws is not switched off: its Update is called again in each of the 3
    // frames.
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(j.Count("x:Update"), 3);
    EXPECT_EQ(j.Count("x:LateUpdate"), 3);
    bool named = false;
    // All three texts must stand in one line, so that whoever reads the log can tie the error to
    // its object and callback. The search is case-sensitive: the "update" in the message does not
    // count as "Update".
    for (auto& l : logs.lines())
        named |= l.find("Faulty Tower") != std::string::npos &&
                 l.find("boom in update") != std::string::npos && l.find("Update") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(w.time().frameCount(), 3);
}

TEST(Exceptions, AThrowingStartDoesNotStopOtherComponents) {
    Journal j;
    test::TestWorld w;
    test::LogCapture logs;
    GameObject* g = w.Create("Brittle");
    Probe* bad = AddProbe(g, j, "bad");
    // Setting the hook after AddProbe is early enough, because Start waits for the first step.
    bad->onStart = [](Probe&) { throw std::runtime_error("start failed"); };
    AddProbe(g, j, "ok");
    w.Step(2);
    EXPECT_TRUE(logs.Contains("start failed"));
    EXPECT_TRUE(logs.Contains("Brittle"));
    // The second probe sits on the same object, so one component's failed Start must not hold up
    // its siblings either.
    EXPECT_EQ(j.Count("ok:Update"), 2);
}

// ---------------------------------------------------------------- destruction and Ref

TEST(Destruction, ARefStaysValidUntilTheEndOfTheFrameThenReadsEmpty) {
    Journal j;
    test::TestWorld w;
    GameObject* victim = w.Create("victim");
    Ref<GameObject> ref = victim;
    bool aliveInLateUpdate = false;
    bool requestedInLateUpdate = false;
    Probe* h = AddProbe(w.Create("h"), j, "h");
    // Frame 2 is used for both halves of the test: Update asks for the destruction, and LateUpdate
    // of the same frame looks at what the Ref says then.
    h->onUpdate = [&](Probe&) {
        if (Engine::Get().time().frameCount() == 2) Destroy(ref.get());
    };
    h->onLateUpdate = [&](Probe&) {
        if (Engine::Get().time().frameCount() != 2) return;
        aliveInLateUpdate = static_cast<bool>(ref);
        // The Ref is tested first, so an empty one gives false and is not dereferenced.
        requestedInLateUpdate = ref && ref->IsDestroyRequested();
    };
    w.Step(2);
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_TRUE(requestedInLateUpdate);
    // Step has returned and the end of frame 2 has passed, so the same Ref that held in LateUpdate
    // now reads empty.
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(w.Find("victim"), nullptr);
}

// Life blocks are recycled: a block goes back only once no Ref holds it, so a Ref to a
// destroyed object reads empty however many objects are made after it, and Refs to the
// objects that take recycled blocks read their own object.
TEST(Destruction, ARefToADestroyedObjectStaysEmptyWhileNewObjectsReuseLifeBlocks) {
    test::TestWorld w;
    Ref<GameObject> old = w.Create("old");
    std::vector<GameObject*> unwatched;
    // No Ref watches these, so their life blocks can be recycled as soon as they are destroyed,
    // unlike the block that old still holds.
    for (int i = 0; i < 16; ++i) unwatched.push_back(w.Create("unwatched"));
    Destroy(old.get());
    for (GameObject* g : unwatched) Destroy(g);
    w.Step();
    ASSERT_FALSE(old);
    std::vector<Ref<GameObject>> fresh;
    // More objects than the 16 destroyed unwatched, so the freed blocks get ample chance of being
    // taken again.
    for (int i = 0; i < 64; ++i) fresh.emplace_back(w.Create("fresh" + std::to_string(i)));
    EXPECT_FALSE(old);
    EXPECT_EQ(nullptr, old.get());
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(fresh[i]);
        EXPECT_EQ("fresh" + std::to_string(i), fresh[i]->name());
        // An empty Ref must not compare equal to a live one, which it could if both led to the
        // same block.
        EXPECT_NE(old, fresh[i]);
    }
    // Destroyed again, the fresh ones read empty too, and the old Ref still does.
    for (auto& r : fresh) Destroy(r.get());
    w.Step();
    for (auto& r : fresh) EXPECT_FALSE(r);
    EXPECT_FALSE(old);
}

TEST(Destruction, DestroyingAParentDestroysItsChildren) {
    Journal j;
    test::TestWorld w;
    GameObject* p = w.Create("p");
    GameObject* c = w.Create("c", &p->transform());
    GameObject* g = w.Create("g", &c->transform());
    AddProbe(g, j, "g");
    Ref<GameObject> rc = c, rg = g;
    // Taken once everything is set up. The drop of exactly 3 stands for p, c and g; the probe on g
    // is not counted as an object.
    const size_t before = w.engine().objectCount();
    Destroy(p);
    w.Step(1);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rg);
    EXPECT_EQ(w.engine().objectCount(), before - 3);
    // The probe sits on the grandchild, so this shows that destruction reaches down through more
    // than one level and runs the callbacks once.
    EXPECT_EQ(j.Count("g:OnDisable"), 1);
    EXPECT_EQ(j.Count("g:OnDestroy"), 1);
}

TEST(Destruction, DelayedDestroyWaitsForGameTime) {
    test::TestWorld w;
    Ref<GameObject> r = w.Create("later");
    Destroy(r.get(), 0.5f);
    w.StepSeconds(0.4);
    EXPECT_TRUE(r);
    // Until the delay is over the object does not even count as marked for destruction.
    EXPECT_FALSE(r->IsDestroyRequested());
    // Frozen time holds the delay too.
    w.time().SetTimeScale(0);
    w.StepSeconds(1.0);
    EXPECT_TRUE(r);
    w.time().SetTimeScale(1);
    // Only game time counts: 0.4 s before the freeze, nothing during it, and 0.15 s now make 0.55
    // s, just past the delay of 0.5 s.
    w.StepSeconds(0.15);
    EXPECT_FALSE(r);
}

TEST(Destruction, OnDestroyMayDestroyOthersInTheSameFrame) {
    Journal j;
    test::TestWorld w;
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    Ref<GameObject> rb = b;
    // The request for b is made while the engine is already destroying a. One step has to deal
    // with both, so b may not be left over for the next frame.
    AddProbe(a, j, "a")->onDestroy = [b](Probe&) { Destroy(b); };
    Destroy(a);
    w.Step(1);
    EXPECT_FALSE(rb);
}

}  // namespace

namespace {

class SelfDestructor : public Component {
public:
    // Destroys the component while its own Update is still running, so nothing may touch its
    // members after this call.
    void Update() override { Engine::Get().DestroyImmediate(this); }
};

TEST(Destruction, AComponentDestroyingItselfAtOnceInUpdateLeavesTheOthersRunning) {
    Journal j;
    test::TestWorld w;
    GameObject* g = w.Create("g");
    g->AddComponent<SelfDestructor>();
    // Added to the same object after the self-destroying component, so it is the one at risk of
    // being skipped if a removal upset the running update pass.
    AddProbe(g, j, "x");
    w.Step(3);
    EXPECT_EQ(g->GetComponent<SelfDestructor>(), nullptr);
    // One update for each of the 3 frames, including the first, in which its sibling disappeared.
    EXPECT_EQ(j.Count("x:Update"), 3);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- fixed steps and time

class FixedCounter : public Component {
public:
    int steps = 0, updates = 0;
    // Once false it stays false, so a single wrong step out of many is enough to fail. With no
    // steps at all, as in the Frozen case, it remains true.
    bool sawFixedDelta = true;
    void FixedUpdate() override {
        ++steps;
        const Time& t = Engine::Get().time();
        // Inside a fixed step deltaTime has to be the fixed length itself, not the length of the
        // frame, so the two are compared exactly.
        sawFixedDelta = sawFixedDelta && t.deltaTime() == t.fixedDeltaTime() && t.inFixedStep();
    }
    void Update() override { ++updates; }
};

struct FixedCase {
    const char* name;
    // Game seconds per real second. 0 stops fixed steps altogether, while Update goes on.
    float timeScale;
    float fixedDelta;
    int expectedSteps;  // over one real second of 1/120 s frames
    friend void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }
};

class FixedSteps : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedSteps, FollowScaledGameTime) {
    const auto& c = GetParam();
    test::TestWorld w;
    // Scale and step length are set before the first frame, so the whole second runs under them.
    w.time().SetTimeScale(c.timeScale);
    w.time().SetFixedDeltaTime(c.fixedDelta);
    auto* f = w.Create("f")->AddComponent<FixedCounter>();
    w.StepSeconds(1.0);
    EXPECT_EQ(f->updates, 120) << "Update runs every frame whatever the scale";
    // The steps are the scaled time divided by the step length: at half speed, 1 s * 0.5 / 0.02 s
    // = 25.
    EXPECT_EQ(f->steps, c.expectedSteps);
    EXPECT_TRUE(f->sawFixedDelta);
    // Over one real second, game time equals the scale itself, while the unscaled clock below
    // reads 1 whatever the scale.
    EXPECT_NEAR(w.time().time(), c.timeScale, 1e-3f);
    EXPECT_NEAR(w.time().unscaledTime(), 1.0f, 1e-3f);
}

// Double and FinerStep reach 100 steps by different routes: 2 s of game time in steps of 0.02 s,
// and 1 s in steps of 0.01 s.
INSTANTIATE_TEST_SUITE_P(Core, FixedSteps,
                         ::testing::Values(FixedCase{"Normal", 1.0f, 0.02f, 50},
                                           FixedCase{"HalfSpeed", 0.5f, 0.02f, 25},
                                           FixedCase{"Frozen", 0.0f, 0.02f, 0},
                                           FixedCase{"Double", 2.0f, 0.02f, 100},
                                           FixedCase{"FinerStep", 1.0f, 0.01f, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
