/*
 * Runs an archer's bow in two modes. While the archer has a target, a looping routine keeps the
 * animator's Fire flag up; without one, Update eases the bow back to its rest rotation and ends
 * the routine. Aiming begins on enable, or at the game start event if the battle has not begun,
 * and Update restarts it if it is not running. The loop launches no arrows: Fire does that as a
 * separate entry point, taking one from the shared pool, marking it with bow and owner, and
 * tweening it to a scattered landing point.
 */
#include "fighters/BowWeapon.h"

#include "battle/GameManager.h"
#include "battle_ui/AudioManager.h"
#include "fighters/Archer.h"
#include "fighters/Hero.h"
#include "fighters/Projectile.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SimplePool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "session/stats/BattleStats.h"
#include "siege/Castle.h"

using namespace platform;

namespace {

// Without a running battle controller the bow returns its own arrows.
Routine ReturnArrow(Ref<GameObject> arrow, float seconds) {
    co_await Wait(seconds);
    // The arrow is looked up after the wait because it may have been destroyed meanwhile; the Ref
    // is then empty and nothing goes back to the pool.
    if (GameObject* g = arrow.get()) {
        if (auto* box = g->GetComponent<BoxCollider>()) box->SetEnabled(false);
        SimplePool::Despawn(g);
    }
}

}  // namespace

void BowWeapon::Awake() {
    // The pose at Awake becomes the rest pose, replacing any value the field held before.
    lookRotation = transform().localEulerAngles();
    FindReferences();
}

void BowWeapon::FindReferences() {
    // Only empty references are looked up, so preset ones are kept. OnEnable calls this again,
    // which gives a lookup that failed at Awake another chance.
    if (!archer) archer = GetComponentInParent<::Archer>(true);
    if (!castle) castle = GetComponentInParent<Castle>(true);
    if (!gameManager_) gameManager_ = GameManager::Instance();
}

void BowWeapon::Start() {
    // The owner and the bow are written on each arrow as it leaves (a castle changes hands).
    // The first bow to start fills the pool for every bow already built, asleep ones too:
    // archers appear as castles grow, and building their arrows then would be mid-battle.
    if (!Ammo.valid() || arrowsPreloaded_) return;
    int bows = 0;
    for (BowWeapon* b : FindObjectsOfType<BowWeapon>(true))
        if (!b->arrowsPreloaded_ && b->Ammo.valid() && b->Ammo.id() == Ammo.id()) {
            // Marking every bow with the same ammo makes the later ones return at the guard above.
            // With three such bows the first to start preloads 2 * 3 = 6 arrows and the other two
            // none.
            b->arrowsPreloaded_ = true;
            ++bows;
        }
    SimplePool::Preload(Ammo, PreloadedArrows * bows);
}

void BowWeapon::OnEnable() {
    Weapon::OnEnable();
    FindReferences();
    ::GameManager* gm = gameManager_.get();
    if (gm && gm->isStarted) {
        StartAiming();
    } else if (gm && !gameStartHandle_) {
        // The handle test keeps a second subscription from being added while one is pending.
        gameStartHandle_ = gm->OnGameStart.Subscribe([this] { StartAiming(); });
    }
}

void BowWeapon::OnDisable() {
    // Stopping the routine does not lower the flag, so it is lowered here.
    SetFire(false);
    Weapon::OnDisable();
    // Nothing of this enable outlives it: the next one starts afresh.
    if (::GameManager* gm = gameManager_.get()) gm->OnGameStart.Unsubscribe(gameStartHandle_);
    gameStartHandle_ = {};
    StopAiming();
}

bool BowWeapon::isAiming() const {
    Engine* e = Engine::TryGet();
    // A handle can outlast its routine, so the engine is asked as well.
    return MyCouroutine && e && e->IsRunning(MyCouroutine);
}

void BowWeapon::StartAiming() {
    if (isAiming() || !isActiveAndEnabled()) return;
    MyCouroutine = StartRoutine(PrepareToAttack());
}

void BowWeapon::StopAiming() {
    if (MyCouroutine) StopRoutine(MyCouroutine);
    MyCouroutine = {};
}

void BowWeapon::SetFire(bool on) {
    if (::Archer* a = archer.get())
        if (Animator* an = a->animator.get()) an->SetBool("Fire", on);
}

