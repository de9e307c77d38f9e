/*
 * Runs the player's fighter from dressing and health at the start to defeat. Awake claims the
 * shared instance and records the stack pose, then Start loads the health and launches the delayed
 * routines. Update keeps ChasingEnemies in step with the level's rivals, and AdaptSpeed reads that
 * list to change the speed held by the joystick. Contacts arrive in OnTriggerEnter and are sorted
 * by tag and layer. Defeat goes through CheckRevive, Die or both, with isAlive telling Die whether
 * the death has been counted.
 */
#include "fighters/Hero.h"

#include <algorithm>

#include "app/variants/M_AB.h"
#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle_ui/AudioGroups.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/DamageHealPopUpManager.h"
#include "fighters/Enemy.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/JoystickController.h"
#include "fighters/Projectile.h"
#include "fighters/ReviveControlle.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/WorldText.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "session/stats/BattleStats.h"
#include "siege/Collectable.h"

using namespace platform;

namespace {

bool MetaLooks() {
    return M_AB::CurrentABCheck(AB::Meta) || M_AB::CurrentABCheck(AB::MetaRanking);
}

// The rest pose of the carried stack, and the stack's reference lifted out of the body
// so that it does not swing with the upper body.
void RecordStackRest(Actor& a) {
    if (GameObject* rig = a.StackRig.get()) {
        a.initialStackRigLocalPos = rig->transform().localPosition();
        a.initialStackRigRotation = rig->transform().localRotation();
    }
    if (GameObject* stable = a.StableReferenceRig.get()) {
        // Read before the reparenting below, so this position is relative to the old parent.
        a.initialStableReferenceRigLocalPos = stable->transform().localPosition();
        Transform* parent = stable->transform().parent();
        if (parent) stable->transform().SetParent(parent->parent());
    }
}

void ShowDefeatedMarker(const Actor& a) {
    if (!a.leaderBoardElements) return;
    ui::Text* name = a.leaderBoardElements->NameTmp.get();
    // The marker is the first child of the name label; a label without children is left as it is.
    if (name && name->transform().childCount() > 0) name->transform().GetChild(0)->gameObject().SetActive(true);
}

}  // namespace

Hero* Hero::Instance() {
    // The search serves callers that come before Awake has set instance_ or after OnDestroy has
    // cleared it.
    if (instance_) return instance_;
    return FindObjectOfType<Hero>(true);
}

// Tries the leaderboard label, then the name on the health bar, then the object's name. An empty
// text counts as missing, so the search moves on.
std::string Hero::LeaderboardName(const Actor& fighter) {
    if (fighter.leaderBoardElements)
        if (ui::Text* t = fighter.leaderBoardElements->NameTmp.get(); t && !t->text.empty()) return t->text;
    if (HealthBarBehaviour* bar = fighter.healthBarBehaviour.get())
        if (WorldText* t = bar->NameText.get(); t && !t->text.empty()) return t->text;
    return fighter.gameObject().name();
}

void Hero::Awake() {
    // The first hero to wake keeps the slot, and OnDestroy clears it only for that same hero.
    if (!instance_) instance_ = this;
    isAlive = true;
    RecordStackRest(*this);
    if (auto* s = UserDataManagerSingleton::Instance()) UserDataManager = s->userDataManager;
    if (MetaLooks()) {
        const int hat = PlayerPrefs::GetInt(PrefKeys::ShopCategoryData00, PrefKeys::EquippedDefaultForBattle);
        const int costume = PlayerPrefs::GetInt(PrefKeys::ShopCategoryData01, PrefKeys::EquippedDefaultForBattle);
        // A costume is put on only for a positive number, whereas WearHat is called either way,
        // with 0 standing in for any negative value.
        if (costume > 0) WearCostume(costume);
        WearHat(hat > 0 ? hat : 0);
    }
}

