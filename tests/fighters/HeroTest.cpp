/*
 * Plays short battles around one hero, frame by frame, and checks the speed, contact, damage,
 * look, death and camera rules that come out. Most tests share one path: MakeHero and the other
 * actors build the scene, BeginBattle starts it, and world.Step or StepSeconds lets the components
 * act before their fields are read. Contacts skip physics: a test builds a collider and hands it
 * to OnTriggerEnter itself. Components that read their links on waking are built on an inactive
 * object and switched on last. The pointer test at the end needs no scene, since it calls a static
 * function.
 */
#include <memory>
#include <string>

#include "HeroScene.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/CameraManager.h"
#include "fighters/CameraShake.h"
#include "fighters/Projectile.h"
#include "fighters/QuestPointer.h"
#include "fighters/Shake.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

// Adds builders for the two colliders the contact tests pass to OnTriggerEnter, so that no actor
// has to be moved into another.
class HeroRules : public HeroScene {
protected:
    // A trigger on the fighter's own object, as its contact collider is.
    Collider* Body(Actor& a) {
        // Reuses a capsule the actor already has, so repeated calls for one actor give the same
        // collider. A capsule found this way keeps its trigger setting.
        auto* c = a.gameObject().GetComponent<CapsuleCollider>();
        if (!c) {
            c = a.gameObject().AddComponent<CapsuleCollider>();
            c->SetTrigger(true);
        }
        return c;
    }
    // The tag and the projectile's actorBelong are both filled in before the collider is returned,
    // so a handler that receives it can tell an arrow and whose it is.
    Collider* Arrow(Actor* owner) {
        GameObject* g = world.Create("Arrow");
        g->SetTag(BattleLayers::ArrowTag);
        auto* box = g->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        g->AddComponent<Projectile>()->actorBelong = owner;
        return box;
    }
};

TEST_F(HeroRules, ARivalAheadSpeedsTheHeroUpAndOneBehindLetsItFallBack) {
    MakeHero({0, 0, 0});
    Enemy* rival = MakeRival("Rival", {0, 0, 9});
    BeginBattle();
    // Starting from the floor makes the sums below exact.
    joystick->Speed = Hero::MinSpeed;
    world.Step();
    ASSERT_EQ(hero->ChasingEnemies.size(), 1u);
    // Straight ahead: (30 - 0) x 0.0007 = 0.021 a frame, whatever the frame time.
    EXPECT_NEAR(joystick->Speed, 8.021f, 1e-4);
    // With the frame above this makes ten: 8 + 10 x 0.021 = 8.21.
    world.Step(9);
    EXPECT_NEAR(joystick->Speed, 8.21f, 1e-3);
    // 200 x 0.021 = 4.2 is more than the 3.79 left to the top, so the speed has to be held at 12.
    world.Step(200);
    EXPECT_FLOAT_EQ(joystick->Speed, Hero::MaxSpeed);

    rival->transform().SetPosition({0, 0, -9});
    world.Step();
    EXPECT_NEAR(joystick->Speed, 12 - 0.015f, 1e-4);
    // From 11.985 down to 8 takes 3.985 / 0.015, about 266 frames, so 300 reach the floor and then
    // press against it.
    world.Step(300);
    EXPECT_FLOAT_EQ(joystick->Speed, Hero::MinSpeed);

    // A rival that fell no longer chases the hero, even before the level forgets it.
    rival->transform().SetPosition({0, 0, 9});
    // Lifts the speed off the floor first, so that the fall after the rival's death has room to
    // show.
    world.Step();
    EXPECT_GT(joystick->Speed, Hero::MinSpeed);
    rival->isAlive = false;
    world.Step();
    EXPECT_TRUE(hero->ChasingEnemies.empty());
    const float speed = joystick->Speed;
    world.Step();
    // The max covers a fall that would cross the floor: from 8.006, for instance, 0.015 less is
    // 7.991, and 8 is expected.
    EXPECT_NEAR(joystick->Speed, std::max(Hero::MinSpeed, speed - 0.015f), 1e-4);
}

