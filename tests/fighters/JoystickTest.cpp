/*
 * Steers the hero through scripted input and checks that mouse, touch, keys and gamepad all give
 * the same run, and when no run may happen. Hold and Let turn a Kind into raw input events; the
 * joystick reads them on the next world.Step, and the hero's position, animator and isAttack show
 * the result. Each Hold needs a Let with the same Kind before another kind is tried, or the old
 * input stays down. The last two tests leave input alone and check gravity.
 */
#include <cmath>
#include <string>
#include <vector>

#include "HeroScene.h"

using namespace platform;
namespace sc = platform::input::scripted;

namespace {

// The ways a player steers: the mouse (finger 0), a touch (another finger), WASD, the
// arrows and a gamepad's left stick.
enum class Kind { Mouse, Touch, Wasd, Arrows, Stick };
const char* Name(Kind k) {
    switch (k) {
        case Kind::Mouse: return "mouse";
        case Kind::Touch: return "touch";
        case Kind::Wasd: return "WASD";
        case Kind::Arrows: return "arrows";
        case Kind::Stick: return "stick";
    }
    // Reached only by a value outside the enum; the names serve failure messages.
    return "?";
}

// Adds to the hero scene one way to push and one way to release, whatever the input kind.
class JoystickSteering : public HeroScene {
protected:
    static inline const Vector2 PressAt{540, 480};  // inside the joystick's lower half

    // Finger 0 stands for the mouse, so a touch takes another number. Hold and Let both ask here,
    // which keeps the release on the finger that was pressed.
    static int FingerOf(Kind k) { return k == Kind::Touch ? 3 : 0; }

    // Full deflection toward `dir` (each axis -1, 0 or 1).
    void Hold(Kind k, Vector2 dir) {
        // Half as far again as the handle can travel, so the drag ends beyond the rim and reads as
        // full deflection.
        const float range = stick->handleRange * 1.5f;  // one canvas unit is one pixel here
        switch (k) {
            case Kind::Mouse:
            case Kind::Touch:
                sc::FingerDown(FingerOf(k), PressAt);
                // The press gets a frame of its own, so the move that follows is read as a drag
                // away from PressAt.
                world.Step();
                // Normalizing gives a diagonal drag the same length as a straight one.
                sc::FingerMove(FingerOf(k), PressAt + math::Normalized(dir) * range);
                break;
            case Kind::Wasd:
            case Kind::Arrows: {
                const bool wasd = k == Kind::Wasd;
                // The four tests are independent, so a diagonal holds two keys and an axis at 0
                // holds none.
                if (dir.x > 0) sc::KeyDown(wasd ? input::Key::D : input::Key::Right);
                if (dir.x < 0) sc::KeyDown(wasd ? input::Key::A : input::Key::Left);
                if (dir.y > 0) sc::KeyDown(wasd ? input::Key::W : input::Key::Up);
                if (dir.y < 0) sc::KeyDown(wasd ? input::Key::S : input::Key::Down);
                break;
            }
            case Kind::Stick:
                sc::SetStick(dir);  // pushed to the rim: a diagonal reads beyond 1 and is clamped
                break;
        }
    }

    // Releases all four keys of a set whichever were held, so the caller need not repeat the
    // direction.
    void Let(Kind k) {
        switch (k) {
            case Kind::Mouse:
            case Kind::Touch: sc::FingerUp(FingerOf(k), PressAt); break;
            case Kind::Wasd:
                for (auto key : {input::Key::W, input::Key::A, input::Key::S, input::Key::D}) sc::KeyUp(key);
                break;
            case Kind::Arrows:
                for (auto key : {input::Key::Up, input::Key::Left, input::Key::Down, input::Key::Right}) sc::KeyUp(key);
                break;
            case Kind::Stick: sc::SetStick({0, 0}); break;
        }
    }