void Hero::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void Hero::Start() {
    ChasingEnemies.clear();
    // Room for eight chasers, so that Update does not allocate while the list stays within that
    // size.
    ChasingEnemies.reserve(8);
    Actor::Start();

    // Other bodies pass through the hero; its own trigger sees the contacts.
    if (auto* cc = GetComponent<CharacterController>()) cc->SetDetectCollisions(false);
    rb = GetComponent<Rigidbody>();
    isAlive = true;

    const bool testMode = GameManager && GameManager->isTestMode;
    // Test mode starts with full health from the maximum already set. Otherwise both numbers come
    // from the saved progress, and without user data they stay as they were.
    if (testMode) {
        CurrentHealth = static_cast<float>(_MaxHealth);
    } else if (UserDataManager) {
        _MaxHealth = UserDataManager->UserData.Progress.MaxHealth();
        CurrentHealth = static_cast<float>(UserDataManager->UserData.Progress.CurrnetHealth());
    }
    HealthBarBehaviour* bar = healthBarBehaviour.get();
    if (bar)
        if (WorldText* t = bar->HealthText.get()) t->text = HealthBarBehaviour::NumberText(CurrentHealth);
    // Saved health of 120 with a maximum of 100 becomes 100. The inner max keeps the upper bound
    // from going below 0, since std::clamp needs low <= high.
    CurrentHealth = std::clamp(CurrentHealth, 0.0f, static_cast<float>(std::max(_MaxHealth, 0)));
    if (bar) bar->SetHealth(CurrentHealth, static_cast<float>(_MaxHealth), false);

    StartRoutine(StartBehaviours());
}

Routine Hero::StartBehaviours() {
    // The experiment is checked after the wait, and outside its group neither attack routine is
    // started.
    co_await Wait(RoutinesDelay);
    if (M_AB::CurrentABCheck(AB::ShootingBricks)) {
        StartRoutine(IlookForEnemy());
        StartRoutine(ILookForAttack());
    }
}

void Hero::Update() {
    Actor::Update();

    const Vector3 here = transform().position();
    // Rivals that died (or are gone) no longer chase the hero.
    std::erase_if(ChasingEnemies, [](const Ref<Enemy>& e) { return !e || !e->isAlive; });
    if (Level* l = level.get()) {
        for (const Ref<Enemy>& ref : l->Enemies) {
            Enemy* e = ref.get();
            if (!e) continue;
            auto it = std::find(ChasingEnemies.begin(), ChasingEnemies.end(), e);
            // A rival is added once, on coming into range, and removed on leaving it. The list
            // therefore stays in order of arrival, which decides whom AdaptSpeed looks at first.
            if (e->isAlive && math::Distance(here, e->transform().position()) < ChaseRange) {
                if (it == ChasingEnemies.end()) ChasingEnemies.emplace_back(e);
            } else if (it != ChasingEnemies.end()) {
                ChasingEnemies.erase(it);
            }
        }
    }

    // During the speed buff the joystick's speed is left alone, and so is its clamp to MinSpeed
    // and MaxSpeed.
    if (isSpeedUpBuffed) return;
    AdaptSpeed();
}

void Hero::AdaptSpeed() {
    JoystickController* joystick = JoystickController::singleton;
    if (!joystick) return;
    const Vector3 here = transform().position();
    const Vector3 forward = transform().forward();
    bool chasing = false;
    for (const Ref<Enemy>& ref : ChasingEnemies) {
        const Enemy* e = ref.get();
        if (!e) continue;
        const float angle = math::Angle(forward, e->transform().position() - here);
        if (angle < ChaseAngle) {
            // The closer the rival is to straight ahead, the larger the gain: dead ahead adds
            // ChaseAngle * ChaseGain, the edge of the cone almost nothing. No time step is
            // involved, so this is an amount per frame.
            joystick->Speed += (ChaseAngle - angle) * ChaseGain;
            chasing = true;
            // One rival in the cone is enough; stopping here keeps several from adding up.
            break;
        }
    }
    if (!chasing) joystick->Speed -= ChaseFalloff;
    joystick->Speed = std::clamp(joystick->Speed, MinSpeed, MaxSpeed);
}

