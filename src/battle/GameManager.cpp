/*
 * Carries one battle from scene load to a single outcome: win, loss or time-up. Raising
 * OnGameStart sets isStarted, which lets GameTimer count, and Level hangs its brick refills on the
 * same event. GameEnd is the shared latch: the outcome that sets it first stands, and the others
 * return when they see it. LooseGame and TimeIsUp set it at once, while WinGame sets it only after
 * a slow-motion wait, so another outcome can still overtake a win. Each outcome restores play
 * speed and saves progress before it raises its own event for the result screens.
 */
#include "battle/GameManager.h"

#include "app/flow/SceneTransition.h"
#include "app/variants/M_AB.h"
#include "app/variants/M_Events.h"
#include "battle/GameDataManager.h"
#include "battle/GameInstaller.h"
#include "battle/GameTimer.h"
#include "battle/HalfTimeUI.h"
#include "battle_ui/AudioManager.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "fighters/Archer.h"
#include "fighters/CameraManager.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/AssetCaches.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/SimplePool.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "siege/Castle.h"

using namespace platform;

namespace {
void PlaySound(AudioType type) {
    if (AudioManager* audio = AudioManager::Singleton) audio->Play(type);
}
}  // namespace

// The search result is not stored, so calls made before Awake or after OnDestroy search the scene
// again.
GameManager* GameManager::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<GameManager>(true);
}

// The physics step follows the scale: 1.1 x 0.02 gives 0.022 s of game time, which at scale 1.1 is
// still one step every 0.02 s of real time. The slow-motion changes elsewhere set only the scale
// and leave this step as it is.
void GameManager::SetPlayTimeScale() {
    Time& time = GameTime();
    time.SetTimeScale(PlayTimeScale);
    time.SetFixedDeltaTime(PlayTimeScale * PhysicsStepPerScale);
}

void GameManager::Awake() {
    if (!instance_) instance_ = this;
    // A reference that is already set is kept; otherwise the battle container is asked first and
    // the scene searched second.
    if (!GameDataManager) {
        if (auto* c = GameInstaller::GameContainer) GameDataManager = c->TryResolve<::GameDataManager>();
        if (!GameDataManager) GameDataManager = FindObjectOfType<::GameDataManager>(true);
    }
    Screen::SetKeepAwake(true);
    LoadBrickSkin();
    if (PlayerPrefs::GetInt(PrefKeys::TournamentNewSession, PrefKeys::TournamentNewSessionDefault) == 0)
        PlayerPrefs::SetInt(PrefKeys::TournamentNewSession, 1);
}

void GameManager::LoadBrickSkin() {
    // One of the two variants is enough; the materials stay untouched only when both are off.
    if (!M_AB::CurrentABCheck(AB::Meta) && !M_AB::CurrentABCheck(AB::MetaRanking)) return;
    const int skin = PlayerPrefs::GetInt(PrefKeys::ShopCategoryData02, PrefKeys::EquippedDefaultForBattle);
    // An equipped skin of 3 gives "Mats/tas_3".
    const std::string name = "Mats/tas_" + std::to_string(skin);
    std::shared_ptr<Material> mat = MaterialResources ? MaterialResources(name) : nullptr;
    // Leaving here, before any assignment, keeps the materials the bricks already had.
    if (!mat) {
        log::Warn("GameManager: no brick material " + name);
        return;
    }
    CopiedLevelMat = mat;
    if (!BlockMaterial) BlockMaterial = std::make_shared<Material>("BlockMaterial");
    // The properties are copied into BlockMaterial instead of swapping the pointer, so everything
    // that already shares this material changes with it and the loaded resource itself is not
    // altered.
    BlockMaterial->CopyPropertiesFromMaterial(*mat);
    if (!BlockMaterialClear && MaterialResources) BlockMaterialClear = MaterialResources("Mats/tas_clear");
}

