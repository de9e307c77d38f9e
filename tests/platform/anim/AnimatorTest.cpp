/*
 * Tests the animation state machine and the figure rig that it poses. Most of the state machine
 * tests share AnimFixture, which parses a small controller and collects hooks, state changes and
 * events in order; the asset tests load the game's own controllers from the source tree. Time
 * moves by world steps of 1/120 s, so a state's length turns directly into a number of frames, and
 * checks one frame before and on the boundary fix the exact moment of a change. The rig tests then
 * read the parts' transforms to see that states reach the figure.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/IAnimationEventReceiver.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/AssetCaches.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// Frames are 1/120 s; lengths below are picked to land on whole frames.
const char* kMachine = R"({
  "name": "Test",
  "parameters": [
    {"name": "Go", "type": "trigger"}, {"name": "Walk", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 1}, {"name": "Mode", "type": "int"}
  ],
  "layers": [
    {"name": "Base", "default": "Idle", "states": [
      {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0.0, "name": "IdleStart"}, {"time": 0.5, "name": "Half"}],
       "transitions": [
         {"to": "Jump", "conditions": [{"param": "Go"}]},
         {"to": "Walk", "duration": 0.25, "conditions": [{"param": "Walk", "op": "true"}]},
         {"to": "Moded", "conditions": [{"param": "Mode", "op": "equals", "value": 3}]}]},
      {"name": "Jump", "length": 0.5, "events": [{"time": 1.0, "name": "Land"}],
       "transitions": [{"to": "Idle", "exitTime": 1.0}]},
      {"name": "Walk", "length": 0.5, "loop": true, "speedParameter": "Speed",
       "events": [{"time": 0.25, "name": "Step"}],
       "transitions": [{"to": "Idle", "exitTime": 0.5, "conditions": [{"param": "Walk", "op": "false"}]}]},
      {"name": "Moded", "length": 1, "behaviours": ["RecordingHook"]}
    ]},
    {"name": "Over", "default": "None", "weight": 1, "states": [
      {"name": "None", "length": 1, "loop": true},
      {"name": "Flinch", "length": 0.25, "transitions": [{"to": "None", "exitTime": 1.0}]}
    ]}
  ]
})";

// Registered hooks are made by a factory that knows nothing of the fixture, so they find its log
// through this pointer. While it is null they stay silent.
std::vector<std::string>* gHookLog = nullptr;

// Writes the same text as the fixture's stateEntered and stateExited subscriptions, so a state
// that carries this hook shows up twice in the log.
struct RecordingHook : StateMachineBehaviour {
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
        if (gHookLog) gHookLog->push_back(Str("enter ", s.name, " ", layer));
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int layer) override {
        if (gHookLog) gHookLog->push_back(Str("exit ", s.name, " ", layer));
    }
};

// Sits on the animator's own object and hears its events as a receiver, without subscribing to
// anything.
struct Listener : Component, IAnimationEventReceiver {
    std::vector<std::string> heard;
    void OnAnimationEvent(const std::string& name) override { heard.push_back(name); }
};

struct AnimFixture : ::testing::Test {
    test::TestWorld world;
    Animator* anim = nullptr;
    Listener* events = nullptr;
    std::vector<std::string> hooks;

    void SetUp() override {
        gHookLog = &hooks;
        // The hook has to be known by name before a controller that asks for it is put to use.
        StateMachineBehaviour::Register("RecordingHook", [] { return std::make_unique<RecordingHook>(); });
        std::string error;
        auto c = AnimatorController::Parse(kMachine, "test", error);
        ASSERT_TRUE(c) << error;
        auto* g = world.Create("figure");
        anim = g->AddComponent<Animator>();
        events = g->AddComponent<Listener>();
        anim->SetController(c);
        anim->stateEntered.Subscribe(
            [this](int l, const std::string& s) { hooks.push_back(Str("enter ", s, " ", l)); });
        anim->stateExited.Subscribe(
            [this](int l, const std::string& s) { hooks.push_back(Str("exit ", s, " ", l)); });
    }
    // The log belongs to the fixture object, so the global pointer is dropped before that object
    // is destroyed.
    void TearDown() override { gHookLog = nullptr; }
    std::string State(int layer = 0) { return anim->GetCurrentAnimatorStateInfo(layer).name; }
    int Count(const std::string& name) {
        return static_cast<int>(std::count(events->heard.begin(), events->heard.end(), name));
    }
};

TEST_F(AnimFixture, TriggerFiresOnceAndIsSpent) {
    world.Step();
    EXPECT_EQ(State(), "Idle");
    anim->SetTrigger("Go");
    // Setting a trigger does nothing by itself; it stays set until a frame lets a transition use
    // it up.
    EXPECT_TRUE(anim->GetTrigger("Go"));
    world.Step();
    EXPECT_EQ(State(), "Jump");
    EXPECT_FALSE(anim->GetTrigger("Go"));
    // Jump lasts 0.5 s and leaves by exit time, with its end event first.
    world.Step(59);
    EXPECT_EQ(State(), "Jump");
    EXPECT_EQ(Count("Land"), 0);
    // Jump's 0.5 s are 60 frames. On the 60th the event at time 1.0 is delivered and the state
    // left in the same step, so both checks below hold at once.
    world.Step();
    EXPECT_EQ(Count("Land"), 1);
    EXPECT_EQ(State(), "Idle");
    // A reset trigger never fires.
    anim->SetTrigger("Go");
    // Taken back before a frame could see it, the trigger leaves no trace.
    anim->ResetTrigger("Go");
    world.Step(3);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimFixture, BoolCrossFadesOverItsDurationAndIntegerEquals) {
    anim->SetBool("Walk", true);
    // This step starts the fade. Its 0.25 s are 30 frames, counted from here as 15, 14 and 1, and
    // the last one completes it.
    world.Step();
    EXPECT_TRUE(anim->IsInTransition());
    EXPECT_EQ(anim->GetNextAnimatorStateInfo().name, "Walk");
    world.Step(15);  // half of the 0.25 s fade
    EXPECT_NEAR(anim->TransitionProgress(), 0.5f, 1e-3f);
    world.Step(14);
    EXPECT_TRUE(anim->IsInTransition());
    world.Step();
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(State(), "Walk");

    // Walk leaves only at its exit point (0.5 of a loop) once the bool is false.
    anim->SetBool("Walk", false);
    float nt = anim->GetCurrentAnimatorStateInfo().normalizedTime;
    int frames = 0;
    // The wait is at most one loop of 60 frames; the limit of 200 makes a state that is not left
    // fail the check instead of hanging the test.
    while (State() == "Walk" && frames < 200) {
        world.Step();
        ++frames;
    }
    EXPECT_EQ(State(), "Idle");
    // Counts the loops up to the next point at half a loop, then turns them into frames, 60 to a
    // loop. From 0.8 that is ceil(0.3) + 0.5 - 0.8 = 0.7 loops, or 42 frames. The tolerance allows
    // for a start right at the exit point.
    float expectedFrames = (std::ceil(nt - 0.5f) + 0.5f - nt) * 60;
    EXPECT_NEAR(frames, expectedFrames, 1.01f);

    // A value other than the 3 named in the condition must not let the transition through.
    anim->SetInteger("Mode", 2);
    world.Step(2);
    EXPECT_EQ(State(), "Idle");
    anim->SetInteger("Mode", 3);
    world.Step();
    EXPECT_EQ(State(), "Moded");
}

TEST_F(AnimFixture, EventsFireOncePerLoopAtTheirTime) {
    world.Step();
    EXPECT_EQ(Count("IdleStart"), 1);  // time 0 fires on entry
    // Still short of the 60 frames that make up half of Idle's one-second loop.
    world.Step(58);
    EXPECT_EQ(Count("Half"), 0);
    world.Step(2);
    EXPECT_EQ(Count("Half"), 1);
    // From about 0.5, two more seconds pass the middles at 1.5 and 2.5 and the loop starts at 1
    // and 2, so both counts reach 3.
    world.StepSeconds(2.0);
    EXPECT_EQ(Count("Half"), 3);
    EXPECT_EQ(Count("IdleStart"), 3);
    // One long step over two loops still fires each loop's event.
    anim->Advance(2.0f);
    EXPECT_EQ(Count("Half"), 5);
    // The animator's own event carries the same names.
    int seen = 0;
    // The comparison yields 0 or 1, so the sum counts the matching events alone.
    anim->animationEvent.Subscribe([&](const std::string& n) { seen += n == "Half"; });
    world.StepSeconds(1.0);
    EXPECT_EQ(seen, 1);
}

TEST_F(AnimFixture, SpeedZeroFreezesTimeEventsAndExitTransitions) {
    anim->SetTrigger("Go");
    world.Step();
    world.Step(30);  // half of Jump
    ASSERT_EQ(State(), "Jump");
    anim->speed = 0;
    float nt = anim->GetCurrentAnimatorStateInfo().normalizedTime;
    // Jump had 0.25 s left, so at normal speed it would have ended many times over in this time.
    world.StepSeconds(3);
    EXPECT_EQ(State(), "Jump");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, nt);
    EXPECT_EQ(Count("Land"), 0);
    anim->speed = 2;  // twice as fast: the remaining 0.25 s takes 15 frames
    // 0.25 s at double speed is 0.125 s, or 15 frames: after 14 the state must still hold.
    world.Step(14);
    EXPECT_EQ(State(), "Jump");
    world.Step();
    EXPECT_EQ(State(), "Idle");

    // A disabled animator stands still too.
    anim->speed = 1;
    anim->SetEnabled(false);
    float idle = anim->GetCurrentAnimatorStateInfo().normalizedTime;
    world.Step(30);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, idle);
    // A state's speed parameter scales it like the animator's speed.
    anim->SetEnabled(true);
    anim->Play("Walk");
    // Without the bool, Walk would meet the condition of its own transition back to Idle, whose
    // exit point is at 0.5, exactly where this measurement ends.
    anim->SetBool("Walk", true);
    anim->SetFloat("Speed", 0.5f);
    world.Step(60);  // 0.5 s at half speed through a 0.5 s loop
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-3f);
}

TEST_F(AnimFixture, CrossFadeOnALayerAndHooksInOrder) {
    world.Step();
    hooks.clear();
    // A duration of 0 switches within the call, so the new state can be read without a step.
    anim->CrossFade("Flinch", 0, 1);
    EXPECT_EQ(State(1), "Flinch");
    EXPECT_EQ(State(0), "Idle");
    // Flinch lasts 0.25 s, or 30 frames, and then goes back to None by its exit time.
    world.Step(30);
    EXPECT_EQ(State(1), "None");
    // The new state is entered before the old one is reported as left, both for the cross-fade by
    // call and for the transition by exit time.
    std::vector<std::string> expected = {"enter Flinch 1", "exit None 1", "enter None 1", "exit Flinch 1"};
    EXPECT_EQ(hooks, expected);

    // A timed cross-fade; layer -1 finds the layer holding the state.
    anim->CrossFade("Walk", 0.5f, -1, 0.5f);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_FLOAT_EQ(anim->GetNextAnimatorStateInfo().normalizedTime, 0.5f);
    world.Step(30);
    EXPECT_NEAR(anim->TransitionProgress(0), 0.5f, 1e-3f);
    world.Step(30);
    EXPECT_EQ(State(0), "Walk");

    // Hooks named by the controller come from the registry.
    hooks.clear();
    anim->Play("Moded");
    EXPECT_EQ(hooks.front(), "enter Moded 0");  // the registered hook
    // One entry comes from the registered hook and one from the fixture's subscription; the hook's
    // is written first.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "enter Moded 0"), 2);

    test::LogCapture logs;
    // An unknown state is logged and leaves the current one running.
    anim->CrossFade("Nowhere", 0.1f);
    EXPECT_EQ(State(0), "Moded");
    EXPECT_TRUE(logs.Contains("Nowhere"));
}

TEST_F(AnimFixture, AHookMayRedirectTheStateItEnters) {
    // As rivals pick a random throw: entering a state cross-fades on at once.
    struct Redirect : StateMachineBehaviour {
        // Calls back into the animator while it is still entering a state, so a state change must
        // tolerate another one starting inside it.
        void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { a.CrossFade("Jump", 0); }
    };
    anim->AddStateBehaviour("Moded", std::make_shared<Redirect>());
    anim->SetInteger("Mode", 3);
    // One frame is enough for both changes: into Moded by the integer, and on to Jump by the hook.
    world.Step();
    EXPECT_EQ(State(), "Jump");
}

TEST_F(AnimFixture, ReceiversOnTheObjectHearEventsWhileEnabled) {
    world.Step(61);
    EXPECT_EQ(Count("Half"), 1);
    events->SetEnabled(false);
    // A full second takes Idle past its middle once more, but the disabled receiver does not hear
    // it.
    world.Step(120);
    EXPECT_EQ(Count("Half"), 1);
}

TEST_F(AnimFixture, UnknownParametersAreLoggedOnce) {
    test::LogCapture logs;
    anim->SetBool("Missing", true);
    // The repeat is the point: the same unknown name must give one line, not one per call.
    anim->SetBool("Missing", true);
    anim->SetFloat("Walk", 1);  // a bool, not a float
    int lines = 0;
    for (auto& l : logs.lines()) lines += l.find("'Missing'") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(logs.Contains("'Walk'"));
    // The call with the wrong type has not changed the bool.
    EXPECT_FALSE(anim->GetBool("Walk"));
}

TEST(AnimatorAssets, GameControllersLoadWithTheNamesTheGameUses) {
    auto dir = std::filesystem::path(BS_SOURCE_DIR) / "assets/animators";
    // Loads each file in the folder, so a newly added controller is covered without touching this
    // test.
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string error;
        EXPECT_TRUE(AnimatorController::Load(entry.path(), error)) << error;
    }
    test::TestWorld world;
    auto fighter = AnimatorController::FromAssets(dir, "Fighter");
    ASSERT_TRUE(fighter);
    for (auto p : {"Blend", "Crouch", "Run", "GetUp"}) EXPECT_GE(fighter->FindParameter(p), 0) << p;
    for (auto s : {"Idle", "Run", "Crouch", "Throw", "Die", "GetUp", "Dance", "Victory", "Attack", "2", "13"})
        EXPECT_GE(fighter->layers[0].FindState(s), 0) << s;
    // Stops the test before layers[1] is read if the second layer is not there.
    ASSERT_EQ(fighter->layers.size(), 2u);
    for (auto s : {"Hit1", "Hit2"}) EXPECT_GE(fighter->layers[1].FindState(s), 0) << s;

    // Running and crouching follow the joystick's parameters.
    auto* g = world.Create("hero");
    auto* a = g->AddComponent<Animator>();
    a->SetController(fighter);
    a->SetFloat("Blend", 6);
    // States are compared after half a second, by which time the change the parameter caused is
    // over.
    world.StepSeconds(0.5);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Run");
    a->SetFloat("Blend", 0);
    a->SetBool("Crouch", true);
    world.StepSeconds(0.5);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Crouch");
    a->CrossFade("Throw", 0);
    // Throw gives way by itself within 0.7 s, and with the bool still set the figure is back in
    // Crouch.
    world.StepSeconds(0.7);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Crouch");
    a->CrossFade("Die", 0);
    // The trigger is set in the same frame as the fall, so it has to wait until the state machine
    // can use it.
    a->SetTrigger("GetUp");
    world.StepSeconds(1.5);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Crouch");
}

TEST(AnimatorAssets, SceneTransitionCoversPausesAndOpens) {
    test::TestWorld world;
    auto c = AnimatorController::FromAssets(std::filesystem::path(BS_SOURCE_DIR) / "assets/animators",
                                            "Transition");
    ASSERT_TRUE(c);
    auto* a = world.Create("transition")->AddComponent<Animator>();
    a->SetController(c);
    int covered = 0;
    float prevSpeed = 0;
    a->animationEvent.Subscribe([&](const std::string& n) {
        if (n != "AnimEvent") return;
        ++covered;
        // The speed is kept before it is set to 0, and putting it back later is what lets the
        // animation go on.
        prevSpeed = a->speed;
        a->speed = 0;  // hold the cover while the scene loads
    });
    world.Step();
    a->SetTrigger("Translate");
    // Two seconds pass with the speed at 0, so the state stays in Close and the event is not
    // repeated.
    world.StepSeconds(2);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Close");
    a->speed = prevSpeed;
    world.StepSeconds(0.2);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Open");
    world.StepSeconds(0.6);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Idle");
    // A new scene jumps straight to opening.
    a->CrossFade("Open", 0);
    // The jump is complete within the call, without a trigger or a step.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Open");
}

TEST(AnimatorAssets, BrokenControllersSayWhatIsWrong) {
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {"{\"layers\": [", "not valid JSON"},
        {"[]", "JSON object"},
        {R"({"layers": []})", "non-empty"},
        {R"({"parameters": [{"name": "x", "type": "vector"}], "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "unknown type 'vector'"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "length": 0}]}]})",
         "'length' must be above 0"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "transitions": [{"to": "Z", "exitTime": 1}]}]}]})",
         "unknown state 'Z'"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "q"}]}]}]}]})",
         "unknown parameter 'q'"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A"}, {"name": "C", "transitions": [{"to": "A"}]}]}]})",
         "conditions or an exit time"},
        {R"({"parameters": [{"name": "t", "type": "trigger"}], "layers": [{"name": "B", "states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [{"param": "t", "op": "greater"}]}]}]}]})",
         "does not suit"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "events": [{"name": "e", "time": 2}]}]}]})",
         "0..1"},
        {R"({"layers": [{"name": "B", "default": "Q", "states": [{"name": "A"}]}]})", "default state 'Q'"},
        {R"({"layers": [{"name": "B", "states": [{"name": "A", "loop": "yes"}]}]})",
         "'loop' must be true or false"},
    };
    // Parsing must fail without a result and explain itself through the error text, which names
    // both the fault and the file name passed in.
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse(c.json, "broken.json", error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    }
    test::TempDir dir;
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before it is loaded below.
    std::ofstream(dir.path() / "Bad.json") << "{ nope";
    test::LogCapture logs;
    // FromAssets has no error argument; its failures come back as null and are explained in the
    // log, for a broken file as well as for an absent one.
    EXPECT_FALSE(AnimatorController::FromAssets(dir.path(), "Bad"));
    EXPECT_FALSE(AnimatorController::FromAssets(dir.path(), "Absent"));
    EXPECT_TRUE(logs.Contains("Bad.json"));
    EXPECT_TRUE(logs.Contains("Absent.json: cannot open"));
}

TEST(PoseRigTest, StatesDriveTheFiguresParts) {
    test::TestWorld world;
    auto c =
        AnimatorController::FromAssets(std::filesystem::path(BS_SOURCE_DIR) / "assets/animators", "Fighter");
    ASSERT_TRUE(c);
    auto* root = world.Create("fighter");
    auto* body = world.Create("Body", &root->transform());
    body->transform().SetLocalPosition({0, 1, 0});
    // The rig looks its parts up by these names; the head, arms and stack hang under the body, the
    // legs under the root.
    for (auto n : {"Head", "ArmL", "ArmR", "StackRig"}) world.Create(n, &body->transform());
    for (auto n : {"LegL", "LegR"}) world.Create(n, &root->transform());
    auto* a = root->AddComponent<Animator>();
    a->SetController(c);
    auto* rig = root->AddComponent<PoseRig>();
    ASSERT_TRUE(rig->part(Pose::LegR));
    // Turns the up vector by the part's rotation and measures how far it has tipped about the
    // right axis, which gives a leg's swing in degrees with a sign for its direction.
    auto legAngle = [&](Pose::Part p) {
        return math::SignedAngle(math::Up, rig->part(p)->localRotation() * math::Up, math::Right);
    };

    a->Play("Run");
    a->SetBool("Run", true);
    world.StepSeconds(0.15);  // a quarter stride: legs apart, opposite ways
    float l = legAngle(Pose::LegL), r = legAngle(Pose::LegR);
    EXPECT_GT(std::fabs(l), 20.0f);
    EXPECT_NEAR(l, -r, 0.5f);
    EXPECT_GT(body->transform().localPosition().y, 1.0f);  // bob up from the rest height

    // The hit layer sits on top of the base layer; its empty state leaves the base alone.
    Pose before = rig->Current();
    a->CrossFade("Hit1", 0, 1);
    world.StepSeconds(0.2);
    Pose hit = rig->Current();
    EXPECT_NE(hit.euler[Pose::Head].x, before.euler[Pose::Head].x);
    world.StepSeconds(0.5);
    // By now 0.7 s have passed since the hit began, and the upper layer has returned to its empty
    // state.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "Empty");

    // Amount 0 is the rest pose.
    rig->amount = 0;
    // The new amount reaches the transforms with the next frame, not on assignment.
    world.Step();
    EXPECT_FLOAT_EQ(body->transform().localPosition().y, 1.0f);
    EXPECT_NEAR(legAngle(Pose::LegL), 0.0f, 1e-3f);
}

TEST(PoseRigTest, LosingTheAnimatorOrAPartLeavesTheRestPosing) {
    test::TestWorld world;
    auto c =
        AnimatorController::FromAssets(std::filesystem::path(BS_SOURCE_DIR) / "assets/animators", "Fighter");
    ASSERT_TRUE(c);
    auto* root = world.Create("fighter");
    // Built with a body, one arm and one leg only, so the rig also has to cope with parts that
    // were not there to begin with.
    auto* body = world.Create("Body", &root->transform());
    auto* arm = world.Create("ArmL", &body->transform());
    auto* leg = world.Create("LegL", &root->transform());
    auto* a = root->AddComponent<Animator>();
    a->SetController(c);
    auto* rig = root->AddComponent<PoseRig>();
    a->Play("Run");
    a->SetBool("Run", true);
    world.StepSeconds(0.1);
    ASSERT_EQ(rig->part(Pose::ArmL), &arm->transform());

    // A figure rebuilt piecemeal: an arm goes first, then the animator itself.
    Destroy(arm);
    // Gives the destruction time to take effect before the rig is asked for the part.
    world.Step(2);
    EXPECT_EQ(rig->part(Pose::ArmL), nullptr);
    Quaternion legBefore = leg->transform().localRotation();
    world.StepSeconds(0.1);
    EXPECT_NE(leg->transform().localRotation(), legBefore);  // the other parts still move
    // Destroys the component alone; the figure and its rig live on without a source of poses.
    Destroy(a);
    world.Step(2);
    Pose rest = rig->Current();
    EXPECT_EQ(rest.euler[Pose::LegL], Vector3(0));
    // A few more frames make sure the rig keeps updating without its animator.
    world.Step(3);
}

// Each part shows exactly rest * Euler(pose) (turns about one, two or three axes, tilted rests).
TEST(PoseRigTest, PartsShowTheRestTurnedByThePose) {
    test::TestWorld world;
    auto c =
        AnimatorController::FromAssets(std::filesystem::path(BS_SOURCE_DIR) / "assets/animators", "Fighter");
    ASSERT_TRUE(c);
    auto* root = world.Create("fighter");
    auto* body = world.Create("Body", &root->transform());
    for (auto n : {"Head", "ArmL", "ArmR", "StackRig"}) world.Create(n, &body->transform());
    for (auto n : {"LegL", "LegR"}) world.Create(n, &root->transform());
    int k = 0;
    for (Transform* t : {&body->transform(), &root->transform()})
        for (Transform* part : t->children()) {
            ++k;
            // Gives the seven parts different tilts about three axes, for example 14, -22 and 6
            // degrees for the second, so a wrong order of multiplication or a mixed-up part would
            // show.
            part->SetLocalRotation(math::Euler(7.0f * k, -11.0f * k, 3.0f * k));
        }
    auto* a = root->AddComponent<Animator>();
    a->SetController(c);
    // Added after the tilts, because the rig takes the rotations it finds as its rest.
    auto* rig = root->AddComponent<PoseRig>();
    std::array<Quaternion, Pose::kCount> rest;
    // Read before a frame has run, while the parts still hold their untouched rest rotations.
    for (int i = 0; i < Pose::kCount; ++i) rest[i] = rig->part(static_cast<Pose::Part>(i))->localRotation();
    rig->amount = 0.8f;
    for (const char* state : {"Idle", "Run", "Crouch"}) {
        a->Play(state);
        for (int step = 0; step < 12; ++step) {
            world.Step();
            const Pose p = rig->Current();
            for (int i = 0; i < Pose::kCount; ++i) {
                // The pose's angles are scaled by the amount before they become a rotation: 20
                // degrees at 0.8 turn the part by 16. The rest comes first in the product, so the
                // turn happens in the part's own tilted axes.
                const Quaternion want = glm::normalize(rest[i] * math::Euler(p.euler[i] * rig->amount));
                const Quaternion got = rig->part(static_cast<Pose::Part>(i))->localRotation();
                // A quaternion and its negative describe the same rotation, hence the absolute
                // value; 1 means that the two agree.
                EXPECT_GT(std::fabs(glm::dot(want, got)), 1.0f - 1e-6f) << state << " part " << i;
            }
        }
    }
}

TEST(PoseRigTest, EveryGamePoseMovesSomething) {
    for (auto name : {"idle", "run", "crouch", "throw", "hit", "fall", "getup", "dance", "victory"}) {
        // Away from rest at some point of the state.
        float spread = 0;
        // Evaluate needs neither a world nor an animator: it works a pose out from its name and
        // the numbers given.
        Pose a = PoseRig::Evaluate(name, 0.3f, 0.7f);
        for (int i = 0; i < Pose::kCount; ++i)
            spread += math::Magnitude(a.euler[i]) + 100 * math::Magnitude(a.position[i]);
        // Degrees and distances are added up with positions weighted by 100, so a shift of 0.05
        // counts as much as a turn of 5 degrees.
        EXPECT_GT(spread, 5.0f) << name;
    }
    Pose none = PoseRig::Evaluate("", 0.5f, 1);
    for (int i = 0; i < Pose::kCount; ++i) EXPECT_EQ(none.euler[i], Vector3(0));
}

TEST(AnimatorAssets, UnusedCachedControllersAreReleasedOnRequest) {
    auto dir = std::filesystem::path(BS_SOURCE_DIR) / "assets/animators";
    // Clears out what earlier tests left unused in the cache, so the count checked below covers
    // this test's controllers alone.
    AssetCaches::UnloadUnusedAssets();
    auto held = AnimatorController::FromAssets(dir, "Transition");
    // The returned shared pointer ends with this statement, which leaves the cache as the sole
    // holder. The raw pointer is good for the null check that follows and must not be used after
    // the unload.
    const AnimatorController* dropped = AnimatorController::FromAssets(dir, "Archer").get();
    ASSERT_TRUE(held && dropped);
    // Only the controller nobody holds goes.
    EXPECT_EQ(AssetCaches::UnloadUnusedAssets(), 1u);
    // Getting the same object back shows that a controller still held elsewhere stayed in the
    // cache.
    EXPECT_EQ(AnimatorController::FromAssets(dir, "Transition"), held);  // still the cached one
    EXPECT_TRUE(AnimatorController::FromAssets(dir, "Archer"));          // loads again when asked
}

}  // namespace
}  // namespace platform
