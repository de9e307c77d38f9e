/*
 * Feeds scripted keys, fingers and stick values to the Input system and checks what it reports
 * frame by frame, then checks that the haptics switch gates effects. Scripted events are picked up
 * by the next world step, so the tests queue input, step, and only then read. The finger events
 * are static and their handlers capture test locals, so each test that subscribes also
 * unsubscribes before it ends. The haptics test needs no world; it installs its own service and
 * puts a fresh one back at the end.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "support/TestWorld.h"

namespace platform::input {
namespace {

namespace sc = scripted;

class InputTest : public ::testing::Test {
protected:
    // The world member is already built when this body runs, although it is declared below, so its
    // engine can take the system here.
    InputTest() { world.engine().AddSystem<Input>(); }
    test::TestWorld world;
};

TEST_F(InputTest, KeyIsDownOneFrameHeldUntilReleasedAndUpOneFrame) {
    sc::KeyDown(Key::Space);
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    // A repeated down while held is not a new press.
    sc::KeyDown(Key::Space);
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    sc::KeyUp(Key::Space);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    world.Step();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, FingerTimeHeldFollowsRealTimeAndReachesTheUpEvent) {
    // Values no real finger would report, so the checks at the end also prove that the up event
    // fired.
    float upHeld = -1;
    int upIndex = -1;
    auto h = Input::fingerUp.Subscribe([&](const Finger& f) {
        upHeld = f.timeHeld;
        upIndex = f.index;
    });
    sc::FingerDown(2, {100, 200});
    world.Step();
    ASSERT_NE(Input::GetFinger(2), nullptr);
    EXPECT_NEAR(Input::GetFinger(2)->timeHeld, 0.0f, 1e-4f);
    world.StepSeconds(1.0);
    EXPECT_NEAR(Input::GetFinger(2)->timeHeld, 1.0f, 0.02f);
    // Game time scaling does not change how long a finger was held.
    world.time().SetTimeScale(0);
    // Adds 0.5 s to the 1 s already held while game time stands still, so the up event must report
    // about 1.5.
    world.StepSeconds(0.5);
    sc::FingerUp(2, {100, 200});
    world.Step();
    EXPECT_EQ(upIndex, 2);
    EXPECT_NEAR(upHeld, 1.5f, 0.03f);
    // The finger is already gone in the frame of its release, so the final hold time has to be
    // read from the event.
    EXPECT_EQ(Input::GetFinger(2), nullptr);
    Input::fingerUp.Unsubscribe(h);
}

TEST_F(InputTest, FingersMoveWithDeltaAndKeepTheirIndex) {
    std::vector<int> downs;
    auto h = Input::fingerDown.Subscribe([&](const Finger& f) { downs.push_back(f.index); });
    sc::FingerDown(0, {10, 10});
    sc::FingerDown(1, {500, 500});
    world.Step();
    EXPECT_EQ(downs, (std::vector<int>{0, 1}));
    EXPECT_EQ(Input::fingerCount(), 2);
    sc::FingerMove(1, {520, 490});
    sc::FingerMove(1, {530, 480});
    world.Step();
    const Finger* f = Input::GetFinger(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->position, Vector2(530, 480));
    EXPECT_EQ(f->startPosition, Vector2(500, 500));
    // Measured from the previous frame's position: 530 - 500 and 480 - 500.
    EXPECT_EQ(f->delta, Vector2(30, -20));  // both moves of the frame
    world.Step();
    // The finger is fetched again after the step instead of reusing the earlier pointer.
    EXPECT_EQ(Input::GetFinger(1)->delta, Vector2(0, 0));
    // Moves and ups of unknown fingers are ignored.
    sc::FingerMove(7, {1, 1});
    sc::FingerUp(7, {1, 1});
    world.Step();
    EXPECT_EQ(Input::fingerCount(), 2);
    Input::fingerDown.Unsubscribe(h);
}

TEST_F(InputTest, MoveAxisFromKeysAndStick) {
    struct Case {
        std::vector<Key> keys;
        Vector2 stick;
        Vector2 expected;
    };
    // About 0.707, so that (d, d) has length 1, the same as a single key.
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{Key::D}, {0, 0}, {1, 0}},
        {{Key::Left}, {0, 0}, {-1, 0}},
        {{Key::W, Key::D}, {0, 0}, {d, d}},  // diagonals are not faster
        {{Key::A, Key::D}, {0, 0}, {0, 0}},  // opposite keys cancel
        {{Key::Up, Key::S}, {0, 0}, {0, 0}},
        {{}, {0.1f, 0.1f}, {0, 0}},  // inside the dead zone
        {{}, {0, -1}, {0, -1}},
        {{Key::D}, {1, 0}, {1, 0}},  // combined, capped at 1
    };
    for (const Case& c : cases) {
        // Drops the keys still held from the previous case. Without it, D from the first case
        // would cancel Left in the second.
        Input::Reset();
        for (Key k : c.keys) sc::KeyDown(k);
        sc::SetStick(c.stick);
        world.Step();
        Vector2 a = Input::moveAxis();
        EXPECT_NEAR(a.x, c.expected.x, 1e-4f)
            << c.keys.size() << " keys, stick " << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(a.y, c.expected.y, 1e-4f)
            << c.keys.size() << " keys, stick " << c.stick.x << "," << c.stick.y;
    }
    // Just outside the dead zone the stick starts near zero, not at 0.2.
    Input::Reset();
    sc::SetStick({0.25f, 0});
    world.Step();
    // The stick is rescaled past the dead zone, so a raw 0.25 must come out above 0 but below 0.1.
    EXPECT_GT(Input::stickAxis().x, 0.0f);
    EXPECT_LT(Input::stickAxis().x, 0.1f);
}

}  // namespace
}  // namespace platform::input

#include "platform/haptics/Haptics.h"

namespace platform::haptics {
namespace {

TEST(HapticsTest, SwitchGatesEveryEffectAndNoGamepadMeansNoRumble) {
    auto own = std::make_unique<GamepadHaptics>();
    // Ownership moves into Haptics on the next line, so this plain pointer is kept to read the
    // counters.
    GamepadHaptics* h = own.get();
    Haptics::SetInstance(std::move(own));
    Haptics& service = Haptics::Get();
    service.SoftImpact();
    service.Success();
    // Effects count as played once the switch lets them through, even if no gamepad is there to
    // rumble.
    EXPECT_EQ(h->playedCount(), 2);
    EXPECT_EQ(h->lastType(), HapticType::Success);
    EXPECT_EQ(h->rumbledCount(), 0);  // headless: no gamepad
    service.SetEnabled(false);
    service.Failure();
    // The effect requested while switched off is not counted, so the number stays at 2.
    EXPECT_EQ(h->playedCount(), 2);
    service.SetEnabled(true);
    service.Failure();
    EXPECT_EQ(h->lastType(), HapticType::Failure);
    Haptics::SetInstance(nullptr);  // back to a fresh stand-in
    EXPECT_NE(&Haptics::Get(), static_cast<Haptics*>(h));
}

}  // namespace
}  // namespace platform::haptics
