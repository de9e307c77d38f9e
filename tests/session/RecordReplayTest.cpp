// A recording of input and clock played back gives the same frames: the same clock
// reading on every frame and the same events applied on the same frames, in order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "session/InputRecorder.h"
#include "session/InputReplayer.h"
#include "session/ReplayClock.h"
#include "support/TestWorld.h"

using namespace platform;
namespace sc = platform::input::scripted;

namespace {

struct Seen {
    int frame;
    input::InputEvent::Type type;
    int finger;
    Vector2 at;
    bool operator==(const Seen& o) const {
        return frame == o.frame && type == o.type && finger == o.finger && at == o.at;
    }
};

// What the frames applied and read, watched from outside the session's classes.
struct Watch {
    explicit Watch(Engine& e) : engine(e) {
        handle = input::Input::applied.Subscribe([this](const input::InputEvent& ev) {
            seen.push_back({engine.time().frameCount(), ev.type, ev.finger, ev.position});
        });
    }
    ~Watch() { input::Input::applied.Unsubscribe(handle); }
    void Frame() { readings.push_back(engine.time().realtimeSinceStartup()); }
    Engine& engine;
    EventHandle handle;
    std::vector<Seen> seen;
    std::vector<double> readings;
};

}  // namespace

TEST(RecordReplay, TheReplayAppliesTheSameEventsOnTheSameFramesWithTheSameClock) {
    std::vector<ReplayFile::Event> events;
    std::vector<ReplayFile::ClockMark> marks;
    std::vector<Seen> recorded;
    std::vector<double> recordedClock;
    {
        test::TestWorld world;
        Engine& e = world.engine();
        e.AddSystem<input::Input>();
        auto& recorder = e.AddSystem<InputRecorder>(e);
        Watch watch(e);
        for (int f = 0; f < 60; ++f) {
            if (f == 3) sc::FingerDown(0, {100, 200});
            if (f > 3 && f < 20) sc::FingerMove(0, {100.0f + static_cast<float>(f) * 0.37f, 200});
            if (f == 20) {
                sc::FingerUp(0, {110, 200});
                sc::FingerDown(1, {5, 5});  // two events in one frame keep their order
                sc::FingerUp(1, {5, 5});
            }
            // The clock changes its step, and once jumps by a time of its own.
            if (f == 30) world.clock().SetStep(1.0 / 60.0);
            if (f == 40) world.clock().Advance(0.123456789);
            world.Step(1);
            watch.Frame();
        }
        events = recorder.events();
        marks = recorder.clock();
        recorded = watch.seen;
        recordedClock = watch.readings;
        input::Input::Reset();
    }
    ASSERT_EQ(events.size(), recorded.size());
    EXPECT_EQ(events.size(), 1u + 16u + 3u);
    // Steps at the start and at the change, a reading for the jump and a step after it.
    EXPECT_LE(marks.size(), 5u);

    Engine engine(std::make_unique<ReplayClock>(marks), 12345);
    engine.AddSystem<input::Input>();
    engine.AddSystem<InputReplayer>(engine, events);
    Watch watch(engine);
    for (int f = 0; f < 60; ++f) {
        engine.Run(1);
        watch.Frame();
    }
    EXPECT_EQ(watch.seen, recorded);
    ASSERT_EQ(watch.readings.size(), recordedClock.size());
    for (size_t i = 0; i < recordedClock.size(); ++i) EXPECT_EQ(watch.readings[i], recordedClock[i]) << "frame " << i + 1;
    input::Input::Reset();
}
