// Many objects ending in one frame: the engine frees them together, so these check
// that what survives is intact and in order, and that nothing of the dead lingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Journal.h"
#include "platform/core/Event.h"
#include "support/TestWorld.h"

using namespace platform;
using coretest::Journal;
using coretest::Probe;

namespace {

Probe* AddProbe(GameObject* g, Journal& j, const char* id) {
    return g->AddComponent<Probe>(&j, id);
}

std::vector<std::string> ChildNames(const Transform& t) {
    std::vector<std::string> out;
    for (auto* c : t.children()) out.push_back(c->gameObject().name());
    return out;
}

std::vector<std::string> RootNames(const Scene& s) {
    std::vector<std::string> out;
    for (auto* r : s.GetRootGameObjects()) out.push_back(r->name());
    return out;
}

Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

TEST(DestroyMany, SurvivingChildrenAndRootsKeepTheirOrder) {
    test::TestWorld w;
    GameObject* parent = w.Create("parent");
    std::vector<Ref<GameObject>> kids, roots;
    for (int i = 0; i < 10; ++i) {
        kids.push_back(w.Create("c" + std::to_string(i), &parent->transform()));
        roots.push_back(w.Create("r" + std::to_string(i)));
    }
    const size_t before = w.engine().objectCount();
    for (int i = 0; i < 10; i += 2) {
        Destroy(kids[i].get());
        Destroy(roots[i].get());
    }
    w.Step(1);
    EXPECT_EQ(ChildNames(parent->transform()), (std::vector<std::string>{"c1", "c3", "c5", "c7", "c9"}));
    std::vector<std::string> rootsLeft = RootNames(*parent->scene());
    std::erase_if(rootsLeft, [](const std::string& n) { return n[0] != 'r'; });
    EXPECT_EQ(rootsLeft, (std::vector<std::string>{"r1", "r3", "r5", "r7", "r9"}));
    EXPECT_EQ(w.engine().objectCount(), before - 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(static_cast<bool>(kids[i]), i % 2 == 1) << i;
        EXPECT_EQ(static_cast<bool>(roots[i]), i % 2 == 1) << i;
    }
    EXPECT_EQ(parent->transform().GetChild(2)->gameObject().name(), "c5");
}

TEST(DestroyMany, WhatTheDyingDoMeanwhileIsSafeAndNothingLeaks) {
    Journal j;
    test::TestWorld w;
    const size_t baseline = w.engine().objectCount();
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    GameObject* c = w.Create("c");
    GameObject* keep = w.Create("keep");
    GameObject* moved = w.Create("moved", &b->transform());
    Ref<GameObject> rMoved = moved;
    // In this order: c's OnDestroy moves b's child to a survivor and destroys an object
    // nobody had asked to destroy; b dies; a's OnDestroy hangs a new object under b.
    Ref<GameObject> orphan;
    AddProbe(a, j, "a")->onDestroy = [&](Probe&) { orphan = GameObject::Create("late", &b->transform()); };
    GameObject* extra = w.Create("extra");
    Ref<GameObject> rExtra = extra;
    AddProbe(c, j, "c")->onDestroy = [&](Probe&) {
        moved->transform().SetParent(&keep->transform());
        Destroy(extra);
    };
    Destroy(c);
    Destroy(b);
    Destroy(a);
    w.Step(1);
    EXPECT_FALSE(orphan);  // given to a dying object, it went with it
    EXPECT_FALSE(rExtra);
    EXPECT_TRUE(rMoved);  // taken out in time, it lives on under its new parent
    EXPECT_EQ(moved->transform().parent(), &keep->transform());
    EXPECT_EQ(w.engine().objectCount(), baseline + 2);  // keep and moved
    EXPECT_EQ(j.Count("a:OnDestroy"), 1);
    EXPECT_EQ(j.Count("c:OnDestroy"), 1);
}

TEST(DestroyMany, DeactivatingStopsOnlyTheRoutinesOfWhatWentAndStaleHandlesStopNothing) {
    Journal j;
    test::TestWorld w;
    std::vector<GameObject*> objects;
    std::vector<int> ticks(6, 0);
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 6; ++i) {
        GameObject* g = w.Create("g" + std::to_string(i));
        auto* p = AddProbe(g, j, "p");
        handles.push_back(p->StartRoutine(Forever(&ticks[i])));
        objects.push_back(g);
    }
    w.Step(1);
    for (int i = 0; i < 6; i += 2) objects[i]->SetActive(false);
    const std::vector<int> at = ticks;
    w.Step(2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ticks[i] > at[i], i % 2 == 1) << i;
        EXPECT_EQ(w.engine().IsRunning(handles[i]), i % 2 == 1) << i;
    }
    // A new routine may take a stopped one's place; the old handle must not reach it.
    int fresh = 0;
    RoutineHandle newer = objects[1]->GetComponent<Probe>()->StartRoutine(Forever(&fresh));
    w.engine().StopRoutine(handles[0]);
    w.Step(1);
    EXPECT_TRUE(w.engine().IsRunning(newer));
    EXPECT_GE(fresh, 2);
    // Stopping all of one owner's leaves another's running.
    objects[1]->GetComponent<Probe>()->StopAllRoutines();
    EXPECT_FALSE(w.engine().IsRunning(newer));
    EXPECT_FALSE(w.engine().IsRunning(handles[1]));
    EXPECT_TRUE(w.engine().IsRunning(handles[3]));
}

TEST(DestroyMany, ManyHandlersLeavingKeepTheRestInOrder) {
    Event<int> e;
    std::vector<int> heard;
    std::vector<EventHandle> hs;
    for (int i = 0; i < 20; ++i) hs.push_back(e.Subscribe([&heard, i](int) { heard.push_back(i); }));
    for (int i = 0; i < 20; ++i) {
        if (i % 3 != 0) {
            EXPECT_TRUE(e.Unsubscribe(hs[i]));
        }
    }
    EXPECT_FALSE(e.Unsubscribe(hs[1]));
    EXPECT_EQ(e.Count(), 7u);
    e.Invoke(0);
    EXPECT_EQ(heard, (std::vector<int>{0, 3, 6, 9, 12, 15, 18}));
    // Added after the removals, still called last; removed ones stay removed.
    hs.push_back(e.Subscribe([&heard](int) { heard.push_back(99); }));
    heard.clear();
    e.Invoke(0);
    EXPECT_EQ(heard, (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 99}));
    EXPECT_TRUE(e.Unsubscribe(hs[0]));
    EXPECT_TRUE(e.Unsubscribe(hs.back()));
    EXPECT_EQ(e.Count(), 6u);
}

}  // namespace
