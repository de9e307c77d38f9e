/*
 * Checks the shell's small helpers one at a time: number and list functions, geometry tests, the
 * bounded queue, background work, log tags and the two kinds of singleton. No Shell is needed
 * here; tests that work with engine objects make a bare TestWorld, and most others call the helper
 * directly. The list helpers report bad arguments in the log, so those tests capture it and also
 * check that the list is unchanged. The AsyncRun tests and one of the queue tests use real
 * threads, and AsyncRun waits in clock time instead of stepped frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/flow/LevelFileRule.h"
#include "app/tasks/AsyncRun.h"
#include "app/tasks/FixedSizedQueue.h"
#include "app/tasks/LogManager.h"
#include "app/util/Converter.h"
#include "app/util/ExtensionMethodsList.h"
#include "app/util/Extensions.h"
#include "app/util/SingleInstance.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(LevelFileRule, LevelsOneToSixThenFourFiveSixRepeat) {
    // Index 0 is padding, so that the index equals the level. From level 7 on the value follows 4
    // + (level - 7) % 3: level 9 gives 6 and level 10 gives 4 again.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4};
    for (int level = 1; level <= 13; ++level)
        EXPECT_EQ(LevelFileRule::FileNumber(level), expected[level]) << level;
    EXPECT_EQ(LevelFileRule::FileNumber(0), 1);  // a damaged record still names a real file
}

TEST(Extensions, ToOrdinal) {
    // 11, 12, 13, 111 and 112 take "th" in spite of their last digit, while 21 and 101 go by the
    // last digit again.
    struct Case {
        int v;
        const char* s;
    } cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},   {4, "th"},   {11, "th"},  {12, "th"},
                 {13, "th"}, {21, "st"}, {101, "st"}, {111, "th"}, {112, "th"}, {0, "th"}};
    for (auto& c : cases) EXPECT_EQ(Extensions::ToOrdinal(c.v), c.s) << c.v;
}

TEST(Extensions, IntegerRemapOfAnEmptyRangeGivesTheTargetStart) {
    // The source range runs from 3 to 3, so its length is 0 and dividing by it must be avoided.
    EXPECT_EQ(Extensions::Remap(5, 3, 3, 10, 20), 10);
    // The result 1 shows that the multiplication comes first: 5 * 3 / 10 is 1, whereas 5 / 10 * 3
    // would be 0.
    EXPECT_EQ(Extensions::Remap(5, 0, 10, 0, 3), 1);  // whole-number division
    EXPECT_FLOAT_EQ(Extensions::Remap(5.0f, 0.0f, 10.0f, 0.0f, 3.0f), 1.5f);
}

// A positive shift moves elements from the end to the front, a negative one from the front to the
// end.
TEST(ExtensionMethodsList, Shift) {
    std::vector<int> a{1, 2, 3, 4};
    ExtensionMethodsList::Shift(&a, 1);
    EXPECT_EQ(a, (std::vector<int>{4, 1, 2, 3}));
    std::vector<int> b{1, 2, 3, 4};
    ExtensionMethodsList::Shift(&b, -1);
    EXPECT_EQ(b, (std::vector<int>{2, 3, 4, 1}));
    test::LogCapture logs;
    std::vector<int> c{1, 2, 3, 4};
    // A shift by the full length is refused. A full turn would leave the same order, so only the
    // log message tells the two apart.
    ExtensionMethodsList::Shift(&c, 4);
    EXPECT_EQ(c, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(logs.Contains("Can't shift, the list does not have enough elements"));
    // The element type is spelled out because it cannot be deduced from nullptr.
    ExtensionMethodsList::Shift<int>(nullptr, 1);
    EXPECT_TRUE(logs.Contains("Can't shift, the list is null"));
}

TEST(ExtensionMethodsList, DistinctRandomValues) {
    test::TestWorld world;
    // Three distinct picks from two elements are impossible, so the result is empty.
    EXPECT_FALSE(ExtensionMethodsList::GetDistinctRandomValues(std::vector<int>{1, 2}, 3));
    // The picks are random, so one draw without duplicates proves little; the draw is repeated 20
    // times.
    for (int i = 0; i < 20; ++i) {
        auto got = ExtensionMethodsList::GetDistinctRandomValues(std::vector<int>{1, 2, 3, 4, 5}, 3);
        ASSERT_TRUE(got);
        ASSERT_EQ(got->size(), 3u);
        std::vector<int> sorted = *got;
        std::sort(sorted.begin(), sorted.end());
        // After sorting, equal values stand next to each other, so finding no adjacent pair means
        // that all three differ.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
}

TEST(ExtensionMethodsList, SwapAndSwapRange) {
    test::LogCapture logs;
    std::vector<int> v{0, 1, 2, 3, 4, 5};
    // Both ends of a range are included and the ranges may differ in length. Positions 0 to 1 hold
    // {0, 1} and 3 to 5 hold {3, 4, 5}; after the swap the 2 between them has moved from index 2
    // to index 3.
    ExtensionMethodsList::SwapRange(&v, 0, 1, 3, 5);
    EXPECT_EQ(v, (std::vector<int>{3, 4, 5, 2, 0, 1}));
    // Valid indexes for six elements are 0 to 5, so an index equal to the size is already out of
    // range.
    ExtensionMethodsList::Swap(&v, 0, 6);
    EXPECT_TRUE(logs.Contains("Can't swap indexes, the list is out of range : 6 > 6"));
    // The first range runs backwards, from 2 to 1, so the call is refused and the list stays as it
    // was.
    ExtensionMethodsList::SwapRange(&v, 2, 1, 3, 4);
    EXPECT_TRUE(logs.Contains("baseFirstIndex < baseSecondIndex OR destFirstIndex < destSecondIndex"));
    EXPECT_EQ(v, (std::vector<int>{3, 4, 5, 2, 0, 1}));
}

TEST(Converter, OnScreenNeedsThePointInFrontAndInsideTheView) {
    test::TestWorld world;
    auto* cam = world.Create("Cam")->AddComponent<Camera>();
    world.Step();
    EXPECT_TRUE(Converter::OnScreen(*cam, {0, 0, 10}));
    EXPECT_FALSE(Converter::OnScreen(*cam, {0, 0, -10}));   // behind
    EXPECT_FALSE(Converter::OnScreen(*cam, {100, 0, 10}));  // off to the side
}

// Only the side counts, not the distance: {1, 0, 0} and {1, 0, 1} give the same value, the
// mirrored target gives its negative, and a target straight ahead gives 0. The test does not fix
// which side is positive.
TEST(Converter, AngleDir) {
    EXPECT_EQ(Converter::AngleDir({0, 0, 1}, {1, 0, 0}, {0, 1, 0}),
              Converter::AngleDir({0, 0, 1}, {1, 0, 1}, {0, 1, 0}));
    EXPECT_EQ(Converter::AngleDir({0, 0, 1}, {1, 0, 0}, {0, 1, 0}),
              -Converter::AngleDir({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(Converter::AngleDir({0, 0, 1}, {0, 0, 2}, {0, 1, 0}), 0);
}

TEST(FixedSizedQueue, KeepsOnlyTheNewest) {
    FixedSizedQueue<int> q;
    q.SetLimit(3);
    for (int i = 1; i <= 5; ++i) q.Enqueue(i);
    // The contents come out oldest first, with 1 and 2 pushed out by 4 and 5.
    EXPECT_EQ(q.GetReadOnlyCollection(), (std::vector<int>{3, 4, 5}));
    q.Clear();
    EXPECT_TRUE(q.GetReadOnlyCollection().empty());

    FixedSizedQueue<int> none;  // Limit 0 until set
    none.Enqueue(1);
    EXPECT_TRUE(none.GetReadOnlyCollection().empty());
}

TEST(FixedSizedQueue, ManyWritersNeverExceedTheLimit) {
    FixedSizedQueue<int> q;
    q.SetLimit(16);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&q, t] {
            // Four writers add 2000 values each, 8000 in all, and the factor of 10000 keeps the
            // values of different writers apart.
            for (int i = 0; i < 2000; ++i) q.Enqueue(t * 10000 + i);
        });
    // The writers use `q` by reference, so they must have ended before it is read or destroyed.
    for (auto& w : writers) w.join();
    EXPECT_EQ(q.GetReadOnlyCollection().size(), 16u);
}

TEST(AsyncRun, DroppingTheResultOfALongTaskDoesNotWaitForIt) {
    // The work waits for the test's release (a bounded wait, so a blocking drop ends
    // the test with a failure rather than a hang).
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool released = false;
        std::atomic<int> finished{0};
    };
    // The work holds its own share of the gate, so the mutex and the counter stay valid even if a
    // task is still running when the test returns.
    auto gate = std::make_shared<Gate>();
    auto longWork = [gate] {
        std::unique_lock lock(gate->m);
        // The condition is checked under the lock before sleeping, so a task that starts after the
        // release goes straight through.
        gate->cv.wait_for(lock, std::chrono::seconds(5), [&] { return gate->released; });
        ++gate->finished;
    };
    // The three results are thrown away on purpose. A future from std::async would wait for its
    // task in the destructor, which is the behaviour ruled out here.
    AsyncRun::StartFunction(longWork);
    AsyncRun::Delayed(longWork, 0);
    AsyncRun::DelayedFunc(longWork, 0);
    // If a drop had waited, that task would have run into its five second limit and raised the
    // counter by now.
    EXPECT_EQ(gate->finished.load(), 0) << "a dropped result waited for its work";
    {
        // Setting the flag under the mutex closes the gap between a task's check and its sleep, in
        // which the notification could be lost.
        std::lock_guard lock(gate->m);
        gate->released = true;
    }
    gate->cv.notify_all();
    // Polls for up to 500 * 10 ms, about five seconds, and stops as soon as all three tasks have
    // finished.
    for (int i = 0; i < 500 && gate->finished.load() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(gate->finished.load(), 3);
}

TEST(AsyncRun, FailuresAreLoggedAndTheTaskStillCompletes) {
    test::LogCapture logs;
    // The exception ends up in the log with its message and id, and waiting on the result still
    // returns.
    AsyncRun::StartFunction([] { throw TaskError("disk full", "E42"); }).wait();
    EXPECT_TRUE(logs.Contains("Task Exception: disk full, ErrorId: E42"));
    std::atomic<bool> ran{false};
    AsyncRun::Delayed([&] { ran = true; }, 0.01f).wait();
    EXPECT_TRUE(ran);
    // Here the exception travels in the result instead, and get() throws it again to whoever asks.
    auto failing = AsyncRun::DelayedFunc([] { throw std::runtime_error("boom"); }, 1);
    EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(LogManager, TagsWithTheSourceType) {
    // The virtual destructor makes the type polymorphic, so its dynamic type can be found through
    // a pointer.
    struct Source {
        virtual ~Source() = default;
    } source;
    test::LogCapture logs;
    LogManager::LogWarning(&source, 42);
    bool found = false;
    // Matches only the end of the tag, because the printed name of a local type may also carry the
    // scope around it.
    for (auto& l : logs.lines()) found |= l.find("Source] => 42") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(LogManager::Format("", "x"), "[] => x");
}

TEST(Converter, PointInsideARectangle) {
    test::TestWorld world;
    auto* canvas = world.Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    auto* box = world.Create("Box", &canvas->transform())->AddComponent<ui::RectTransform>();
    box->SetSizeDelta({200, 100});
    // One frame runs before the rectangle is read, so the canvas and its child have been through
    // an update.
    world.Step();
    ui::Rect r = box->screenRect();
    EXPECT_TRUE(Converter::IsPointInsideOfRectTransform(r.center(), *box));
    // Five units beyond the far corner on both axes is clearly outside, which avoids depending on
    // how the exact edge is treated.
    EXPECT_FALSE(Converter::IsPointInsideOfRectTransform(r.max() + Vector2(5, 5), *box));
}

// The kind that creates its own object when asked and none exists.
class Referee final : public SingleInstance<Referee> {};
// The kind that only looks for an existing instance and returns null when there is none.
class Keeper final : public SingletonMono<Keeper> {};

TEST(Singletons, FindTheSceneInstanceAndCreateOneOnlyWhenNoneExists) {
    test::TestWorld world;
    EXPECT_EQ(Keeper::Singleton(), nullptr);  // finds, never creates
    auto* keeper = GameObject::Create("K")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Singleton(), keeper);

    Referee* made = Referee::Singleton();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Referee_Singleton");
    EXPECT_EQ(Referee::Singleton(), made);  // once
    int count = 0;
    // Counts the objects by name, because equal pointers alone would not reveal a spare object
    // left in the world.
    for (auto& g : world.engine().objects()) count += g->name() == "Referee_Singleton";
    EXPECT_EQ(count, 1);

    // A destroyed instance lets go of the slot.
    world.engine().DestroyImmediate(&made->gameObject());
    auto* placed = GameObject::Create("R")->AddComponent<Referee>();
    // An instance already in the scene is taken up in place of creating another
    // "Referee_Singleton".
    EXPECT_EQ(Referee::Singleton(), placed);
}
