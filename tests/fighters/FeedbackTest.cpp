/*
 * Checks what a player sees when health changes or a fighter falls: the bar's number, fill and
 * outline, pooled damage and heal texts, the revive offer, and ragdolls. The tests act on
 * components directly, advance a simulated world by frames or seconds, and read the resulting
 * state. The Revive fixture wires the offer and begins the battle in its constructor, so its tests
 * share one hero and one defeat counter. A rewarded video stays pending until a test answers it,
 * which lets the state in between be examined.
 */
#include "FighterScene.h"
#include "battle/GameTimer.h"
#include "content/models/FighterModel.h"
#include "fighters/Hero.h"
#include "fighters/RaggdollActivator.h"
#include "fighters/ReviveControlle.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

class Feedback : public FighterScene {};

TEST(HealthBarNumbers, WholeNumbersWithoutDecimals) {
    EXPECT_EQ(HealthBarBehaviour::NumberText(97), "97");
    EXPECT_EQ(HealthBarBehaviour::NumberText(0), "0");
    EXPECT_EQ(HealthBarBehaviour::NumberText(-15), "-15");
    EXPECT_EQ(HealthBarBehaviour::NumberText(97.5f), "97.5");
}

TEST_F(Feedback, TheHealthBarWritesTheNumberFillsAndPulses) {
    HealthBarBehaviour* bar = MakeBar(*world.Create("Holder"), "Bar");
    // Red at 0 runs to green at 1 with alpha 1 at both ends, so a fill of f gives red 1 - f and
    // green f. At the final fill of 0.4 green must therefore be 0.4.
    bar->gradient.SetKeys({{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 1}}, {{1, 0}, {1, 1}});
    bar->fill->fill = 1;
    world.Step();

    bar->SetHealth(40, 100, true);
    EXPECT_EQ(bar->HealthText->text, "40");
    EXPECT_TRUE(bar->isHealthColorActive);
    world.StepSeconds(0.1);
    // The fill travels from 1 to 40 / 100 = 0.4. After 0.1 s it must lie strictly between the two;
    // after 0.2 s it has arrived and the colour flag is cleared.
    EXPECT_GT(bar->fill->fill, 0.4f);
    EXPECT_LT(bar->fill->fill, 1.0f);
    // While it moves the colour follows the gradient.
    EXPECT_NEAR(bar->fill->fillColor.r, 1 - bar->fill->fill, 0.06f);  // a frame behind the tween
    world.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(bar->fill->fill, 0.4f);
    EXPECT_FALSE(bar->isHealthColorActive);
    EXPECT_NEAR(bar->fill->fillColor.g, 0.4f, 1e-4);
    world.StepSeconds(0.25);
    EXPECT_NEAR(bar->outline->transform().localScale().x, 1.4f, 1e-3);
    world.StepSeconds(1.0);
    EXPECT_NEAR(bar->outline->transform().localScale().x, 1.0f, 1e-3);

    // Without the pulse the frame stays as it is.
    bar->SetHealth(90, 100, false);
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(bar->outline->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(bar->fill->fill, 0.9f);
}

TEST_F(Feedback, DamageTextsJumpFadeAndComeBackWhole) {
    Begin();
    popups->DamagePopUp({4, 0, 4}, 3, 0, 10, false);
    auto shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    WorldText* t = shown[0];
    // ShownTexts leaves out inactive objects, so this reference is what lets the test look at the
    // same pooled text after it has been hidden.
    Ref<GameObject> copy(&t->gameObject());
    EXPECT_EQ(t->text, "-3");
    EXPECT_EQ(t->color, Color(1, 1, 1, 1));
    world.StepSeconds(1.0);
    // Landed within the box the jump aims at: x and z moved -2..1, y 0.25..2.
    Vector3 d = t->transform().position() - Vector3(4, 0, 4);
    EXPECT_GE(d.x, -2.001f);
    EXPECT_LE(d.x, 1.001f);
    EXPECT_GE(d.y, 0.249f);
    EXPECT_LE(d.y, 2.001f);
    EXPECT_LT(t->color.a, 1);
    world.StepSeconds(0.3);
    EXPECT_FALSE(copy->activeSelf());  // back in the pool

    // The next text reuses it: fully visible, and no old tween moves it from its spot.
    popups->Shield({-6, 0, 0});
    ASSERT_TRUE(copy->activeSelf());
    EXPECT_EQ(t->text, "Dodge");
    EXPECT_FLOAT_EQ(t->color.a, 1);
    EXPECT_NEAR(math::Distance(t->transform().position(), Vector3(-6, 0, 0)), 0, 1e-4);
    world.Step();
    // One frame of the new jump may shift the text a little. A leftover tween from the first jump
    // would put it near (4, 0, 4), more than 10 units away, so 0.5 tells the two apart.
    EXPECT_LT(math::Distance(t->transform().position(), Vector3(-6, 0, 0)), 0.5f);
    EXPECT_FLOAT_EQ(t->color.a, 1);  // the fade waits 0.2 s

    popups->DamagePopUp({0, 0, 0}, 7, 0, 0, true);
    bool crit = false;
    for (WorldText* w : ShownTexts())
        if (w->text == "Critical\n7") crit = w->color == Color(1, 0, 0, 1);
    EXPECT_TRUE(crit);
}

TEST_F(Feedback, HealTextsRiseWithTheFighter) {
    Actor* a = MakeFighter("Rival", {2, 0, 0});
    Begin();
    popups->HealPopUp(a->transform().position(), 10, &a->transform());
    auto shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    WorldText* t = shown[0];
    EXPECT_EQ(t->text, "+10");
    EXPECT_EQ(t->color, Color(0, 1, 0, 1));
    EXPECT_EQ(t->transform().parent(), &a->transform());
    EXPECT_NEAR(t->transform().localPosition().y, 0.1f, 1e-4);
    // The fighter moves after the text was attached. The text's world z reaching 5 shows that it
    // follows its parent while its local y still rises from 0.1 to 0.5.
    a->transform().SetPosition({2, 0, 5});
    world.StepSeconds(2.0);
    EXPECT_NEAR(t->transform().localPosition().y, 0.5f, 1e-3);
    EXPECT_NEAR(t->transform().position().z, 5, 1e-3);  // it went along
    world.StepSeconds(0.6);
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_EQ(t->transform().parent(), nullptr);
}

// The revive offer with its panel, button and countdown text.
class Revive : public FighterScene {
protected:
    Revive() {
        GameObject* g = world.Create("ReviveControlle");
        g->SetActive(false);
        revive = g->AddComponent<ReviveControlle>();
        canvas = world.Create("ReviveCanvas");
        canvas->SetActive(false);
        revive->ReviveCanvas = canvas;
        button = world.Create("ReviveButton", &canvas->transform())->AddComponent<ui::Button>();
        revive->ReviveButton = button;
        text = world.Create("CountDown", &canvas->transform())->AddComponent<ui::Text>();
        revive->CountDownText = text;
        g->SetActive(true);
        hero = MakeFighter<Hero>("Hero", {0, 0, 0});
        // OnDefeated is shared by all actors, hence the comparison, which adds 1 for this hero and
        // 0 for anyone else. The lambda captures this fixture; the base fixture's destructor
        // clears the subscription.
        Actor::OnDefeated.Subscribe([this](Actor& who) { heroDefeated += &who == hero; });
        Begin();
        // Set after Begin has run the Starts, so nothing they write replaces these values. One
        // point of health lets a single hit bring the hero down, and a maximum of 80 makes the cap
        // on the revival's 100 visible.
        hero->_MaxHealth = 80;
        hero->CurrentHealth = 1;
    }
    void Fall() { hero->GetDamage(true, false); }

    ReviveControlle* revive = nullptr;
    GameObject* canvas = nullptr;
    ui::Button* button = nullptr;
    ui::Text* text = nullptr;
    Hero* hero = nullptr;
    int heroDefeated = 0;
};

TEST_F(Revive, TheCountdownRunsFromFiveToZeroAndThenTheHeroIsDefeated) {
    sdk.rewardedAvailable = false;
    Fall();
    ASSERT_TRUE(canvas->activeSelf());
    EXPECT_FALSE(button->interactable);  // no video: nothing to press
    EXPECT_FALSE(hero->isAlive);
    // Changes alone are recorded, so the list shows the order of the texts: "5" at the opening,
    // then a new number after each second down to "0".
    std::vector<std::string> seen{text->text};
    for (int s = 0; s < 5; ++s) {
        world.StepSeconds(1.0);
        if (seen.back() != text->text) seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    world.Step();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(heroDefeated, 1);
    EXPECT_FLOAT_EQ(world.time().timeScale(), GameManager::PlayTimeScale);
    EXPECT_FALSE(revive->isRewived);
}

TEST_F(Revive, WatchingRevivesOnceAndThePressCountsOnce) {
    Fall();
    world.StepSeconds(1.5);
    ASSERT_EQ(text->text, "4");
    ASSERT_TRUE(button->Press());
    EXPECT_FALSE(button->Press());  // locked at the first press
    // Undoing the button's lock by hand lets the next press reach the offer's own guard; the
    // single recorded request shows that it held.
    button->interactable = true;
    button->Press();  // even unlocked, the offer takes one press
    EXPECT_EQ(sdk.rewardedRequests, std::vector<std::string>{"RW_Revive"});
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0);
    EXPECT_TRUE(revive->IsOfferOpen());

    // The video holds the game and with it the countdown.
    world.Step(1200);
    EXPECT_EQ(text->text, "4");
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(heroDefeated, 0);

    sdk.Answer(true);
    world.Step(2);
    EXPECT_TRUE(revive->isRewived);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_TRUE(hero->isAlive);
    EXPECT_FLOAT_EQ(hero->CurrentHealth, 80);  // min(0 + 100, max)
    EXPECT_FLOAT_EQ(world.time().timeScale(), GameManager::PlayTimeScale);
    EXPECT_FALSE(revive->IsOfferOpen());
    // Six seconds outlast a full countdown of five, so one left running would show up here as a
    // defeat.
    world.StepSeconds(6);
    EXPECT_EQ(heroDefeated, 0);  // the stopped countdown ends nothing

    // The next fall is final: no second offer.
    hero->CurrentHealth = 1;
    Fall();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(heroDefeated, 1);
    EXPECT_EQ(sdk.rewardedRequests.size(), 1u);
}

TEST_F(Revive, AVideoNotWatchedDefeatsTheHeroAtOnce) {
    Fall();
    world.Step();
    button->Press();
    world.Step();
    sdk.Answer(false);
    world.Step(2);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(heroDefeated, 1);
    EXPECT_FALSE(revive->isRewived);
}

// Compares three closings: during half time the current scale stays, in ordinary play
// PlayTimeScale is set, and after the game's end the scale is again left alone. The half-time flag
// is set by hand on a timer whose object stays inactive.
TEST_F(Revive, ClosingLeavesTheTimeScaleOfHalfTimeAlone) {
    GameObject* timerObject = world.Create("GameTimer");
    timerObject->SetActive(false);
    GameTimer* timer = timerObject->AddComponent<GameTimer>();
    timer->isHalfTime = true;
    revive->OpenReviveCanvas();
    world.time().SetTimeScale(GameManager::HalfTimeScale);
    revive->CloseReviveCanvas();
    EXPECT_FLOAT_EQ(world.time().timeScale(), GameManager::HalfTimeScale);

    timer->isHalfTime = false;
    world.time().SetTimeScale(1);
    revive->OpenReviveCanvas();
    revive->CloseReviveCanvas();
    EXPECT_FLOAT_EQ(world.time().timeScale(), GameManager::PlayTimeScale);

    // Closing over the win's slow motion leaves the win routine its own speed.
    revive->OpenReviveCanvas();
    gm->GameEnd = true;
    world.time().SetTimeScale(GameManager::WinSlowMotion);
    revive->CloseReviveCanvas();
    EXPECT_FLOAT_EQ(world.time().timeScale(), GameManager::WinSlowMotion);
}

TEST_F(Revive, ASecondOpeningStartsNoSecondCountdown) {
    revive->OpenReviveCanvas();
    world.StepSeconds(2.5);
    revive->OpenReviveCanvas();
    // 2.5 + 2.6 = 5.1 s have passed since the first opening, just over the five of the countdown.
    // Had the second opening restarted it, 2.4 s would remain and the canvas would still be open.
    world.StepSeconds(2.6);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(heroDefeated, 1);
}

TEST_F(Feedback, ARagdollBoneHangsFromItsParentBone) {
    GameObject* root = world.Create("Figure");
    GameObject* upper = world.Create("Upper", &root->transform());
    upper->transform().SetLocalPosition({0, 5, 0});
    GameObject* lower = world.Create("Lower", &upper->transform());
    lower->transform().SetLocalPosition({0.4f, -0.2f, 0});
    auto* rag = root->AddComponent<Raggdoll::RaggdollActivator>();
    // Bones are looked up by name. "Missing" has no object, so it is left out of the count, which
    // gives 2 instead of a failure.
    ASSERT_EQ(rag->BuildBones({{"Upper"}, {"Lower"}, {"Missing"}}), 2);
    Ref<GameObject> deadOne;
    rag->OnDeath.Subscribe([&](GameObject& g) { deadOne = &g; });
    test::LogCapture log;
    world.Step();

    rag->EnableRagdoll();
    EXPECT_TRUE(rag->isRagdollActive());
    EXPECT_EQ(deadOne.get(), root);
    // With no animator assigned the activator logs this and still goes on to free the bones:
    // kinematic off, colliders on.
    EXPECT_TRUE(log.Contains("There's no Animator component assigned."));
    for (auto& b : rag->bones) EXPECT_FALSE(b->isKinematic());
    for (auto& c : rag->colliders) EXPECT_TRUE(c->enabled());
    rag->bones[0]->SetKinematic(true);  // the upper bone pinned where it is

    world.StepSeconds(2);
    // Held at its pivot: it swings below the upper bone instead of falling away.
    EXPECT_NEAR(math::Distance(lower->transform().position(), upper->transform().TransformPoint({0.4f, -0.2f, 0})), 0,
                0.05f);
    // The lower pivot hangs at 5 - 0.2 = 4.8. The margin down to 4.5 covers some give in the
    // joint, while a bone falling freely for two seconds would be far lower.
    EXPECT_GT(lower->transform().position().y, 4.5f);

    rag->DisableCollisions();
    EXPECT_EQ(lower->layer(), Layers::NameToLayer(BattleLayers::DeadAI));
}

TEST_F(Feedback, AFighterFigureGoesLimpAndKeepsItsLimbs) {
    GameObject* ground = world.Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    GameObject* figure = FighterModel::Build();
    auto* rag = figure->AddComponent<Raggdoll::RaggdollActivator>();
    rag->animator = figure->GetComponent<Animator>();
    ASSERT_EQ(rag->BuildBones(Raggdoll::RaggdollActivator::FighterBones()), 6);
    world.StepSeconds(0.2);

    rag->EnableRagdoll();
    world.StepSeconds(0.1);
    // Animation that went on posing the limbs would work against the physics, so both components
    // must be off once the ragdoll runs.
    EXPECT_FALSE(figure->GetComponent<Animator>()->enabled());
    EXPECT_FALSE(figure->GetComponent<PoseRig>()->enabled());
    Transform* body = figure->transform().Find("Model/RotateRig/Body");
    ASSERT_TRUE(body);
    Transform* arm = body->Find("ArmL");
    Transform* head = body->Find("Head");
    ASSERT_TRUE(arm && head);
    world.StepSeconds(2);
    // Limbs stay at their joints on the body (to within a few centimetres of spring).
    EXPECT_LT(math::Distance(arm->position(), body->TransformPoint({-0.375f, 0.54f, 0})), 0.1f);
    EXPECT_LT(math::Distance(head->position(), body->TransformPoint({0, 0.6f, 0})), 0.1f);
    EXPECT_GT(head->position().y, -0.2f);  // on the ground, not through it
}

}  // namespace
