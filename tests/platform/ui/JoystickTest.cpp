/*
 * Drives a joystick with scripted fingers, keys and a gamepad stick and checks the axes it
 * reports. The fixture puts it on an area covering the lower half of the canvas, with a handle
 * range of 100. Input is queued through the scripted calls and reaches the joystick at the next
 * world.Step(), so the tests step before they read the result.
 */
#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Joystick.h"

namespace platform::ui::test {
namespace {

namespace sc = input::scripted;

class JoystickTest : public UiFixture {
protected:
    JoystickTest() {
        auto* canvas = MakeCanvas();
        auto* area = MakeBox("Area", canvas, {0, -480}, {1080, 960}, false);  // lower half
        stick = Joystick::Create(*area);
        stick->handleRange = 100;
    }
    Joystick* stick;
};

TEST_F(JoystickTest, FingerDragGivesAxesAndReleaseClearsThem) {
    EXPECT_EQ(world.Find("MainJoystick"), &stick->gameObject());
    EXPECT_FALSE(stick->touched());
    const Vector2 start{300, 400};
    sc::FingerDown(0, start);
    world.Step();
    EXPECT_TRUE(stick->touched());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    // The base appears under the finger.
    EXPECT_TRUE(stick->background->gameObject().activeSelf());
    EXPECT_NEAR(stick->background->screenRect().center().x, start.x, 0.01f);
    EXPECT_NEAR(stick->background->screenRect().center().y, start.y, 0.01f);

    struct Case {
        Vector2 offset;
        Vector2 axes;
    };
    const float d = 1.0f / std::sqrt(2.0f);
    // Offsets are divided by the range of 100 and the length is capped at 1: 50 gives 0.5, and
    // -400 gives -1. The diagonal {300, 300} is about 424 long, so it keeps its direction and
    // becomes about 0.707 on both axes.
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}},
        {{0, -100}, {0, -1}},
        {{-400, 0}, {-1, 0}},
        {{300, 300}, {d, d}},
    };
    for (const Case& c : cases) {
        sc::FingerMove(0, start + c.offset);
        world.Step();
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    }
    sc::FingerUp(0, start);
    world.Step();
    EXPECT_FALSE(stick->touched());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(stick->background->gameObject().activeSelf());
}

TEST_F(JoystickTest, OutsideItsAreaAFingerDoesNothing) {
    // The area's top edge is at y 960, so a press at 1500 misses it.
    sc::FingerDown(0, {540, 1500});
    world.Step();
    EXPECT_FALSE(stick->touched());
}

TEST_F(JoystickTest, WindowScaleDoesNotChangeTheAxes) {
    Screen::SetSize(540, 960);
    sc::FingerDown(1, {100, 100});
    world.Step();
    // The range counts in canvas units: 25 pixels taken directly would give 0.25.
    sc::FingerMove(1, {125, 100});  // 50 canvas units at half scale
    world.Step();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, KeysAndStickMoveItWithoutAFinger) {
    sc::KeyDown(input::Key::D);
    sc::KeyDown(input::Key::Up);
    // Right and up together make (1, 1), which is normalised so that diagonals are not faster.
    world.Step();
    EXPECT_TRUE(stick->touched());
    EXPECT_NEAR(stick->Horizontal(), 1.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 1.0f / std::sqrt(2.0f), 1e-4f);
    sc::KeyUp(input::Key::D);
    sc::KeyUp(input::Key::Up);
    sc::SetStick({-1, 0});
    world.Step();
    EXPECT_NEAR(stick->Horizontal(), -1, 1e-4f);
    sc::SetStick({0, 0});
    world.Step();
    EXPECT_FALSE(stick->touched());
    // A disabled joystick reports nothing (the hero's revive wait).
    sc::KeyDown(input::Key::W);
    world.Step();
    // W is still held and no step follows, so disabling has to take effect at once.
    stick->SetEnabled(false);
    EXPECT_FALSE(stick->touched());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

}  // namespace
}  // namespace platform::ui::test
