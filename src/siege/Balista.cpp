/*
 * Runs a siege weapon that its owner builds by pouring in carried bricks and that then shoots
 * bricks at rival castles. Update refreshes the drop-area flag and the target, while the pouring
 * loop started by Initialize takes bricks one by one and calls Activate once enough have arrived.
 * Activate starts the aiming loop, which only sets the animator's "Fire" flag; the animation's
 * event calls Fire, and Fire hands a brick to Launch. The loops and Fire share StackCount, Stack,
 * ToCastle and isShooting. ActorBelong has to be set before Initialize, which reads the colour and
 * the side from it once.
 */
#include "siege/Balista.h"

#include <string>

#include "app/variants/M_Events.h"
#include "battle/Block.h"
#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/Actor.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "session/stats/BattleStats.h"
#include "siege/Castle.h"

using namespace platform;

namespace {

constexpr float kEmptyShowSeconds = 1.5f;
constexpr float kLandingEffectSeconds = 2.0f;

// Accepts null, so callers can pass the result of a dynamic_cast on the owner directly; for the
// hero it is then false.
bool RivalStopped(Enemy* rival) {
    return rival && rival->agent && rival->agent->isStopped();
}

int PlayerLevel(const Actor* a) {
    // The actor's own data comes first, then the shared one; level 1 stands in when neither
    // exists.
    if (a && a->UserDataManager) return a->UserDataManager->UserData.Progress.Level();
    if (auto* s = UserDataManagerSingleton::Instance(); s && s->userDataManager)
        return s->userDataManager->UserData.Progress.Level();
    return 1;
}

// A routine of its own, so its one-second wait does not hold up the pouring loop. The level comes
// in by value, as it was when the ballista opened.
Routine OpenedFollowUp(int playerLevel) {
    co_await Wait(1.0f);
    if (auto* e = M_Events::I()) e->BalistaOpened(playerLevel);
    if (auto* timer = GameTimer::Instance()) timer->ShowFSIfUpgradeFsAvailable();
}

void Tint(MeshRenderer* r, int slot, const Color& c) {
    if (r) r->material(slot).SetColor(c);
}

}  // namespace

::Level* Balista::OwnerLevel() const {
    // The owner's level wins over the current one; the result can still be null, which callers
    // check.
    if (Actor* owner = ActorBelong.get(); owner && owner->level) return owner->level.get();
    return Level::Instance();
}

void Balista::OnEnable() {
    if (Animator* an = animator.get()) {
        // The animator is remembered because the handle belongs to it: OnDisable must unsubscribe
        // there even if `animator` points elsewhere by then.
        fireEventSource_ = an;
        fireEventHandle_ = an->animationEvent.Subscribe([this](const std::string& name) {
            if (name == FireEvent) Fire();
        });
    }
}

void Balista::OnDisable() {
    // Enabling again subscribes to the event but does not restart the loops; those are started by
    // Initialize and Activate.
    StopAllRoutines();
    if (Animator* an = fireEventSource_.get()) an->animationEvent.Unsubscribe(fireEventHandle_);
    fireEventSource_.Reset();
    fireEventHandle_ = {};
}

// ---------------------------------------------------------------- per frame

Castle* Balista::ChooseTarget() const {
    Actor* owner = ActorBelong.get();
    ::Level* lv = OwnerLevel();
    if (!owner || !lv) return nullptr;
    Castle* best = nullptr;
    // Below zero, so a castle with no bricks can still be chosen. The strict comparison keeps the
    // first of equals: counts 4, 9, 9 give the second castle.
    float bestCount = -1;
    for (auto& a : lv->Actors) {
        Actor* rival = a.get();
        if (!rival || rival == owner || !rival->isAlive) continue;
        for (auto& c : rival->Castles) {
            Castle* castle = c.get();
            if (castle && castle->StackCount > bestCount) {
                best = castle;
                bestCount = castle->StackCount;
            }
        }
    }
    return best;
}

void Balista::Update() {
    Actor* owner = ActorBelong.get();
    if (SphereCollider* zone = DropCollider.get(); owner && zone) {
        Transform& zt = zone->transform();
        // The collider's radius is in local units and the distance in world units, so it is scaled
        // first: radius 2 at scale 1.5 reaches 3.
        float radius = zone->radius() * zt.lossyScale().x;
        bool within = math::Distance(owner->transform().position(), zt.position()) < radius;
        if (within || isActorInsideDropArea)
            isActorInsideDropArea = !isActorInsideDropArea && !owner->BackStack.empty();
    } else {
        isActorInsideDropArea = false;
    }
    // Chosen anew each frame, so the aim moves to another castle as the fill counts change. With
    // the owner dead or gone there is no target, and the aiming loop idles.
    if (owner && owner->isAlive)
        ToCastle = ChooseTarget();
    else
        ToCastle.Reset();
}