// A handler empties the stack of the other party, not its own, so a full bump takes two calls, one
// on each side. The order of the calls lets each effect be seen alone.
TEST_F(HeroRules, BumpingARivalEmptiesBothStacksUnlessShielded) {
    MakeHero({0, 0, 0});
    Enemy* rival = MakeRival("Rival", {0, 0, 1});
    BeginBattle();
    Carry(*hero, 6);
    Carry(*rival, 4);
    world.Step();

    hero->OnTriggerEnter(*Body(*rival));  // the hero's handler empties the rival
    EXPECT_TRUE(rival->BackStack.empty());
    EXPECT_EQ(hero->BackStack.size(), 6u);
    rival->OnTriggerEnter(*Body(*hero));  // and the rival's own handler empties the hero
    EXPECT_TRUE(hero->BackStack.empty());

    Carry(*hero, 3);
    // The same call emptied the hero a moment ago; with this flag set all three pieces stay.
    hero->isShieldpBuffed = true;
    rival->OnTriggerEnter(*Body(*hero));
    EXPECT_EQ(hero->BackStack.size(), 3u);
}

// The owner stored in the arrow decides: the hero's own arrow costs nothing, a rival's costs more
// than 0 and at most 4. Handlers are called directly, so the 20 units between the two play no
// part.
TEST_F(HeroRules, OnlyArrowsOfTheOtherSideHurtTheHero) {
    MakeHero();
    Enemy* rival = MakeRival("Rival", {20, 0, 0});
    BeginBattle();
    const float full = hero->CurrentHealth;
    hero->OnTriggerEnter(*Arrow(hero));
    EXPECT_FLOAT_EQ(hero->CurrentHealth, full);
    hero->OnTriggerEnter(*Arrow(rival));
    EXPECT_LT(hero->CurrentHealth, full);
    EXPECT_GE(hero->CurrentHealth, full - 4);
}