    Vector3 Position() const { return hero->transform().position(); }
};

// Runs four directions with five kinds each and measures the path over 60 frames. Stick x maps to
// world x and stick y to world z, with no turn for the camera.
TEST_F(JoystickSteering, EveryInputKindRunsTheHeroAlikeOnTheWorldAxes) {
    MakeHero();
    BeginBattle();
    world.Step(5);  // on the ground
    struct Case {
        Vector2 stick;
        Vector3 world;
    };
    // A diagonal of length 1 has 0.7071 on each axis, so it must be no faster than a straight run.
    const float d = 1 / std::sqrt(2.0f);
    const Case cases[] = {{{1, 0}, {1, 0, 0}}, {{0, 1}, {0, 0, 1}}, {{-1, 1}, {-d, 0, d}}, {{1, -1}, {d, 0, -d}}};
    const Kind kinds[] = {Kind::Mouse, Kind::Touch, Kind::Wasd, Kind::Arrows, Kind::Stick};
    const int frames = 60;

    for (const Case& c : cases) {
        std::vector<Vector3> moved;
        for (Kind k : kinds) {
            SCOPED_TRACE(std::string(Name(k)) + " toward " + std::to_string(c.stick.x) + "," + std::to_string(c.stick.y));
            Hold(k, c.stick);
            // Leaves the start of the run out of the measurement.
            world.Step(3);
            // No rival is in the scene, so nothing may raise the speed; the distance below relies
            // on that.
            ASSERT_FLOAT_EQ(joystick->Speed, Hero::MinSpeed);
            const Vector3 from = Position();
            double seconds = 0;
            for (int i = 0; i < frames; ++i) {
                world.Step();
                // Sums the real frame times, so the expected distance does not assume a frame
                // rate: one second in all would give 9 units.
                seconds += world.time().deltaTime();
            }
            const Vector3 step = Position() - from;
            // Speed + 1 (9 at the base speed) whatever the kind, diagonals no faster.
            EXPECT_NEAR(std::hypot(step.x, step.z), (Hero::MinSpeed + 1) * seconds, 1e-2);
            // Dividing by the length leaves the bare direction, which is checked apart from the
            // speed.
            EXPECT_NEAR(step.x / std::hypot(step.x, step.z), c.world.x, 1e-3);
            EXPECT_NEAR(step.z / std::hypot(step.x, step.z), c.world.z, 1e-3);
            EXPECT_NEAR(step.y, 0, 1e-3);
            moved.push_back(step);

            // Letting go stops the hero at once, crouches it and lets it throw.
            EXPECT_FALSE(hero->isAttack);
            Let(k);
            const Vector3 at = Position();
            // A single frame must be enough for the stop, the crouch and the throw permission; the
            // five frames further down show that no sliding follows.
            world.Step();
            EXPECT_NEAR(math::Distance(Position(), at), 0, 1e-4);
            EXPECT_TRUE(joystick->isStop);
            EXPECT_TRUE(hero->animator->GetBool("Crouch"));
            EXPECT_TRUE(hero->isAttack);
            world.Step(5);
            EXPECT_NEAR(math::Distance(Position(), at), 0, 1e-4);
        }
        // Starts at 1 because entry 0 is the mouse run the others are compared with.
        for (size_t i = 1; i < moved.size(); ++i)
            EXPECT_NEAR(math::Distance(moved[i], moved[0]), 0, 1e-3) << Name(kinds[i]) << " differs from the mouse";
    }
}

// The same input is held before the start, during the battle and after the end; only the middle
// one may move the hero or raise Blend.
TEST_F(JoystickSteering, NothingMovesBeforeTheStartOrAfterTheEnd) {
    MakeHero({0, 0, 0});
    world.Step();
    Hold(Kind::Mouse, {1, 0});
    world.Step(60);
    EXPECT_NEAR(math::Distance(Position(), Vector3(0, 0, 0)), 0, 1e-4) << "before the start";
    EXPECT_FLOAT_EQ(hero->animator->GetFloat("Blend"), 0);
    // Releases the finger and lets a frame see it, so the battle does not begin with a drag left
    // over.
    Let(Kind::Mouse);
    world.Step();

    BeginBattle();
    Hold(Kind::Stick, {1, 0});
    world.Step(30);
    EXPECT_GT(Position().x, 1);
    EXPECT_GT(hero->animator->GetFloat("Blend"), 0);

    gm->GameEnd = true;
    const Vector3 at = Position();
    world.Step(30);
    EXPECT_NEAR(math::Distance(Position(), at), 0, 1e-4) << "after the end";
    EXPECT_FLOAT_EQ(hero->animator->GetFloat("Blend"), 0);
    Let(Kind::Stick);
    world.Step();

    // After the end a finger still takes back the throw permission, and changes nothing else.
    hero->isAttack = true;
    // Both flags are set to true by hand, so a press that clears isAttack and leaves Crouch can be
    // told from one that clears both.
    hero->animator->SetBool("Crouch", true);
    sc::FingerDown(0, PressAt);
    world.Step();
    EXPECT_FALSE(hero->isAttack);
    EXPECT_TRUE(hero->animator->GetBool("Crouch"));
    sc::FingerUp(0, PressAt);
    world.Step();
    EXPECT_FALSE(hero->isAttack);
}

TEST_F(JoystickSteering, ADisabledControllerIgnoresFingersAndStandsStill) {
    MakeHero();
    BeginBattle();
    Hold(Kind::Mouse, {0, 1});
    world.Step(10);
    joystick->SetEnabled(false);  // the hero waits for the revive decision
    // Read with no frame in between: switching the controller off has to clear its motion itself,
    // since no later update will.
    EXPECT_TRUE(joystick->isStop);
    EXPECT_EQ(joystick->movePosition, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(joystick->targetBlend, 0);
    const Vector3 at = Position();
    // The finger goes up while nobody listens, so neither the throw nor the crouch that a release
    // normally brings may appear.
    sc::FingerUp(0, PressAt);
    world.Step(10);
    EXPECT_FALSE(hero->isAttack) << "a finger-up while disabled lets no throw happen";
    EXPECT_FALSE(hero->animator->GetBool("Crouch"));
    EXPECT_NEAR(math::Distance(Position(), at), 0, 1e-4);
}

TEST_F(JoystickSteering, GravityBringsTheHeroDownOntoTheGround) {
    MakeHero({0, 3, 0});
    BeginBattle();
    // At the rate the last test expects, 0.6 in a quarter second, a drop of 3 takes about 0.56
    // seconds, so two seconds include a long rest on the ground.
    world.StepSeconds(2);
    EXPECT_NEAR(Position().y, 0, 0.05f);
    EXPECT_TRUE(joystick->isGrounded);
}

// Standing long on the ground builds up no fall: with the ground gone the hero drops as a
// body falling from rest does, not all at once.
TEST_F(JoystickSteering, ALongStandBuildsUpNoFall) {
    MakeHero();
    BeginBattle();
    // Were the fall speed to grow all this time, the hero would drop far past the -1.5 limit in
    // the quarter second measured below.
    world.StepSeconds(30);
    ASSERT_TRUE(joystick->isGrounded);
    // Only the collider is switched off, so the hero loses its footing without being moved or
    // pushed.
    GameObject::Find("Ground")->GetComponent<platform::BoxCollider>()->SetEnabled(false);
    world.StepSeconds(0.25f);
    EXPECT_LT(Position().y, -0.1f) << "the hero falls";
    EXPECT_GT(Position().y, -1.5f) << "but from rest (about 0.6 m in a quarter second)";
}

}  // namespace