// ---------------------------------------------------------------- building

void Balista::PrepareOwnMaterials() {
    // These are the material slots Initialize tints, 1 for the first two renderers and 0 for the
    // others; keep both places in step.
    if (MeshRenderer* r = SkinnedRenderer.get()) r->PrepareMaterialCopy(1);
    if (MeshRenderer* r = renderer.get()) r->PrepareMaterialCopy(1);
    if (MeshRenderer* r = renderer2.get()) r->PrepareMaterialCopy(0);
    for (auto& r : renderers)
        if (r) r->PrepareMaterialCopy(0);
}

void Balista::Initialize() {
    isInitialized = true;
    StackCount = 0;
    Actor* owner = ActorBelong.get();
    Color c = owner ? owner->color : Color(1, 1, 1, 1);
    Tint(SkinnedRenderer.get(), 1, c);
    Tint(renderer.get(), 1, c);
    Tint(renderer2.get(), 0, c);
    // The ground markings are meshes drawn in the ground plane already: lying flat is no tilt.
    if (!renderers.empty() && renderers[0]) renderers[0]->transform().SetRotation(math::Identity);
    for (auto& r : renderers)
        if (r) r->material().SetColor(c);
    // A ballista without an owner counts as the hero's here, and its colour above is white.
    isBelongToHero = !owner || !dynamic_cast<Enemy*>(owner);
    StartRoutine(ILookForPoorDown());
}

Routine Balista::ILookForPoorDown() {
    for (;;) {
        // The owner is read again on each pass, since it can change or die while the loop waits.
        Actor* owner = ActorBelong.get();
        if (!owner || !owner->isAlive) {
            co_await NextFrame();
            continue;
        }
        auto* rival = dynamic_cast<Enemy*>(owner);
        if (isActorInsideDropArea) {
            if (!rival) {
                // The hero loads only while the finger is off the joystick.
                if (JoystickController::singleton && !JoystickController::singleton->isStop) {
                    co_await NextFrame();
                    continue;
                }
            } else {
                // A rival stands still while it pours; the block after the wait lets its agent go
                // again.
                if (rival->agent) rival->agent->SetStopped(true);
                if (rival->animator) rival->animator->SetBool("Run", false);
            }
            // Tested before the brick is taken off, so a size of 1 means that this one is the
            // last.
            if (owner->BackStack.size() == 1 && owner->rigBuilder) owner->rigBuilder->SetEnabled(false);
            if (!owner->BackStack.empty()) {
                if (!rival) {
                    if (AudioGroups::singleton) AudioGroups::singleton->PlayStoneclip(true, 1);
                    haptics::Haptics::Get().SoftImpact();
                }
                Ref<Block> brick = owner->BackStack.back();
                owner->BackStack.pop_back();
                // Counted even if the block behind the reference is gone, so StackCount can exceed
                // the live bricks in Stack; Fire allows for that.
                ++StackCount;
                BattleStats::Count(Stat::BrickDelivered, !rival);
                if (tmp) tmp->text = std::to_string(StackCount) + "/" + std::to_string(BuildBricks);
                if (Block* b = brick.get()) {
                    Transform& t = b->transform();
                    // Tweens still moving the brick from its pickup would fight the jump below
                    // over the same transform.
                    Tweens::KillAll(t);
                    b->tween.Kill();
                    b->ThrowTween.Kill();
                    // While building, the first BricksAfterBuild bricks are used up and later ones
                    // start the pile. With BricksAfterBuild 10 and BuildBricks 20, brick 11 gets
                    // index 1 and brick 20 index 10; the count then drops to 10, so the next brick
                    // gets index 11. The pile has no gap only while BuildBricks is twice
                    // BricksAfterBuild.
                    int pileIndex = isActiveted ? StackCount : StackCount - BricksAfterBuild;
                    if (isActiveted || StackCount > BricksAfterBuild) {
                        // Piled on the ballista: these are its shots.
                        Stack.emplace_back(b);
                        b->state = BlockState::Loaded;
                        if (StackRig) t.SetParent(&StackRig->transform());
                        // A position local to StackRig, which is why the brick is parented before
                        // the jump is made.
                        Vector3 at{0, owner->StackOffset * static_cast<float>(pileIndex) * StackSpacing, 0};
                        b->tween = Tweens::NewSequence()
                                       .Append(Tweens::LocalJump(t, at, 5, 1, LoadSeconds))
                                       .Join(Tweens::LocalRotate(t, Vector3(0), LoadSeconds));
                    } else {
                        // The first ten build the ballista and leave the game into the pool.
                        t.SetParent(nullptr);
                        b->state = BlockState::Flying;
                        // Taken now and captured by the callback, which uses nothing of the
                        // ballista and so does not depend on it when the jump ends.
                        Ref<::Level> lv = OwnerLevel();
                        b->tween = Tweens::NewSequence()
                                       .Append(Tweens::Jump(t, transform().position(), 5, 1, LoadSeconds))
                                       .Join(Tweens::Rotate(t, Vector3(0), LoadSeconds))
                                       .OnComplete([brick, lv] {
                                           Block* done = brick.get();
                                           if (!done) return;
                                           if (lv)
                                               lv->ReturnToPool(*done);
                                           else
                                               done->gameObject().SetActive(false);
                                       });
                    }
                }
                if (!isActiveted && StackCount >= BuildBricks) {
                    if (!rival) StartRoutine(OpenedFollowUp(PlayerLevel(owner)));
                    Activate();
                    // Bricks spent on building leave the count, which from here on stands for the
                    // shots left.
                    StackCount = BricksAfterBuild;
                }
            } else if (RivalStopped(rival)) {
                // A rival that was halted here and has nothing more to give is sent for new
                // bricks; for the hero RivalStopped is false.
                rival->GoBackToCollect();
            }
            // Sets the pace: at most one brick per PourInterval.
            co_await Wait(PourInterval);
        }
        // The owner is looked up again because it may have changed during the wait. This also runs
        // on passes outside the drop area, so a rival halted on an earlier pass is released there
        // too.
        if (auto* r = dynamic_cast<Enemy*>(ActorBelong.get()); RivalStopped(r)) {
            r->agent->SetStopped(false);
            if (r->animator) r->animator->SetBool("Run", true);
        }
        co_await NextFrame();
    }
}