void GameManager::Start() {
    if (M_Events* events = M_Events::I()) events->CurrentAB(M_AB::CurrentABName());
    AssetCaches::UnloadUnusedAssets();
    AssetCaches::CollectGarbage();
    Time& time = GameTime();
    time.SetVSyncCount(0);
    time.SetTargetFrameRate(120);
    SetPlayTimeScale();
    startHandle_ = OnGameStart.Subscribe([this] { StartMatch(); });
}

void GameManager::Update() {
    // Developer shortcut: the Game scene again, straight away.
    if (input::Input::GetKeyDown(input::Key::Space)) {
        SceneManager& scenes = Engine::Get().scenes();
        const std::string game = scenes.NameOfBuildIndex(2);
        if (!game.empty()) scenes.LoadScene(game);
    }
}

void GameManager::OnDestroy() {
    // No subscriber of this battle may survive it.
    OnGameStart.Clear();
    Screen::SetKeepAwake(false);
    // Only the registered manager clears the slot, so a second one going away does not unregister
    // the first.
    if (instance_ == this) instance_ = nullptr;
}

UserDataManager* GameManager::Users() {
    if (!GameDataManager) GameDataManager = FindObjectOfType<::GameDataManager>(true);
    return GameDataManager ? GameDataManager->UserDataManager : nullptr;
}

// Stop marks the banner finished, so a fade still under way cannot set HalfTimeScale once play
// speed is back. Stop does not touch the time scale itself, which is why the speed is set here.
void GameManager::EndHalfTimeAndRestoreSpeed() {
    if (GameTimer* timer = GameTimer::Instance())
        if (HalfTimeUI* banner = timer->halfTimeUI.get()) banner->Stop();
    SetPlayTimeScale();
}

// Stores 1 for a win and -1 for a loss under a key built from the tournament count and the match
// index. Only battles with BattlePlayIsClick at 1 are recorded, and recording the same match again
// replaces the earlier value.
void GameManager::RecordTournamentMatch(bool won) {
    if (PlayerPrefs::GetInt(PrefKeys::BattlePlayIsClick, PrefKeys::BattlePlayIsClickDefault) != 1) return;
    const int match = PlayerPrefs::GetInt(PrefKeys::CurrentMatchIndex, PrefKeys::CurrentMatchIndexDefault);
    if (match < 0) return;  // no match left to play: nothing to record
    const int tournament = PlayerPrefs::GetInt(PrefKeys::TournamentCount, PrefKeys::TournamentCountDefault);
    PlayerPrefs::SetInt(PrefKeys::TournamentCountAndMatchStatus(tournament, match), won ? 1 : -1);
}