// The look is applied as soon as the hero is switched on, the health only by the next frame, so
// the checks come in two groups. Preferences, loader and user record must all be in place before
// that switch.
TEST_F(HeroRules, LooksComeFromTheShopAndHealthFromTheSavedRecord) {
    PlayerPrefs::SetInt(PrefKeys::ShopCategoryData00, 2);
    PlayerPrefs::SetInt(PrefKeys::ShopCategoryData01, 5);
    std::string asked;
    // The lambda holds a reference to a local and is stored in a static member, which is why the
    // test clears it at the end; left in place it would outlive the string.
    GameManager::MaterialResources = [&asked](const std::string& name) {
        asked = name;
        return std::make_shared<Material>(name);
    };
    UserDataManager users(world.dataDir());
    users.UserData.Progress.SetMaxHealth(120);
    users.UserData.Progress.SetCurrnetHealth(70);
    world.Create("UserData")->AddComponent<UserDataManagerSingleton>()->userDataManager = &users;
    gm->isTestMode = false;

    // The body with a hat rig of three hats under a default hat.
    GameObject* g = world.Create("Hero");
    // Kept inactive while its fields are filled, because the hero reads renderer, Hatrig and the
    // bar when it wakes.
    g->SetActive(false);
    auto* renderer = g->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials({std::make_shared<Material>("Body")});
    GameObject* cap = world.Create("DefaultHat", &g->transform());
    cap->AddComponent<MeshRenderer>();
    GameObject* rig = world.Create("HatRig", &cap->transform());
    for (int i = 1; i <= 3; ++i) world.Create("Hat" + std::to_string(i), &rig->transform());
    auto* h = g->AddComponent<Hero>();
    h->renderer = renderer;
    h->Hatrig = rig;
    h->healthBarBehaviour = MakeBar(*g, "HealthBar");
    g->SetActive(true);

    EXPECT_EQ(asked, "Mats/skin_5");
    // The skin is added behind the body material and does not replace it.
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials()[1]->name, "Mats/skin_5");
    // The saved hat number counts from 1 and the children from 0: 2 shows the child at index 1.
    // The default hat hides only its renderer, since switching off its object would hide the rig
    // below it too.
    EXPECT_FALSE(rig->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(rig->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_FALSE(cap->GetComponent<MeshRenderer>()->enabled());

    world.Step();
    EXPECT_EQ(h->_MaxHealth, 120);
    EXPECT_FLOAT_EQ(h->CurrentHealth, 70);
    EXPECT_EQ(h->healthBarBehaviour->HealthText->text, "70");
    GameManager::MaterialResources = nullptr;
}

// CheckRevive stops the hero and the joystick but raises no OnPlayerDie and leaves the game
// running. Die does the rest: it raises the event once, ends the game, drops the stack and hides
// the bar.
TEST_F(HeroRules, TheRevivePauseAndTheDefeat) {
    MakeHero();
    BeginBattle();
    int died = 0;
    hero->OnPlayerDie.Subscribe([&died] { ++died; });

    hero->CheckRevive();
    EXPECT_FALSE(hero->isAlive);
    EXPECT_FALSE(joystick->enabled());
    EXPECT_EQ(died, 0);
    EXPECT_FALSE(gm->GameEnd);

    // Undoes the pause by hand, so that what follows can only come from Die.
    hero->isAlive = true;
    joystick->SetEnabled(true);
    Carry(*hero, 3);
    hero->Die();
    EXPECT_FALSE(joystick->enabled());
    EXPECT_EQ(Hero::DefeatedPopupText, "<u>Hero</u>\nhave been defeated");
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(gm->GameEnd);
    EXPECT_TRUE(hero->BackStack.empty());
    EXPECT_FALSE(hero->healthBarBehaviour->gameObject().activeSelf());
}

// The distance follows the castleIndex of a castle the hero owns: 27 at index 0 and 55 at index 6.
// Neither is an entry of the list below, which runs from 10 to 16.
TEST_F(HeroRules, TheCameraWidensWithTheHeroesBestCastle) {
    MakeHero();
    SetVariant(AB::NewCamera);
    GameObject* vcObject = world.Create("GamePlayCamera");
    auto* vc = vcObject->AddComponent<VirtualCamera>();
    GameObject* cmObject = world.Create("CameraManager");
    cmObject->SetActive(false);
    auto* cm = cmObject->AddComponent<CameraManager>();
    cm->GamePlayCamera = vc;
    cm->cameraDistances = {10, 11, 12, 13, 14, 15, 16};
    cmObject->SetActive(true);
    Castle* castle = MakeCastle("Home", {0, 0, 8}, 0, hero);
    BeginBattle();
    EXPECT_EQ(vc->follow(), &hero->transform());

    cm->SetCameraDistance();
    EXPECT_FLOAT_EQ(vc->cameraDistance, 27);
    castle->castleIndex = 6;
    cm->SetCameraDistance();
    EXPECT_FLOAT_EQ(vc->cameraDistance, 55);
    // A castle growing raises the distance by itself.
    castle->StackCount = 125;
    // Nothing here calls SetCameraDistance, so the move from 55 to 41 shows that calculate itself
    // reaches the camera.
    castle->calculate(false);
    EXPECT_FLOAT_EQ(vc->cameraDistance, 41);

    // Without a framing body there is no distance to set.
    vc->body = CameraBody::Transposer;
    cm->SetCameraDistance(0);
    EXPECT_FLOAT_EQ(vc->cameraDistance, 41);
}

// Each effect is sampled near its middle and again after its end, with no call to stop it.
TEST_F(HeroRules, ShakesAndFlashesFadeOutOnTheirOwn) {
    GameObject* vcObject = world.Create("GamePlayCamera");
    auto* vc = vcObject->AddComponent<VirtualCamera>();
    auto* shake = vcObject->AddComponent<CameraShake>();
    GameObject* cmObject = world.Create("CameraManager");
    cmObject->SetActive(false);
    auto* cm = cmObject->AddComponent<CameraManager>();
    GameObject* canvas = world.Create("FlashCanvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    GameObject* flashObject = world.Create("Blood", &canvas->transform());
    flashObject->AddComponent<ui::RectTransform>();
    auto* flash = flashObject->AddComponent<ui::Image>();
    flash->color = {1, 0, 0, 0};
    cm->BloodScreenImage = flash;
    cmObject->SetActive(true);
    world.Step();

    shake->ShakeCamera(2.4f, 0.15f);
    EXPECT_FLOAT_EQ(vc->amplitudeGain, 2.4f);
    // Half of the 0.15 seconds: an even fade would stand near 1.2, and the wide band allows for
    // whole frames and other fade shapes.
    world.StepSeconds(0.075);
    EXPECT_GT(vc->amplitudeGain, 0.6f);
    EXPECT_LT(vc->amplitudeGain, 1.8f);
    world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(vc->amplitudeGain, 0);

    cm->ApplyDamageEffect();
    // Dividing by 1.1 turns effect seconds into stepped seconds: about 0.364 stepped are 0.4 for
    // the flash, where its alpha is near 0.5.
    world.StepSeconds(0.4 / 1.1);  // play runs at 1.1
    EXPECT_NEAR(flash->color.a, 0.5f, 0.03f);
    world.StepSeconds(0.8 / 1.1);
    EXPECT_NEAR(flash->color.a, 0, 1e-3);

    GameObject* blast = world.Create("Blast");
    cm->ApplyExplosionEffect(*blast);
    EXPECT_TRUE(cm->isStarted);
    // The explosion is sampled at 0.4 effect seconds, then at 1.6, when isStarted has dropped and
    // the blur is gone.
    world.StepSeconds(0.4 / 1.1);
    EXPECT_NEAR(cm->postEffect.blurIntensity, 0.6f, 0.03f);
    EXPECT_NEAR(cm->postEffect.vignetteColor.a, 35.0f / 255, 0.01f);
    world.StepSeconds(1.2 / 1.1);
    EXPECT_FALSE(cm->isStarted);
    EXPECT_NEAR(cm->blur, 0, 1e-4);

    // The generic shaker jitters around where it stood and comes back there.
    GameObject* thing = world.Create("Thing");
    thing->transform().SetPosition({1, 2, 3});
    auto* shaker = thing->AddComponent<Shake>();
    // The curve is 1 from end to end, so the jitter never fades and its offset can be checked
    // against a radius of 1.
    shaker->curve = AnimationCurve::Linear(0, 1, 1, 1);
    shaker->start = true;
    world.Step(3);
    EXPECT_GT(math::Distance(thing->transform().position(), Vector3(1, 2, 3)), 0);
    EXPECT_LE(math::Distance(thing->transform().position(), Vector3(1, 2, 3)), 1.0001f);
    world.StepSeconds(0.6);
    // Compared exactly: the shaker has to put the stored position back, not merely end near it.
    EXPECT_EQ(thing->transform().position(), Vector3(1, 2, 3));
}

// Place is worked out by hand for a 100 x 60 image on a 1000 x 2000 screen. The left and bottom
// margins are half the height (30), the right margin half the width (1000 - 50 = 950), and the top
// 2000 - 30 = 1970. For a target below, x goes to the edge opposite its half of the screen and y
// is kept.
TEST(QuestPointerPlace, KeepsThePointerOnScreenAndFlipsItForTargetsBelow) {
    const Vector2 screen{1000, 2000}, image{100, 60};
    struct Case {
        Vector2 point;
        bool below;
        Vector2 expected;
    };
    const Case cases[] = {
        {{500, 900}, false, {500, 900}},   // on screen: where the target is
        {{-300, -50}, false, {30, 30}},    // off the left: half the height from the edge
        {{5000, 9000}, false, {950, 1970}},
        {{200, 900}, true, {950, 900}},    // below the hero, left half: the right edge
        {{800, 900}, true, {30, 900}},     // and the other way round
    };
    for (const Case& c : cases) {
        const Vector2 got = QuestPointer::Place(c.point, c.below, image, screen);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.point.x << "," << c.point.y;
    }
}

}  // namespace