void Balista::ReserveForBricks(size_t bricks) {
    // Makes room ahead so that adding bricks need not reallocate. Stack takes `bricks` as its
    // total, the rig as an addition: with 3 children and 20 bricks it reserves 23.
    Stack.reserve(bricks);
    if (StackRig) StackRig->transform().ReserveChildren(static_cast<size_t>(StackRig->transform().childCount()) + bricks);
}

void Balista::Activate() {
    // Set before the loop starts, because CheckForFire idles while it is false.
    isActiveted = true;
    StartRoutine(CheckForFire());
    if (navmeshobs) navmeshobs->SetEnabled(true);
    if (ActualCollider) ActualCollider->SetEnabled(true);
    for (Transform* child : transform().children()) child->gameObject().SetActive(true);
    // Has to follow the loop above, which would switch this marking on again if it is a direct
    // child.
    if (!renderers.empty() && renderers[0]) renderers[0]->gameObject().SetActive(false);
    if (auto* fx = ParticleManager::Instance())
        fx->SpawnParticle(ParticleType::Smoke, transform().position(), kLandingEffectSeconds);
    if (isBelongToHero && AudioManager::Singleton) AudioManager::Singleton->Play(AudioType::Balista);
}

void Balista::DeActivate() {
    StopAllRoutines();
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- shooting

Routine Balista::CheckForFire() {
    // One pass is one shot: turn towards the target for AimSeconds, then ask for the animation.
    // Update may swap the target in between, and the time already spent aiming still counts.
    for (;;) {
        if (!ToCastle || !isActiveted) {
            co_await NextFrame();
            continue;
        }
        float remaining = AimSeconds;
        while (remaining > 0) {
            if (Castle* target = ToCastle.get()) {
                Actor* targetOwner = target->ActorBelong.get();
                if (!targetOwner || !targetOwner->isAlive) {
                    // Update picks a new target on a later frame; until then the countdown stands
                    // still.
                    ToCastle.Reset();
                } else {
                    float dt = GameTime().deltaTime();
                    Transform& t = transform();
                    Vector3 aim = target->transform().position();
                    // Aiming at the ballista's own height keeps it upright, turning it only
                    // sideways towards a higher or lower castle.
                    aim.y = t.position().y;
                    Vector3 dir = aim - t.position();
                    // With the castle straight above or below, the flattened direction is zero and
                    // gives no heading to turn to.
                    if (math::SqrMagnitude(dir) > math::Epsilon) {
                        Vector3 forward = math::RotateTowards(t.forward(), dir, rotateSpeed * dt, 0);
                        t.SetRotation(math::LookRotation(forward));
                    }
                    // Only frames with a live target count: with AimSeconds 2 and the target lost
                    // for 1 second, the shot is asked for after about 3.
                    remaining -= dt;
                }
            }
            co_await NextFrame();
        }
        // The brick leaves later, when the animation's event calls Fire. Until Fire clears
        // isShooting, further passes go on aiming but do not ask for another shot.
        if (!isShooting && StackCount > 0) {
            if (animator) animator->SetBool("Fire", true);
            isShooting = true;
        }
        co_await NextFrame();
    }
}

void Balista::ShowEmpty() {
    Vector3 at = transform().position() + Vector3(0, EmptyPopUpHeight, 0);
    GameObject* shown = EmptyPopUp.get();
    if (!shown) {
        if (auto* fx = ParticleManager::Instance()) shown = fx->SpawnParticle(ParticleType::EmptyPopUp, at);
        // The first pop-up is spawned without a lifetime and kept, so later calls take the other
        // branch and replay it.
        EmptyPopUp = shown;
    } else {
        shown->transform().SetPosition(at);
        shown->SetActive(true);
        for (ParticleSystem* ps : shown->GetComponentsInChildren<ParticleSystem>()) {
            // Stopped first so that the effect starts over even if it is still playing.
            ps->Stop(true);
            ps->Play();
        }
    }
    if (!shown) return;
    // Kept for the next emptying: it only hides itself once it has played.
    Ref<GameObject> keep(shown);
    Tweens::DelayedCall(kEmptyShowSeconds, [keep] {
        if (GameObject* g = keep.get()) g->SetActive(false);
    }).SetTarget(shown);
}

// Called by the animation's event, so the target or the bricks may have gone since the shot was
// asked for; then nothing is launched.
void Balista::Fire() {
    Castle* target = ToCastle.get();
    if (StackCount > 0 && target) {
        Ref<Block> brick;
        // Takes the newest brick and drops references whose block no longer exists.
        while (!Stack.empty() && !brick) {
            brick = Stack.back();
            Stack.pop_back();
        }
        if (Block* b = brick.get()) {
            // Zero is relative to the rig, so it must be set before the brick is detached; the
            // shot then starts from the rig's origin.
            b->transform().SetLocalPosition(math::Zero);
            b->transform().SetParent(nullptr);
        }
        // The count falls even when no live brick was found, so such a shot is used up without a
        // launch.
        --StackCount;
        if (StackCount == 0) ShowEmpty();
        if (Block* b = brick.get()) {
            // The owner is tested at the moment of the shot, not through isBelongToHero, which
            // dates from Initialize.
            BattleStats::Count(Stat::BallistaShot, dynamic_cast<Hero*>(ActorBelong.get()) != nullptr);
            Launch(*b, *target);
        }
    }
    // Outside the condition on purpose: if a shot without a target left isShooting set, the aiming
    // loop would never ask for another.
    isShooting = false;
    if (animator) animator->SetBool("Fire", false);
}

// The brick is tested against the castle it was fired at, whatever the ballista aims
// at later, and goes back to the pool where its jump ends if it lands nowhere.
void Balista::Launch(Block& brick, Castle& target) {
    Ref<Block> ref(&brick);
    Ref<Castle> firedAt(&target);
    Ref<::Level> lv = OwnerLevel();
    Transform& t = brick.transform();
    Tweens::KillAll(t);
    // A brick fired while still jumping onto the pile would otherwise be pulled by both tweens.
    brick.tween.Kill();
    brick.state = BlockState::Flying;
    // A rival's shot is heard only when the castle it is aimed at is on screen.
    if (AudioManager::Singleton && (isBelongToHero || target.IsOnScreen()))
        AudioManager::Singleton->Play(AudioType::BalistaShot);
    brick.tween = Tweens::Jump(t, target.transform().position() + math::Up, ShotJumpPower, 1, ShotSeconds)
                      .OnUpdate([ref, firedAt, lv] {
                          Block* b = ref.get();
                          Castle* c = firedAt.get();
                          // A brick that is no longer Flying has been dealt with elsewhere and
                          // must not damage the castle.
                          if (!b || !c || b->state != BlockState::Flying) return;
                          SphereCollider* zone = c->Dropcollider.get();
                          if (!zone) return;
                          // The hit counts one unit inside the drop zone's edge: radius 3 at scale
                          // 2 gives a reach of 5.
                          float reach = zone->radius() * zone->transform().lossyScale().x - 1;
                          // Copied before the brick goes back to the pool, because the explosion
                          // is placed here afterwards.
                          Vector3 at = b->transform().position();
                          if (math::Distance(at, c->transform().position()) >= reach) return;
                          c->GetDamage();
                          if (lv)
                              lv->ReturnToPool(*b);  // kills this jump
                          else
                              b->tween.Kill();
                          b->gameObject().SetActive(false);
                          if (auto* fx = ParticleManager::Instance())
                              fx->SpawnParticle(ParticleType::FuseBomb, at, kLandingEffectSeconds);
                      })
                      .OnComplete([ref, lv] {
                          Block* b = ref.get();
                          // The same test as in the update keeps a brick that has already been
                          // taken back from being returned a second time.
                          if (!b || b->state != BlockState::Flying) return;
                          if (lv)
                              lv->ReturnToPool(*b);
                          else
                              b->gameObject().SetActive(false);
                      });
}
