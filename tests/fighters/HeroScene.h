#pragma once
#include <string>

#include "FighterScene.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

// The hand-built battle of FighterScene plus what the player steers with: a portrait screen
// with the floating "MainJoystick" over its lower half, the joystick controller, flat ground
// (a collider and a navigation mesh) and fighters with the game's animator.
class HeroScene : public FighterScene {
protected:
    static constexpr float GroundSize = 120;

    HeroScene() {
        platform::Screen::SetSize(1080, 1920);
        platform::input::Input::Reset();
        platform::ui::UiSystem::Install(world.engine());
        for (const char* tag : {BattleLayers::PlayerTag, BattleLayers::EnemyTag, BattleLayers::ArrowTag})
            platform::Tags::Define(tag);
        platform::Layers::Define("Ground");
        GameObject* ground = world.Create("Ground");
        ground->SetLayer(platform::Layers::NameToLayer("Ground"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->SetSize({GroundSize, 1, GroundSize});

        GameObject* canvasObject = world.Create("BattleCanvas");
        auto* canvasRect = canvasObject->AddComponent<platform::ui::RectTransform>();
        canvasObject->AddComponent<platform::ui::Canvas>();
        GameObject* area = world.Create("JoystickArea", &canvasObject->transform());
        auto* areaRect = area->AddComponent<platform::ui::RectTransform>();
        areaRect->SetAnchoredPosition({0, -480});
        areaRect->SetSizeDelta({1080, 960});
        stick = platform::ui::Joystick::Create(*areaRect);
        (void)canvasRect;

        std::string error;
        animatorController =
            platform::AnimatorController::Load(std::string(BS_SOURCE_DIR) + "/assets/animators/Fighter.json", error);
    }

    ~HeroScene() override {
        platform::input::Input::Reset();
        platform::Screen::SetSize(720, 1280);
    }

    void BakeGround() {
        ASSERT_TRUE(platform::NavMesh::Get().Bake({platform::NavMeshSource::Box(
            platform::NavMeshSource::Kind::Walkable, platform::Matrix4(1.0f), {0, -0.5f, 0},
            {GroundSize, 1, GroundSize})}));
    }

    platform::Animator* GiveAnimator(Actor& a) {
        auto* anim = a.gameObject().AddComponent<platform::Animator>();
        anim->SetController(animatorController);
        a.animator = anim;
        return anim;
    }

    // The hero standing at `position` on a character controller, steered by the joystick.
    Hero* MakeHero(Vector3 position = {0, 0, 0}) {
        hero = MakeFighter<Hero>("Hero", position, {0.16f, 0.45f, 0.95f, 1});
        hero->gameObject().SetTag(BattleLayers::PlayerTag);
        auto* cc = hero->gameObject().AddComponent<platform::CharacterController>();
        cc->SetRadius(0.4f);
        cc->SetHeight(1.8f);
        cc->SetCenter({0, 0.9f, 0});
        GiveAnimator(*hero);

        GameObject* feet = world.Create("GroundCheck", &hero->transform());
        GameObject* j = world.Create("JoystickController");
        j->SetActive(false);
        joystick = j->AddComponent<JoystickController>();
        joystick->Hero = hero;
        joystick->GameManager = gm;
        joystick->CharacterController = cc;
        joystick->animator = hero->animator;
        joystick->GroundCheckTrans = feet;
        joystick->GroundMask = platform::Layers::Mask(platform::Layers::NameToLayer("Ground"));
        joystick->Speed = Hero::MinSpeed;  // the scene's value; the hero keeps it in 8..12
        j->SetActive(true);
        return hero;
    }

    // A rival walking on the navigation mesh, tagged "Enemy" from its start step; listed in the
    // level by BeginBattle (listed earlier, the level's start would shuffle and hide it).
    Enemy* MakeRival(const std::string& name, Vector3 position, platform::Color color = {1, 0, 0, 1}) {
        Enemy* e = MakeFighter<Enemy>(name, position, color);
        auto* agent = e->gameObject().AddComponent<platform::NavMeshAgent>();
        agent->SetSpeed(Enemy::MinAgentSpeed);
        agent->SetAcceleration(40);
        e->agent = agent;
        GiveAnimator(*e);
        rivals.push_back(e);
        return e;
    }

    // One frame for every Start; the rivals join the level's registries; the battle starts as
    // the interface starts it (OnGameStart).
    void BeginBattle() {
        world.Step();
        for (Enemy* e : rivals) {
            level->Enemies.emplace_back(e);
            level->Actors.emplace_back(e);
            level->Damageable.emplace_back(static_cast<IDamageable*>(e));
        }
        level->EnemyCount = static_cast<int>(rivals.size());
        gm->GameEnd = false;
        gm->OnGameStart.Invoke();
        gm->isStarted = true;
    }

    std::vector<Enemy*> rivals;
    Hero* hero = nullptr;
    JoystickController* joystick = nullptr;
    platform::ui::Joystick* stick = nullptr;
    platform::AnimatorControllerPtr animatorController;
};
