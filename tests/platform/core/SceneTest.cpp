/*
 * Drives the scene manager through a test world one frame at a time and checks what loading does
 * to objects, to the active scene and to the messages that probes log. Builders queue steps, and
 * each step creates one root named after its scene and step number, whose probe writes entries
 * such as "Game0:Awake" to the shared journal. A load is only requested by the call and takes
 * effect during later w.Step calls, so tests step before they look. Two lookups are contrasted:
 * w.Find also sees objects of a scene that is built but not active, while GameObject::Find does
 * not.
 */
#include <gtest/gtest.h>

#include "Journal.h"
#include "support/TestWorld.h"

using namespace platform;
using coretest::Journal;
using coretest::Probe;

namespace {

// The game's scenes: each builder makes one probe-carrying root per build step.
class Scenes : public ::testing::Test {
protected:
    // Declared before the world and so destroyed after it: the probes keep a pointer to this
    // journal and must not outlive it.
    Journal j;
    test::TestWorld w;
    // Bound from w's engine, so it has to stay below w in the member order.
    SceneManager& sm = w.engine().scenes();

    void SetUp() override {
        sm.Register("Opening", 0, Builder("Opening", 1));
        sm.Register("Meta", 1, Builder("Meta", 2));
        sm.Register("Game", 2, Builder("Game", 4));
    }
    // Creates no objects itself; it returns a function that queues the steps when a load runs it.
    // Name and count are captured by value because that happens long after this call has returned.
    // Builder("Game", 4) ends up making Game0 to Game3.
    SceneBuilder Builder(std::string name, int steps) {
        return [this, name, steps](SceneBuild& b) {
            for (int i = 0; i < steps; ++i)
                b.Step([this, name, i] {
                    std::string id = name + std::to_string(i);
                    GameObject::Create(id)->AddComponent<Probe>(&j, id);
                });
        };
    }
    // One step completes even Game's four-step build here, unlike the async path. A failed ASSERT
    // leaves only this helper, so the calling test carries on with whatever is loaded.
    void LoadNow(const char* name, LoadSceneMode mode = LoadSceneMode::Single) {
        ASSERT_TRUE(sm.LoadScene(name, mode));
        w.Step(1);
    }
};

TEST_F(Scenes, RegistrationGivesNamesAndBuildIndices) {
    EXPECT_TRUE(sm.IsRegistered("Game"));
    EXPECT_FALSE(sm.IsRegistered("Loading"));
    EXPECT_EQ(sm.sceneCountInBuildSettings(), 3);
    EXPECT_EQ(sm.NameOfBuildIndex(1), "Meta");
    EXPECT_EQ(sm.NameOfBuildIndex(7), "");
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    LoadNow("Opening");
    // A Ref tests false once its object is destroyed, which a raw pointer could not report.
    Ref<GameObject> old = w.Find("Opening0");
    ASSERT_TRUE(old);

    auto op = sm.LoadSceneAsync("Game");
    ASSERT_TRUE(op);
    // Set before the first step, so that no frame gets a chance to activate the scene.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed.Subscribe([&](AsyncOperation&) { ++completed; });
    std::vector<float> progress;
    // Ten frames are more than the four build steps need, so the last reading shows progress
    // resting at the hold, not passing through it.
    for (int i = 0; i < 10; ++i) {
        w.Step(1);
        progress.push_back(op->progress());
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 0.9f) << "a four-step build spreads over frames";
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(sm.GetActiveScene().name(), "Opening");
    EXPECT_TRUE(old);
    // Built but not active: no Awake yet, and not found by name.
    ASSERT_NE(w.Find("Game3"), nullptr);
    EXPECT_FALSE(j.Has("Game0:Awake"));
    EXPECT_EQ(GameObject::Find("Game0"), nullptr);

    op->allowSceneActivation = true;
    // The build is already complete, so a single frame covers activation, the old scene's removal
    // and the one completed callback.
    w.Step(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(sm.GetActiveScene().name(), "Game");
    EXPECT_EQ(sm.GetActiveScene().buildIndex(), 2);
    EXPECT_FALSE(old) << "single mode destroys the old scene's objects";
    EXPECT_TRUE(j.Has("Opening0:OnDestroy"));
    EXPECT_TRUE(j.Has("Game0:Awake"));
    EXPECT_NE(GameObject::Find("Game0"), nullptr);
}

// A loading view polls progress once a frame: it must see the finished build before the switch.
TEST_F(Scenes, AsyncLoadShowsTheFinishedBuildForAFrameBeforeActivating) {
    auto op = sm.LoadSceneAsync("Meta");
    ASSERT_TRUE(op);
    bool sawNinety = false;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            // A finished operation reads 1.0, which also passes the 0.9 check; without the isDone
            // test the final frame alone would satisfy it. The flag is or-ed to remember a frame
            // seen earlier.
            sawNinety |= !op->isDone() && op->progress() >= 0.9f;
            return op->isDone();
        },
        20));
    EXPECT_TRUE(sawNinety);
    EXPECT_EQ(sm.GetActiveScene().name(), "Meta");
}

TEST_F(Scenes, RegisteringMoreScenesDuringALoadDoesNotDisturbIt) {
    auto op = sm.LoadSceneAsync("Game");
    // These entries arrive between the request and the first step. A null builder is accepted at
    // registration, and none of these scenes is ever loaded.
    for (int i = 0; i < 40; ++i) sm.Register("Extra" + std::to_string(i), 10 + i, nullptr);
    sm.Register("Game", 2, Builder("Replaced", 1));  // takes effect from the next load
    ASSERT_TRUE(w.StepUntil([&] { return op->isDone(); }, 20));
    EXPECT_EQ(sm.GetActiveScene().name(), "Game");
    // Game3 exists only if the running load kept the four-step builder it was requested with; the
    // replacement would have made Replaced0.
    EXPECT_NE(GameObject::Find("Game3"), nullptr);
    EXPECT_EQ(w.Find("Replaced0"), nullptr);
}