void Hero::OnTriggerEnter(Collider& other) {
    GameObject& g = other.gameObject();
    if (g.CompareTag(BattleLayers::PlayerTag) || g.CompareTag(BattleLayers::EnemyTag)) {
        Actor* fighter = g.GetComponentInParent<Actor>(true);
        // The hero's own colliders may carry a fighter tag too, and they must not make it drop its
        // own bricks.
        if (fighter && fighter != this) {
            Block* picked = fighter->DropCubes(true);
            if (auto* rival = dynamic_cast<Enemy*>(fighter)) {
                const int r = Random::Get().Range(0, 999);
                // A KnockBackChance of 500 accepts 0 to 499. When DropCubes returned no block
                // there is no place to send the rival, so it takes the other branch whatever the
                // roll.
                if (r <= KnockBackChance - 1 && picked) {
                    Vector3 target = picked->transform().position();
                    // Uses the hero's height, so the target does not depend on how high the
                    // dropped brick is at that moment.
                    target.y = transform().position().y;
                    rival->StartRoutine(rival->CollectectBackDroped(target));
                } else {
                    rival->GoBackToCollect();
                }
            }
        }
    } else if (!g.CompareTag(BattleLayers::ArrowTag)) {
        // The thrown layer is tested first, so such an object is handled as a hit and not looked
        // up as a collectable.
        if (g.layer() == Layers::NameToLayer(BattleLayers::Thrown)) {
            HitByBlock(other);
        } else if (Collectable* c = g.GetComponentInParent<Collectable>(); c && c->isactive && c->isActiveAndEnabled()) {
            CollectableEffect(c->Ctype);
            c->BlowUp(*this);
        }
    }
    if (g.CompareTag(BattleLayers::ArrowTag)) {
        Projectile* p = g.GetComponentInParent<Projectile>(true);
        // The hero's own projectiles do no damage to it. An arrow with no Projectile above it has
        // no known owner and does hurt.
        if (!p || p->actorBelong.get() != this) GetDamage(false, true);
    }
    // The base handler runs for every contact, including those already dealt with above.
    Actor::OnTriggerEnter(other);
}

void Hero::Collect(Collider& other, Block& block) {
    Actor::Collect(other, block);
    haptics::Haptics::Get().SoftImpact();
    if (AudioGroups::singleton) AudioGroups::singleton->PlayStoneclip(true, 1);
}

void Hero::CheckRevive() {
    BattleStats::Count(Stat::HeroDeath, true);
    if (JoystickController* j = JoystickController::singleton) {
        if (Animator* a = j->animator.get()) a->CrossFade("Die", 0);
        j->SetEnabled(false);
    }
    if (ReviveControlle* revive = ReviveControlle::singleton) revive->CheckRevive();
    // A later Die() finds isAlive false and skips its own count, so one fall adds a single
    // HeroDeath.
    isAlive = false;
}

void Hero::Die() {
    // A fall without the offer (it was used); after a declined offer the fall is counted already.
    if (isAlive) BattleStats::Count(Stat::HeroDeath, true);
    if (JoystickController* j = JoystickController::singleton) {
        if (Animator* a = j->animator.get()) a->CrossFade("Die", 0);
        j->SetEnabled(false);
    }
    // Filled in before Actor::Die and OnPlayerDie, so code run by either can already read the
    // text.
    DefeatedPopupText.assign("<u>").append(LeaderboardName(*this)).append("</u>\nhave been defeated");
    Actor::Die();
    ShowDefeatedMarker(*this);
    if (HealthBarBehaviour* bar = healthBarBehaviour.get()) bar->gameObject().SetActive(false);
    OnPlayerDie.Invoke();
    // The game is declared lost last, after the marker, the hidden bar and the OnPlayerDie
    // listeners.
    if (::GameManager* gm = GameManager.get()) gm->LooseGame();
}

void Hero::GetLifeSteal() {
    const float max = static_cast<float>(_MaxHealth);
    // The exact comparison works for healed values because std::clamp returns the bound itself. At
    // full health neither the bar nor the popup is touched.
    if (CurrentHealth == max) return;
    // With a LifeSteal of 10, health of 95 out of 100 ends at 100.
    CurrentHealth = std::clamp(CurrentHealth + LifeSteal, 0.0f, std::max(max, 0.0f));
    if (HealthBarBehaviour* bar = healthBarBehaviour.get()) bar->SetHealth(CurrentHealth, max, false);
    if (auto* popups = DamageHealPopUpManager.get()) {
        // The popup is placed at the head, or at the hero's own transform when no head is set.
        GameObject* at = head.get();
        Transform& t = at ? at->transform() : transform();
        popups->HealPopUp(t.position(), LifeSteal, &t);
    }
}
