/*
 * Drives the shell headless, frame by frame, and checks how scenes follow one another: which scene
 * start-up reaches, when leaving a scene brings up an interstitial, and how the cover animation
 * and the load wait for each other. Each test builds its own Shell, starts a load and then steps
 * frames until a condition holds or a frame limit runs out, so a scene that never arrives becomes
 * a failed check and not a hang. Scene changes go either through SceneTransition, which covers the
 * screen, or straight through AnvilSceneManager or the engine. The last tests cover the shared
 * coroutine runner and the autoplay bot, which run alongside those scene changes.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "app/flow/AnvilSceneManager.h"
#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "app/flow/TransitionController.h"
#include "app/tasks/AnvilCouroutine.h"
#include "content/app/ShellAutoplay.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

// The switch lies between levels 2 and 3: a save at 1 or 2 opens in Game, while 3 and 12 open in
// Meta.
TEST(SceneFlow, TheSavedLevelPicksTheFirstScene) {
    struct Case {
        int level;
        const char* first;
        // The scene that must not load even in passing on the way to `first`.
        const char* never;
    } cases[] = {{1, "Game", "Meta"}, {2, "Game", "Meta"}, {3, "Meta", "Game"}, {12, "Meta", "Game"}};
    for (const auto& c : cases) {
        // A new Shell for each level, because the save has to be written before Opening loads.
        Shell shell;
        shell.SaveLevel(c.level);
        // Stays true once set, so a scene that loads briefly and is replaced is still noticed; the
        // active scene at the end would not show it.
        bool sawOther = false;
        shell.world->engine().scenes().sceneLoaded.Subscribe(
            [&](Scene& s) { sawOther |= s.name() == c.never; });
        shell.world->engine().scenes().LoadScene("Opening");
        EXPECT_TRUE(shell.WaitForScene(c.first)) << "level " << c.level;
        // One more second of frames, so that a late jump to the other scene would show up in the
        // checks below.
        shell.world->StepSeconds(1);
        EXPECT_EQ(shell.Active(), c.first) << "level " << c.level;
        EXPECT_FALSE(sawOther) << "level " << c.level;
        // SaveLevel writes UserContent and NewUI but not this key, so the 1 has to come from the
        // running shell.
        EXPECT_EQ(PlayerPrefs::GetInt("AppLoading"), 1);
        // Start-up never shows an interstitial.
        EXPECT_TRUE(shell.sdk.interstitials.empty());
    }
}

// Follows Game to Meta and back to Game. The first leg must show exactly one interstitial, and the
// second must leave that count unchanged.
TEST(SceneFlow, InterstitialsOnlyWhenLeavingTheGameScene) {
    Shell shell;
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    // The battle's end panels leave by the scene transition, as a win does.
    ASSERT_TRUE(shell.world->StepUntil([] { return !SceneTransition::Singleton->InProgress(); }, 600));
    // The string passed here is the placement that the fake SDK records. The wait above matters
    // because a change asked for while another is in progress is ignored.
    SceneTransition::Singleton->TranslateScene(AnvilScene::Meta, false, "FS_OnWin", false);
    ASSERT_TRUE(shell.WaitForScene("Meta"));
    EXPECT_EQ(shell.sdk.interstitials, std::vector<std::string>{"FS_OnWin"});
    // The load-completed handler let the cover run on.
    auto* standart = SceneTransition::Singleton->StandartTransition.get();
    // A coverage of 0 or less means that nothing of the cover is left on the screen.
    EXPECT_TRUE(shell.world->StepUntil(
        [&] { return TransitionController::Coverage(*standart->animator) <= 0; }, 300));

    // Leaving Meta takes the menu world's transition and shows nothing.
    ASSERT_TRUE(shell.world->StepUntil([] { return ui::ClickByName("Button_ToGame"); }, 600));
    // The Play button springs back before it acts.
    auto* meta = SceneTransition::Singleton->MetaTransition->animator.get();
    // The Close state on the menu's own animator shows that this change runs through
    // MetaTransition and not through StandartTransition.
    EXPECT_TRUE(shell.world->StepUntil([&] { return meta->GetCurrentAnimatorStateInfo().IsName("Close"); }, 60));
    ASSERT_TRUE(shell.WaitForScene("Game"));
    // Two extra frames give a late interstitial the chance to be recorded before the count is
    // checked.
    shell.world->Step(2);
    EXPECT_EQ(shell.sdk.interstitials.size(), 1u);
    // The list has one entry per scene change, oldest first. Opening was loaded directly through
    // the engine and does not appear in it.
    EXPECT_EQ(AnvilSceneManager::_sceneList,
              (std::deque<AnvilScene>{AnvilScene::Game, AnvilScene::Meta, AnvilScene::Game}));
}

// Requests made during a change are dropped, not queued, whether they name the same scene or a
// different one.
TEST(SceneFlow, ASecondChangeWhileTheCoverIsUpIsIgnored) {
    Shell shell;
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    auto* standart = SceneTransition::Singleton->StandartTransition.get();
    ASSERT_TRUE(shell.world->StepUntil([&] { return !SceneTransition::Singleton->InProgress(); }, 600));
    // Capturing starts after start-up, so the messages checked below come from the requests made
    // here.
    test::LogCapture logs;
    // Two taps one frame apart, then one more while the Meta scene is loading behind the cover.
    SceneTransition::Singleton->TranslateScene(AnvilScene::Meta, false, "FS_OnWin", false);
    shell.world->Step();
    SceneTransition::Singleton->TranslateScene(AnvilScene::Meta, false, "FS_OnWin", false);
    // An animator speed of 0 marks the moment when the cover is held still over the load. The
    // third request arrives in that window and names another scene.
    ASSERT_TRUE(shell.world->StepUntil([&] { return standart->animator->speed == 0; }, 300));
    SceneTransition::Singleton->TranslateScene(AnvilScene::Game, false, "FS_Restart", true);
    ASSERT_TRUE(shell.WaitForScene("Meta"));
    // Three seconds is time enough for a request that was merely postponed to take effect; the
    // scene must still be Meta afterwards.
    shell.world->StepSeconds(3);
    EXPECT_EQ(shell.Active(), "Meta");
    EXPECT_EQ(shell.sdk.interstitials, std::vector<std::string>{"FS_OnWin"});
    // A repeated load of Meta would leave a second Meta entry here, even though the active scene
    // would look right.
    EXPECT_EQ(AnvilSceneManager::_sceneList, (std::deque<AnvilScene>{AnvilScene::Game, AnvilScene::Meta}));
    EXPECT_TRUE(logs.Contains("a change to Meta is in progress; the change to Meta is ignored"));
    EXPECT_TRUE(logs.Contains("the change to Game is ignored"));

    // Once uncovered, the next change goes through.
    EXPECT_FALSE(SceneTransition::Singleton->InProgress());
    SceneTransition::Singleton->TranslateScene(AnvilScene::Game, false, "", false);
    EXPECT_TRUE(shell.WaitForScene("Game"));
}

TEST(SceneFlow, NoInterstitialAvailableStillChangesScene) {
    Shell shell;
    // The fake records a placement on each ShowInterstitial call, so the empty list at the end
    // shows that the SDK was not asked to show anything, and that the change does not depend on
    // its callback.
    shell.sdk.interstitialAvailable = false;
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    // The battle's end panels leave by the scene transition, as a win does.
    ASSERT_TRUE(shell.world->StepUntil([] { return !SceneTransition::Singleton->InProgress(); }, 600));
    SceneTransition::Singleton->TranslateScene(AnvilScene::Meta, false, "FS_OnWin", false);
    EXPECT_TRUE(shell.WaitForScene("Meta"));
    EXPECT_TRUE(shell.sdk.interstitials.empty());
}

TEST(SceneFlow, TheGameSceneStaysCoveredUntilTheLevelArrives) {
    Shell shell;
    shell.world->engine().scenes().LoadScene("Opening");
    // One frame is needed for the transition singleton to exist before it is dereferenced, and the
    // subscription below must be in place before the cover reaches its event.
    shell.world->Step();
    auto* standart = SceneTransition::Singleton->StandartTransition.get();
    bool heldAtEvent = false;
    // The speed is read inside the event itself, so the flag turns true only if the cover has
    // already been stopped by the time this handler runs.
    standart->animator->animationEvent.Subscribe([&](const std::string& name) {
        if (name == "AnimEvent") heldAtEvent = standart->animator->speed == 0;
    });
    ASSERT_TRUE(shell.WaitForScene("Game"));
    EXPECT_TRUE(heldAtEvent);
    // The screen was still covered when the Game scene came up.
    EXPECT_GE(TransitionController::Coverage(*standart->animator), 0.99f);
    // The plain Game scene stands in for the level: it reports its start and the cover lifts.
    EXPECT_TRUE(shell.world->StepUntil(
        [&] { return TransitionController::Coverage(*standart->animator) <= 0; }, 300));
    // No save was written, so the level is 1. A single entry also shows that the start is reported
    // only once.
    EXPECT_EQ(shell.sdk.progression, std::vector<std::string>{"start:1"});
}

TEST(SceneLoader, ProgressEndsBetween90And99AndTheLoadIsRecordedOnce) {
    Shell shell;
    std::vector<float> reported;
    int completed = 0;
    // These events are static and the lambdas refer to locals of this test, so the subscriptions
    // must not be used after it ends.
    AnvilSceneManager::OnProgressChangedCallback.Subscribe([&](float p) { reported.push_back(p); });
    // Adds 1 for Meta and 0 for any other scene, so a completion reported twice would give 2.
    AnvilSceneManager::OnSceneLoadCompleted.Subscribe(
        [&](AnvilScene s) { completed += s == AnvilScene::Meta; });
    test::LogCapture logs;
    AnvilSceneManager::LoadScene(AnvilScene::Meta);
    ASSERT_TRUE(shell.world->StepUntil([] { return !AnvilSceneManager::_sceneList.empty(); }, 300));
    // Five frames beyond the first record, so that a second completion or a second list entry
    // would be seen.
    shell.world->Step(5);
    EXPECT_TRUE(logs.Contains("Loading Scene => Meta"));
    ASSERT_FALSE(reported.empty());
    // A plain load stays at 99 or below; the loading view test below is the one that expects 100.
    for (float p : reported) EXPECT_LE(p, 99.0f);
    EXPECT_GE(reported.back(), 90.0f);
    // Being equal to its own floor means that the last reported percentage is a whole number.
    EXPECT_EQ(reported.back(), std::floor(reported.back()));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(AnvilSceneManager::_sceneList.size(), 1u);
    EXPECT_EQ(shell.Active(), "Meta");

    // None is only logged.
    AnvilSceneManager::LoadScene(AnvilScene::None);
    shell.world->Step(5);
    EXPECT_EQ(AnvilSceneManager::_sceneList.size(), 1u);
}

TEST(SceneLoader, LoadingViewRunsItsStepsInOrderAndFillsTheBar) {
    Shell shell;
    std::vector<std::string> ran;
    std::vector<float> reported;
    AnvilSceneManager::OnProgressChangedCallback.Subscribe([&](float p) { reported.push_back(p); });
    // Builds one loading step that takes some time, logs its title and then marks itself done.
    auto step = [&](const char* title, int pct) {
        SceneRequireMethod m;
        m.Title = title;
        m.PercentageValue = pct;
        m.Callback = [&ran](SceneRequireMethod& self) -> Routine {
            // The coroutine gets its pointers as parameters because parameters are copied into the
            // coroutine's frame. Captures would stay in the lambda object, which may be gone by
            // the time the body resumes after the wait.
            return [](SceneRequireMethod* s, std::vector<std::string>* log) -> Routine {
                co_await Wait(0.2f);
                log->push_back(s->Title);
                // Set last, so a step that counts as done already has its title in the log.
                s->IsDone = true;
            }(&self, &ran);
        };
        return m;
    };
    // The two steps claim 20 + 30 = 50 percent, yet the last value reported must be 100.
    AnvilSceneManager::LoadSceneWithLoadingView(AnvilScene::Meta, {step("a", 20), step("b", 30)});
    ASSERT_TRUE(shell.world->StepUntil([] { return !AnvilSceneManager::_sceneList.empty(); }, 1000));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(reported.back(), 100.0f);
    EXPECT_EQ(shell.Active(), "Meta");
}

TEST(AnvilCouroutine, OneSharedRunnerThatSurvivesSceneChanges) {
    Shell shell;
    AnvilCouroutine* a = &AnvilCouroutine::Instance();
    AnvilCouroutine* b = &AnvilCouroutine::Instance();
    EXPECT_EQ(a, b);
    // A Ref can be tested after the scene change, whereas the raw pointer would not tell whether
    // the runner still exists.
    Ref<AnvilCouroutine> runner(a);
    bool fired = false;
    // Started before the load, so the timer has to carry on across the scene change in order to
    // fire.
    a->Timer(0.5f, [&] { fired = true; });
    AnvilSceneManager::LoadScene(AnvilScene::Meta);
    ASSERT_TRUE(shell.WaitForScene("Meta"));
    shell.world->StepSeconds(0.6);
    EXPECT_TRUE(runner);
    EXPECT_TRUE(fired);
    EXPECT_EQ(&AnvilCouroutine::Instance(), a);

    // Begins as true and is cleared only by the timer's callback, so it stays true only if
    // StopTimer took effect. The 0.3 seconds stepped below go past the 0.2 second delay.
    bool stopped = true;
    auto h = a->Timer(0.2f, [&] { stopped = false; });
    a->StopTimer(h);
    shell.world->StepSeconds(0.3);
    EXPECT_TRUE(stopped);
}

TEST(ShellAutoplay, LeavesASceneWithoutItsControlAloneAndStopsAtTheBound) {
    Shell shell;
    ShellAutoplay::Settings settings;
    // A limit of 3 seconds against the 4 seconds stepped below, so the bot must have given up by
    // then.
    settings.maxSeconds = 3;
    auto& bot = shell.world->engine().AddSystem<ShellAutoplay>(shell.world->engine(), settings);
    shell.world->engine().scenes().LoadScene("Loading");
    shell.world->StepSeconds(4);
    EXPECT_TRUE(bot.timedOut());
    EXPECT_EQ(bot.presses(), 0);
    // A search with rfind from position 0 that returns 0 is a test for a prefix, so the text after
    // the time limit part is free to vary.
    EXPECT_EQ(
        bot.Summary({}).rfind("Autoplay: scenes Loading; adverts shown 0; stopped at the time limit", 0), 0u)
        << bot.Summary({});
}

TEST(ShellAutoplay, WaitsWhileAnAdvertHoldsTheScreen) {
    Shell shell;
    // Level 3 opens on the menu world, where the shell bot has the one control to press.
    shell.SaveLevel(3);
    bool advertUp = true;
    ShellAutoplay::Settings settings;
    // The bot asks through this callback and the lambda reads the local by reference, so clearing
    // `advertUp` later releases the bot.
    settings.busy = [&] { return advertUp; };
    auto& bot = shell.world->engine().AddSystem<ShellAutoplay>(shell.world->engine(), settings);
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Meta"));
    // Without the busy answer the bot would be free to act during these three seconds; no press
    // and no scene change may happen.
    shell.world->StepSeconds(3);
    EXPECT_EQ(bot.presses(), 0);
    EXPECT_EQ(shell.Active(), "Meta");
    // The wait that follows allows 120 * 30 = 3600 frames in place of the default 600, to leave
    // room for the bot's round.
    advertUp = false;
    // The menu's bot has its round (city, shop, map) before it presses Play.
    EXPECT_TRUE(shell.WaitForScene("Game", 120 * 30));
    EXPECT_EQ(bot.presses(), 1);
    EXPECT_EQ(bot.scenesVisited(), (std::vector<std::string>{"Opening", "Meta", "Game"}));
}