void BowWeapon::Update() {
    // This holds the bow still before the battle starts; with no game manager at all the bow keeps
    // working.
    if (::GameManager* gm = gameManager_.get(); gm && !gm->isStarted) return;
    ::Archer* a = archer.get();
    if (!a) return;
    if (a->TargetedEnemy) {
        if (!isAiming()) StartAiming();
        return;
    }
    Transform& t = transform();
    // The share of the remaining turn made this frame: at 1/60 s it is 20/60, a third. From 0.05 s
    // upwards it is clamped to 1 and the bow snaps to rest.
    float k = math::Clamp01(GameTime().deltaTime() * TurnBackRate);
    t.SetLocalRotation(math::Slerp(t.localRotation(), math::Euler(lookRotation), k));
    // StopAiming empties the handle, so this runs once per lost target and not on every idle
    // frame.
    if (MyCouroutine) {
        StopAiming();
        SetFire(false);
    }
}

Routine BowWeapon::PrepareToAttack() {
    for (;;) {
        ::Archer* a = archer.get();
        if (a && a->TargetedEnemy) {
            // A fresh random delay on each pass keeps archers that gain a target together from
            // drawing in step.
            co_await Wait(Random::Get().Range(0.0f, 1.0f));
            SetFire(true);
            co_await NextFrame();
        } else {
            SetFire(false);
            // The loop has no exit of its own; without this yield a pass with no target would spin
            // within one frame.
            co_await NextFrame();
        }
    }
}

Routine BowWeapon::EnableFakeArrow() {
    if (GameObject* fake = ArrowFakeDraw.get()) fake->SetActive(true);
    co_await Wait(FakeArrowSeconds);
}

void BowWeapon::Fire() {
    if (GameObject* fake = ArrowFakeDraw.get()) fake->SetActive(false);
    ::Archer* a = archer.get();
    if (!a || !Ammo.valid()) return;

    // With the target gone, the shot goes to its last known place and facing, with the widest
    // lead.
    Vector3 aim = a->LastTargetPos, facing = a->LastTargetForward;
    float lead = LostTargetLead;
    if (IDamageable* target = a->TargetedEnemy.get()) {
        aim = target->transform().position();
        facing = target->transform().forward();
        lead = a->TargetedEnemy.As<Hero>() ? HeroLead : RivalLead;
    }

    const Transform& from = ArrowFakeDraw ? ArrowFakeDraw->transform() : transform();
    GameObject* arrow = SimplePool::Spawn(Ammo, from.position(), from.rotation());
    if (!arrow) return;
    if (Actor* owner = castle ? castle->ActorBelong.get() : nullptr)
        BattleStats::Count(Stat::ArrowShot, owner->IsHero());
    Transform& at = arrow->transform();
    // A pooled arrow may still carry the tween of an earlier flight, which would fight the new
    // jump over its position.
    Tweens::KillAll(at);
    if (auto* p = arrow->GetComponentInChildren<Projectile>(true)) {
        p->weapon = this;
        // Enemy::OnTriggerEnter compares this owner with itself, so a rival is not hurt by its own
        // castle's arrows.
        p->actorBelong = castle ? castle->ActorBelong : Ref<Actor>();
    }
    Ref<GameObject> ref(arrow);
    ::GameManager* gm = gameManager_.get();
    // In the fallback the arrow lives 0.4 s, a little longer than its 0.35 s flight, so it lands
    // before it is returned.
    if (gm && gm->isActiveAndEnabled())
        gm->StartRoutine(gm->DespawnBullet(ref));
    else
        StartRoutine(ReturnArrow(ref, ArrowLifeSeconds));

    Random& rnd = Random::Get();
    // Against a hero the arrow lands from 0.2 behind to 2.2 ahead along the target's facing; for a
    // rival the upper end is 1.5, for a lost target 2.8. The second offset follows the archer's
    // forward.
    float along = rnd.Range(SpreadMin, lead);
    float across = rnd.Range(SpreadMin, SpreadAlongShot);
    Vector3 to = aim + facing * along + a->transform().forward() * across;
    Tweens::Jump(at, to, ArrowJumpPower, 1, ArrowSeconds)
        .OnUpdate([ref, last = at.position()]() mutable {
            GameObject* g = ref.get();
            if (!g) return;
            Vector3 now = g->transform().position();
            Vector3 velocity = now - last;
            last = now;
            // A step of almost no length has no direction to look along, so the arrow keeps its
            // last rotation.
            if (math::SqrMagnitude(velocity) > math::Epsilon)
                g->transform().SetRotation(math::LookRotation(math::Normalized(velocity)));
        });

    if (GameObject* fake = ArrowFakeDraw.get()) fake->SetActive(false);
    if (ParticleSystem* dust = dustParticle.get()) {
        dust->Stop(false);
        dust->Play();
    }
    at.SetLocalScale(math::One);
    if (AudioManager::Singleton && castle && castle->IsOnScreen()) AudioManager::Singleton->Play(AudioType::Arrow);
}