// Level::DeleteEnemy starts this when the rival count falls from 1 to 0. GameEnd turns away a win
// that comes after an outcome, and winRoutineRunning_ turns away a second win while the first is
// still waiting.
Routine GameManager::WinGame() {
    if (GameEnd || winRoutineRunning_) co_return;
    winRoutineRunning_ = true;
    // A half-time banner would put its own slow motion over ours.
    if (GameTimer* timer = GameTimer::Instance())
        if (HalfTimeUI* banner = timer->halfTimeUI.get()) banner->Stop();
    PlaySound(AudioType::Win);

    GameTime().SetTimeScale(WinSlowMotion);
    Hero* hero = Hero::Instance();
    // The camera follows this object instead of a fighter, so moving it glides the view from the
    // hero to the last rival and later to the hero's first castle. It is held through a Ref
    // because it has to be checked again after the wait.
    GameObject* focus = GameObject::Create("WinFocus");
    Ref<GameObject> focusRef(focus);
    if (hero) focus->transform().SetPosition(hero->transform().position());
    if (CameraManager* cameras = CameraManager::Instance())
        if (VirtualCamera* vcam = cameras->GamePlayCamera.get()) {
            vcam->SetFollow(&focus->transform());
            vcam->SetLookAt(&focus->transform());
        }
    if (Enemy* last = finalEnemy.get())
        Tweens::Move(focus->transform(), last->transform().position() + math::Up, 0.5f);

    co_await Wait(1);

    if (GameEnd) {
        // A loss or a time-up came first: it stands, and the win does nothing more.
        winRoutineRunning_ = false;
        SetPlayTimeScale();
        co_return;
    }
    SetPlayTimeScale();
    // Looked up again, because the pointer taken before the wait may no longer be valid.
    hero = Hero::Instance();
    if (hero && focusRef && !hero->Castles.empty() && hero->Castles[0])
        Tweens::Move(focusRef->transform(), hero->Castles[0]->transform().position() + math::Up * 4.0f, 0.5f);
    if (hero)
        for (auto& castleRef : hero->Castles) {
            Castle* castle = castleRef.get();
            if (!castle) continue;
            // castleIndex selects the child that holds the castle's model; only archers under that
            // child dance, and a castle without such a child is skipped.
            Transform* model = castle->transform().GetChild(castle->castleIndex);
            if (!model) continue;
            for (Archer* archer : model->gameObject().GetComponentsInChildren<Archer>(true))
                if (Animator* anim = archer->animator.get()) anim->SetBool("dance", true);
        }

    if (GameObject* confetti = levelEndConfetties.get()) confetti->SetActive(true);
    // Set before the save and OnWinShown, so an outcome reported from inside either of them finds
    // the battle already closed.
    GameEnd = true;
    winRoutineRunning_ = false;
    // Recorded here, not at the start: an outcome during the slow motion replaces the win.
    if (M_AB::CurrentABCheck(AB::Tournament)) RecordTournamentMatch(true);
    if (::GameDataManager* data = GameDataManager.get()) data->SaveProgress(true);
    OnWinShown.Invoke();
}

// May run while WinGame is waiting: the routine then finds GameEnd set and backs out without
// saving or showing a win.
void GameManager::LooseGame() {
    if (GameEnd) return;
    PlaySound(AudioType::Fail);
    GameEnd = true;
    EndHalfTimeAndRestoreSpeed();
    RecordTournamentMatch(false);  // any tournament battle, whatever the variant
    if (!GameDataManager) GameDataManager = FindObjectOfType<::GameDataManager>(true);
    if (::GameDataManager* data = GameDataManager.get()) data->SaveProgress(false);
    OnLossShown.Invoke();
}

// GameTimer calls this when the clock has run out. Progress is saved with false, as for a loss,
// but the player is paid TimeUpCoins first.
void GameManager::TimeIsUp() {
    if (GameEnd) return;
    PlaySound(AudioType::Fail);
    GameEnd = true;
    EndHalfTimeAndRestoreSpeed();
    // Paid and written at once: the coins must survive a quit before the next save.
    if (::UserDataManager* users = Users())
        users->AddMoney(TimeUpCoins);
    else
        log::Warn("GameManager: no player data, the time-up coins are not paid");
    // Users() above also fills an empty GameDataManager, so this save depends on running after it.
    if (::GameDataManager* data = GameDataManager.get()) data->SaveProgress(false);
    OnTimeUpShown.Invoke();
}

void GameManager::LoadGame(bool isHide, std::string eventname) {
    // Clearing first means that a start signal raised while the scene is changing no longer starts
    // a match.
    OnGameStart.Clear();
    if (SceneTransition* transition = SceneTransition::Singleton) {
        transition->TranslateScene(AnvilScene::Meta, isHide, eventname, false);
        return;
    }
    log::Warn("GameManager: no scene transition, loading Meta directly");
    Engine::Get().scenes().LoadScene(AnvilSceneName(AnvilScene::Meta));
}

void GameManager::StartMatch() {
    isStarted = true;
}

// The object may be destroyed during the 0.4 s wait, so the reference is read only afterwards. The
// collider is switched off before the object goes back to the pool.
Routine GameManager::DespawnBullet(Ref<GameObject> object) {
    co_await Wait(0.4f);
    GameObject* g = object.get();
    if (!g) co_return;
    if (auto* box = g->GetComponent<BoxCollider>()) box->SetEnabled(false);
    SimplePool::Despawn(g);
}