TEST_F(Scenes, LoadByBuildIndexAndRefuseUnknownScenes) {
    // In place before the refused calls, since each refusal is reported as a null operation or
    // false plus a log line naming the scene or index, not as an exception.
    test::LogCapture logs;
    EXPECT_EQ(sm.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(logs.Contains("Nowhere"));
    EXPECT_FALSE(sm.LoadScene("Elsewhere"));
    EXPECT_TRUE(logs.Contains("Elsewhere"));
    EXPECT_EQ(sm.LoadSceneAsync(9), nullptr);
    EXPECT_TRUE(logs.Contains("9"));

    auto op = sm.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    ASSERT_TRUE(w.StepUntil([&] { return op->isDone(); }, 20));
    EXPECT_EQ(sm.GetActiveScene().name(), "Meta");
    EXPECT_EQ(sm.GetActiveScene().buildIndex(), 1);
}

TEST_F(Scenes, ObjectsMarkedToSurviveOutliveSingleLoads) {
    LoadNow("Opening");
    GameObject* keep = GameObject::Create("Keeper");
    GameObject* keepChild = GameObject::Create("KeeperChild", &keep->transform());
    keepChild->AddComponent<Probe>(&j, "kc");
    sm.DontDestroyOnLoad(*keepChild);  // the whole tree goes along
    // Dropped is the control: same scene, same moment, but not marked, so it must go with Opening.
    Ref<GameObject> rk = keep, rkc = keepChild, drop = GameObject::Create("Dropped");
    LoadNow("Game");
    LoadNow("Meta");
    EXPECT_TRUE(rk);
    EXPECT_TRUE(rkc);
    EXPECT_FALSE(drop);
    EXPECT_EQ(rk->scene(), &sm.persistentScene());
    EXPECT_TRUE(rkc->activeInHierarchy());
    // The moves and the two loads must not switch the kept objects off and on again, even briefly.
    EXPECT_FALSE(j.Has("kc:OnDisable"));
    EXPECT_EQ(GameObject::Find("KeeperChild"), keepChild);
}

// A builder that makes a lasting service: it must come alive in the persistent scene at once,
// not stay asleep because it was born in a scene that was still loading.
TEST_F(Scenes, AnObjectMarkedToSurviveWhileItsSceneLoadsComesAlive) {
    sm.Register("Boot", 3, [this](SceneBuild& b) {
        b.Step([this] {
            GameObject* service = GameObject::Create("Service");
            service->AddComponent<Probe>(&j, "svc");
            sm.DontDestroyOnLoad(*service);
            EXPECT_TRUE(service->activeInHierarchy());
        });
        // Keeps the build unfinished after the step that creates the service.
        b.Step([] {});
    });
    auto op = sm.LoadSceneAsync("Boot");
    // With Boot held back from activation, the Awake seen below can only come from the move to the
    // persistent scene.
    op->allowSceneActivation = false;
    w.Step(3);
    EXPECT_TRUE(j.Has("svc:Awake"));
    EXPECT_NE(GameObject::Find("Service"), nullptr);
    op->allowSceneActivation = true;
    w.Step(1);
    LoadNow("Game");
    ASSERT_NE(GameObject::Find("Service"), nullptr);
    // Boot's own activation and the single load after it must not wake the service a second time.
    EXPECT_EQ(j.Count("svc:Awake"), 1);
    EXPECT_FALSE(j.Has("svc:OnDisable"));
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndItsObjects) {
    LoadNow("Meta");
    Ref<GameObject> meta = w.Find("Meta0");
    LoadNow("Opening", LoadSceneMode::Additive);
    EXPECT_TRUE(meta);
    EXPECT_EQ(sm.GetActiveScene().name(), "Meta");
    ASSERT_NE(sm.GetSceneByName("Opening"), nullptr);
    EXPECT_TRUE(sm.GetSceneByName("Opening")->isLoaded());
    EXPECT_NE(GameObject::Find("Opening0"), nullptr);
    EXPECT_EQ(sm.LoadedScenes().size(), 2u);
    // A later single load replaces both.
    LoadNow("Game");
    EXPECT_FALSE(meta);
    EXPECT_EQ(w.Find("Opening0"), nullptr);
    EXPECT_EQ(sm.LoadedScenes().size(), 1u);
}

TEST_F(Scenes, ObjectsCreatedNowGoToTheActiveScene) {
    LoadNow("Game");
    GameObject* g = GameObject::Create("late");
    EXPECT_EQ(g->scene(), &sm.GetActiveScene());
    EXPECT_TRUE(g->activeInHierarchy());
}

// OnDestroy handlers that spawn something (an effect, a drop) while their scene is
// being unloaded must not leave objects behind in a scene that no longer exists.
TEST_F(Scenes, ObjectsSpawnedWhileTheOldSceneUnloadsGoWithIt) {
    LoadNow("Opening");
    auto* p = w.Find("Opening0")->GetComponent<Probe>();
    // Runs in the middle of LoadNow("Meta"), while Opening's objects are being destroyed.
    p->onDestroy = [](Probe&) { GameObject::Create("Debris"); };
    LoadNow("Meta");
    w.Step(1);
    // Checked by count first: a leftover's scene pointer would be dangling.
    ASSERT_EQ(w.engine().objectCount(), 2u) << "only Meta's two roots remain";
    for (auto& g : w.engine().objects()) EXPECT_EQ(g->scene(), sm.GetSceneByName("Meta")) << g->name();
}

}  // namespace
