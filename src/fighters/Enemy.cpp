/*
 * Plays a rival fighter that gathers bricks, carries them to its castles or ballista, and fights.
 * Each collected brick triggers the next choice of destination in Collect, while Update catches
 * what that misses: arrival, a pooled target, or a rival that is stuck. GoBackToCollect is the
 * common fallback, which sends the rival to a random lying brick. NavTarget is the current goal,
 * and watched_ with navTargetHandle_ track the one brick whose collection by others is listened
 * for. The game start event sets the rival moving, and Die switches its parts off before its
 * routines are stopped.
 */
#include "fighters/Enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/variants/M_AB.h"
#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/AIAttackBehaviour.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "fighters/Projectile.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/haptics/Haptics.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenMarker.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/Collectable.h"

using namespace platform;

namespace {

Random& Rng() {
    return Random::Get();
}

bool IsLying(const Block* b) {
    // The state alone is not enough: a brick whose object is switched off does not count, even if
    // its state still says lying.
    return b && b->gameObject().activeInHierarchy() &&
           (b->state == BlockState::Lying || b->state == BlockState::Settling);
}

}  // namespace

// --- creation and start -----------------------------------------------------------------

void Enemy::Awake() {
    AIAttackBehaviour::Register();  // the attack state's hook (also registered at start-up)
    if (!agent) agent = GetComponent<NavMeshAgent>();
    isAlive = true;
    // The first castle in the list is the home castle; Collect relies on the same position.
    if (!Castles.empty())
        if (Castle* home = Castles[0].get()) home->ActorBelong = this;

    if (GameObject* rig = StackRig.get()) {
        initialStackRigLocalPos = rig->transform().localPosition();
        initialStackRigRotation = rig->transform().localRotation();
    }
    if (GameObject* stable = StableReferenceRig.get()) {
        // The local position is recorded before the rig moves one level up, so it is relative to
        // the original parent.
        initialStableReferenceRigLocalPos = stable->transform().localPosition();
        if (Transform* parent = stable->transform().parent()) stable->transform().SetParent(parent->parent());
    }

    if (auto* s = UserDataManagerSingleton::Instance()) UserDataManager = s->userDataManager;
    SetCostume();
    SetHat();
}

int Enemy::LooksLevel() const {
    const ::UserDataManager* u = UserDataManager;
    if (!u)
        if (auto* s = UserDataManagerSingleton::Instance()) u = s->userDataManager;
    // Without user data the level counts as 0, which means no costume and the default hat.
    return u ? u->UserData.Progress.Level() : 0;
}

void Enemy::SetCostume() {
    const int level = LooksLevel();
    if (level <= 2) return;
    const int r = Rng().Range(0, 99);
    // The chance grows with the level: at level 10 the limit is 85 - 20 = 65, so rolls of 66 and
    // above earn a costume.
    if (85 - 2 * level >= r) return;
    WearCostume(Rng().Range(1, CostumeCount));
}

void Enemy::SetHat() {
    const int level = LooksLevel();
    // The same scheme with a lower limit, so hats are more common than costumes: at level 10 rolls
    // from 41 up give a special hat. At level 2 or below no roll is made.
    if (level > 2 && 60 - 2 * level < Rng().Range(0, 99)) {
        WearHat(Rng().Range(1, HatCount));
        return;
    }
    WearHat(0);
    // The default hat wears the rival's colour.
    GameObject* rig = Hatrig.get();
    Transform* parent = rig ? rig->transform().parent() : nullptr;
    // The cap's renderer is looked for on the hat rig's parent, or on HatRigReference if there is
    // no rig or it has no parent.
    GameObject* holder = parent ? &parent->gameObject() : HatRigReference.get();
    if (MeshRenderer* cap = holder ? holder->GetComponent<MeshRenderer>() : nullptr) cap->material(0).SetColor(color);
}

void Enemy::Start() {
    Actor::Start();
    isStopped = false;
    Hero = Hero::Instance();
    gameObject().SetTag(BattleLayers::EnemyTag);
    if (::GameManager* gm = GameManager.get()) {
        // A separate reference is kept so that OnDestroy can unsubscribe from the same manager.
        gameManagerRef_ = gm;
        gameStartHandle_ = gm->OnGameStart.Subscribe([this] {
            GoBackToCollect();
            // The routines that look for enemies and attacks run only when this check passes;
            // collecting starts either way.
            if (M_AB::CurrentABCheck(AB::ShootingBricks)) {
                StartRoutine(IlookForEnemy());
                StartRoutine(ILookForAttack());
                StartRoutine(LookForAttack());
            }
        });
    }
}

void Enemy::OnDestroy() {
    StopWatchingTarget();
    if (auto* gm = dynamic_cast<::GameManager*>(gameManagerRef_.get())) gm->OnGameStart.Unsubscribe(gameStartHandle_);
}

// --- choosing where to go ----------------------------------------------------------------

bool Enemy::Walk(const Vector3& to) {
    NavMeshAgent* a = agent.get();
    // False means that there is no usable agent or that it refused the destination; callers use
    // this to try another goal.
    return a && a->isActiveAndEnabled() && a->SetDestination(to);
}

bool Enemy::WalkIntoDropArea(const SphereCollider* drop, const Vector3& fallback) {
    if (!drop) return Walk(fallback);
    const Vector3 centre = drop->transform().position();
    // Only the x scale is used. A radius of 2 at scale 1.5 gives r = 3, and "well inside" then
    // means less than 2.55 from the centre, ignoring height.
    const float r = drop->radius() * drop->transform().lossyScale().x;
    auto wellInside = [&](Vector3 p) {
        p -= centre;
        p.y = 0;
        return math::Magnitude(p) < r * 0.85f;
    };
    // The agent may move an off-mesh destination to the nearest edge, which can lie at the rim.
    if (Walk(centre) && wellInside(agent->destination())) return true;
    // A castle or ballista stands on its own drop point, cut out of the mesh: aim at the
    // walkable ground inside the area on the rival's side, then around it.
    const NavMesh* nav = Engine::Get().GetSystem<NavMesh>();
    if (!nav || r <= 0) return Walk(fallback);
    Vector3 toMe = transform().position() - centre;
    toMe.y = 0;
    // A rival standing on the centre has no direction to it, and a zero vector cannot be
    // normalised, so a fixed direction is used.
    if (math::SqrMagnitude(toMe) < 1e-4f) toMe = {0, 0, 1};
    toMe = math::Normalized(toMe);
    // The search starts on the rival's own side and swings alternately left and right until it
    // reaches the far side, so nearer ground is preferred. At most 8 * 2 = 16 points are tried.
    constexpr float turns[] = {0, 45, -45, 90, -90, 135, -135, 180};
    constexpr float depths[] = {0.55f, 0.75f};
    for (float turn : turns) {
        const float rad = turn * math::Deg2Rad;
        // Turns toMe by the angle in the ground plane; the length stays 1, so depth alone sets the
        // distance from the centre.
        const Vector3 dir{toMe.x * std::cos(rad) - toMe.z * std::sin(rad), 0, toMe.x * std::sin(rad) + toMe.z * std::cos(rad)};
        for (float depth : depths) {
            Vector3 hit;
            // With r = 3 the points lie 1.65 and 2.25 from the centre, and the sample may shift by
            // up to 1.5. That can carry it out of the area, so the hit is checked again.
            if (!nav->SamplePosition(centre + dir * (r * depth), hit, r * 0.5f)) continue;
            // The destination is tested once more after Walk, because the agent may have moved it.
            if (wellInside(hit) && Walk(hit) && wellInside(agent->destination())) return true;
        }
    }
    // No point passed, so a destination at the rim is accepted after all, and the fallback is the
    // last resort.
    return Walk(centre) || Walk(fallback);
}

void Enemy::StopWatchingTarget() {
    // The brick may be gone already; its Ref is then empty and only the handle is left to clear.
    if (ICollectNotifier* w = watched_.get()) w->OnCollect().Unsubscribe(navTargetHandle_);
    navTargetHandle_ = {};
    watched_.Reset();
}

void Enemy::SetNavTarget(ICollectNotifier* target, bool watch) {
    // One watched brick at a time: the handler on the previous one goes.
    StopWatchingTarget();
    NavTarget = target;
    if (!watch || !target) return;
    // The handler holds a Ref because this rival may be destroyed before the brick is collected.
    Ref<Enemy> self(this);
    navTargetHandle_ = target->OnCollect().Subscribe([self](Actor& collector) {
        Enemy* e = self.get();
        // The rival's own pick-up is ignored here, since Collect chooses the next goal for it.
        if (!e || &collector == e) return;
        // The brick is the collector's now; the event clears its handlers after this.
        e->navTargetHandle_ = {};
        e->watched_.Reset();
        if (!e->iscollectingBack) e->GoBackToCollect();
    });
    watched_ = target;
}

// The result says whether a brick was chosen, not whether it can be reached; pathFound reports
// that. With no level or no lying brick, the current target is left untouched.
bool Enemy::WalkToRandomBrick(bool watch, bool* pathFound) {
    if (pathFound) *pathFound = false;
    Level* l = level.get();
    if (!l) return false;
    // Bricks that were destroyed or pooled are not lying anywhere: they leave the list.
    std::erase_if(l->ActiveBlocks, [](const Ref<Block>& b) { return !b || b->state == BlockState::Pooled; });
    int candidates = 0;
    for (const Ref<Block>& b : l->ActiveBlocks) candidates += IsLying(b.get()) ? 1 : 0;
    if (candidates == 0) return false;
    // Counting first and then walking the list again gives each lying brick the same chance
    // without building a second list. With three lying and pick = 1, the first is passed, pick
    // drops to 0 and the second is chosen.
    int pick = Rng().Range(0, candidates - 1);
    Block* chosen = nullptr;
    for (const Ref<Block>& b : l->ActiveBlocks) {
        if (!IsLying(b.get())) continue;
        if (pick-- == 0) {
            chosen = b.get();
            break;
        }
    }
    if (!chosen) return false;
    SetNavTarget(chosen, watch);
    const bool ok = Walk(chosen->transform().position());
    if (pathFound) *pathFound = ok;
    return true;
}

void Enemy::GoBackToCollect() {
    if (!isAlive) return;
    if (Animator* a = animator.get()) a->SetBool("Run", true);
    // The agent may have been stopped, and a new destination alone might not set it moving.
    if (NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled()) a->SetStopped(false);
    // Tells a brick that was chosen but cannot be reached from no brick at all; only the first
    // case asks the level to spawn.
    bool pathFound = false;
    // With no brick lying anywhere there is nothing to choose: the rival keeps its way.
    if (WalkToRandomBrick(false, &pathFound) && !pathFound)
        if (Level* l = level.get()) l->ForceToSpawn = true;
}

Block* Enemy::NearestBrickAround() const {
    uint32_t mask = blockLayer;
    // An unset mask would match no layer, so the stones layer stands in.
    if (mask == 0) mask = Layers::Mask(Layers::NameToLayer(BattleLayers::Stones));
    const Vector3 here = transform().position();
    const ICollectNotifier* current = NavTarget.get();
    // The search sphere lies around the rival, but closeness is measured from its current target.
    // With the rival at 0, the target at 3 and bricks at 1 and 4, both in range, the one at 4 wins
    // with a distance of 1 against 2.
    const Vector3 from = current ? current->transform().position() : here;
    Block* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    // Asked every few frames by every rival: the list is kept (per thread, as engines may
    // run side by side), and nothing in the loop queries again.
    thread_local std::vector<Collider*> nearby;
    // Room for every brick the level holds (no-op once there): a busier stretch grows nothing.
    if (const Level* l = level.get()) nearby.reserve(l->PooledBlocks.capacity());
    Physics::OverlapSphere(here, NearBrickRadius, nearby, mask, QueryTriggerInteraction::Ignore);
    for (Collider* c : nearby) {
        Block* b = c ? c->gameObject().GetComponentInParent<Block>() : nullptr;
        if (!IsLying(b)) continue;
        const float d = math::Distance(from, b->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = b;
        }
    }
    return best;
}

void Enemy::Collect(Collider& other, Block& block) {
    // The base class handles the brick first, so the stack size read below is the one it leaves.
    Actor::Collect(other, block);
    if (!isAlive) return;

    // Rolls run from 0 to 9999, so these chances are in ten-thousandths: a value of 500 would mean
    // 5 %. Here the rival ignores nearby bricks and heads for a random one, and this is the one
    // case that watches its target.
    if (Rng().Range(0, 9999) < WanderChance) {
        WalkToRandomBrick(true);
        return;
    }
    // Only a stack above DeliverAbove makes a delivery possible, and even then it takes a roll;
    // otherwise the rival goes on gathering.
    if (static_cast<int>(BackStack.size()) > DeliverAbove) {
        if (Rng().Range(0, 9999) < DeliverChance) {
            const int r3 = Rng().Range(0, 9999);
            Castle* home = !Castles.empty() ? Castles[0].get() : nullptr;
            // A level may have fewer ballistas than fighters.
            Balista* ballista = home ? home->Balista.get() : nullptr;
            // Before it is built the count is loading progress, not ammunition: a half-built
            // ballista (5 to 19 of 20) would otherwise never be finished.
            if (r3 < BallistaChance && home && home->castleIndex >= BallistaFromCastleIndex && ballista &&
                (ballista->StackCount < BallistaHungryBelow || !ballista->isActiveted)) {
                WalkIntoDropArea(ballista->DropCollider.get(), ballista->transform().position());
                return;
            }
            int owned = 0;
            for (const Ref<Castle>& c : Castles) owned += c ? 1 : 0;
            if (owned > 0) {
                int pick = Rng().Range(0, static_cast<int>(Castles.size()) - 1);
                Castle* castle = Castles[static_cast<size_t>(pick)].get();
                // A destroyed castle leaves an empty entry that can still be drawn, because the
                // pick covers the whole list; the home castle then takes its place.
                if (!castle) castle = home;
                if (castle) WalkIntoDropArea(castle->Dropcollider.get(), castle->transform().position());
            }
            return;
        }
        if (Block* near = NearestBrickAround()) {
            SetNavTarget(near, false);
            Walk(near->transform().position());
        } else {
            WalkToRandomBrick(false);
        }
        return;
    }
    if (Block* near = NearestBrickAround()) {
        SetNavTarget(near, false);
        // The nearest brick may be out of reach; a random one is then tried.
        if (!Walk(near->transform().position())) GoBackToCollect();
    } else {
        WalkToRandomBrick(false);
    }
}

void Enemy::DropStaleTarget() {
    // A destroyed target reads empty by itself (a brick handed to a neutral castle leaves the game).
    if (!NavTarget) {
        // The watched brick is gone, so there is nothing to unsubscribe from and the handle is
        // just dropped.
        if (navTargetHandle_ && !watched_) navTargetHandle_ = {};
        return;
    }
    const Block* b = NavTarget.As<Block>();
    // Only bricks can go stale this way; targets of other types are left as they are.
    if (!b || b->state != BlockState::Pooled) return;
    // Pooled while this rival walked to it: it is lying nowhere any more.
    StopWatchingTarget();
    NavTarget.Reset();
    if (!iscollectingBack) GoBackToCollect();
}

// --- per-frame step ---------------------------------------------------------------------

void Enemy::Update() {
    Actor::Update();
    anger -= AngerFalloff;
    // Runs ahead of the battle check below, so a pooled target is let go even when the rest of the
    // step is skipped.
    DropStaleTarget();

    const ::Hero* hero = Hero.get();
    const ::GameManager* gm = GameManager.get();
    if (!hero || !hero->isAlive || !isAlive || !gm || !gm->isStarted) return;

    NavMeshAgent* a = agent.get();
    // The destination is compared only while there is a path, since without one it says nothing
    // about arrival.
    if (a && a->isActiveAndEnabled() && a->hasPath() && math::Distance(transform().position(), a->destination()) < ArriveDistance)
        GoBackToCollect();
    else if (a && a->isActiveAndEnabled() && HeldUp(*a))
        GoBackToCollect();
    ChaseSpeed();
}

bool Enemy::HeldUp(const NavMeshAgent& a) {
    // Emptied in its own drop area: the castle only sends it on while it still has bricks to
    // pour, so a rival whose way ends short of a point by the wall would stand there for good.
    if (BackStack.empty() && !iscollectingBack)
        for (const Ref<Castle>& ref : Castles) {
            const Castle* c = ref.get();
            // The list may still hold a castle that has changed hands, so the owner is checked
            // too. The rival must also be inside the drop area with its destination close by; one
            // merely passing through is not held up.
            if (c && c->ActorBelong.get() == this && IsInsideDropArea(*c) &&
                math::Distance(a.destination(), transform().position()) < HeldUpRadius)
                return true;
        }
    // Walking without getting anywhere (pressed against a wall or another fighter).
    const double now = Engine::Get().time().time();
    const Vector3 here = transform().position();
    // The clock restarts whenever the rival is stopped, has no path or has moved far enough from
    // the last mark. Were HeldUpProgress 0.5, a slow walker would set a new mark after each half
    // unit and not count as stuck.
    if (a.isStopped() || !a.hasPath() || math::Distance(here, heldUpFrom_) > HeldUpProgress) {
        heldUpFrom_ = here;
        heldUpSince_ = now;
        return false;
    }
    if (now - heldUpSince_ < HeldUpSeconds) return false;
    // A new mark gives the next destination a full HeldUpSeconds before the rival can be called
    // stuck again.
    heldUpFrom_ = here;
    heldUpSince_ = now;
    return true;
}

void Enemy::ChaseSpeed() {
    NavMeshAgent* a = agent.get();
    const ::Hero* hero = Hero.get();
    if (!a || !hero) return;
    const Vector3 here = transform().position();
    const Vector3 toHero = hero->transform().position() - here;
    float speed = a->speed();
    const float angle = math::Angle(transform().forward(), toHero);
    if (math::Magnitude(toHero) < ChaseRange && angle < ChaseAngle)
        speed += (ChaseAngle - angle) * ChaseGain;
    else
        speed -= ChaseFalloff;
    a->SetSpeed(std::clamp(speed, MinAgentSpeed, MaxAgentSpeed));
}

// --- contacts ---------------------------------------------------------------------------

void Enemy::OnTriggerEnter(Collider& other) {
    // A fallen rival reacts to nothing, not even through the base class call at the end.
    if (!isAlive) return;
    GameObject& g = other.gameObject();
    if (g.CompareTag(BattleLayers::PlayerTag)) {
        if (auto* hero = g.GetComponentInParent<::Hero>(true)) hero->DropCubes(false);
    } else if (g.CompareTag(BattleLayers::EnemyTag)) {
        auto* rival = g.GetComponentInParent<Enemy>(true);
        if (rival && rival != this) {
            Block* picked = rival->DropCubes(true);
            // The roll runs from 0 to 999, so a BumpBackChance of 300 would pass on 0 to 299, or
            // 30 %. Without a dropped brick there is nothing to fetch, and the rival goes back to
            // collecting.
            if (Rng().Range(0, 999) <= BumpBackChance - 1 && picked) {
                Vector3 target = picked->transform().position();
                // The brick may still be in the air, so the point is set to this fighter's own
                // height.
                target.y = transform().position().y;
                // Started on the other rival, so that its own StopAllRoutines ends it if it falls.
                rival->StartRoutine(rival->CollectectBackDroped(target));
            } else {
                rival->GoBackToCollect();
            }
        }
    } else if (!g.CompareTag(BattleLayers::ArrowTag)) {
        if (g.layer() == Layers::NameToLayer(BattleLayers::Thrown)) {
            HitByBlock(other);
        } else if (auto* c = g.GetComponentInParent<::Collectable>(); c && c->isactive && c->isActiveAndEnabled()) {
            CollectableEffect(c->Ctype);
            c->BlowUp(*this);
            GoBackToCollect();
        }
    }
    if (g.CompareTag(BattleLayers::ArrowTag)) {
        auto* p = g.GetComponentInParent<Projectile>(true);
        // Arrows shot for this rival do no harm; one without a Projectile has no known owner and
        // counts as a hit.
        if (!p || p->actorBelong.get() != this) GetDamage(false, false);
    }
    Actor::OnTriggerEnter(other);
}

// --- routines -----------------------------------------------------------------------------

Routine Enemy::CollectectBackDroped(Vector3 target) {
    // While this is set, a lost target or an empty stack in its own drop area does not send the
    // rival elsewhere. It holds for 2.5 to 4 s: 0.5 to 1 before setting off and 2 to 3 for the
    // walk.
    iscollectingBack = true;
    co_await Wait(Rng().Range(0.5f, 1.0f));
    Walk(target);
    co_await Wait(Rng().Range(2.0f, 3.0f));
    iscollectingBack = false;
}

Routine Enemy::LookForAttack() {
    for (;;) {
        // Above this anger the attack flag stays up with no pauses. Otherwise it is down for a few
        // seconds and then up for a few, and anger is looked at again only between such rounds.
        if (anger > FuriousAnger) {
            isAttack = true;
            // Without this yield a furious rival would keep the loop spinning within a single
            // frame.
            co_await NextFrame();
            continue;
        }
        co_await Wait(static_cast<float>(Rng().Range(3, 4)));
        isAttack = true;
        co_await Wait(static_cast<float>(Rng().Range(1, 3)));
        isAttack = false;
    }
}

// --- defeat -------------------------------------------------------------------------------

void Enemy::Die() {
    Level* l = level.get();
    ::GameManager* gm = GameManager.get();
    if (l && gm) {
        // This rival is still marked alive and may still be in the list, so it is left out by
        // identity. If no other is alive, it is recorded as the final enemy.
        const bool othersLeft = std::any_of(l->Enemies.begin(), l->Enemies.end(), [this](const Ref<Enemy>& e) {
            return e && e.get() != this && e->isAlive;
        });
        if (!othersLeft) gm->finalEnemy = this;
    }
    // Into the text's kept room: a fall happens in play.
    Hero::DefeatedPopupText.assign("<u>").append(Hero::LeaderboardName(*this)).append("</u>\nhas been defeated");

    isAlive = false;
    if (Animator* a = animator.get()) a->CrossFade("Die", 0);
    if (!offscreenMarker) offscreenMarker = GetComponentInChildren<OffscreenMarker>(true);
    if (OffscreenMarker* m = offscreenMarker.get()) m->SetEnabled(false);
    // From here on Walk returns false, so a late call cannot set the fallen rival moving.
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (HealthBarBehaviour* bar = healthBarBehaviour.get()) bar->gameObject().SetActive(false);
    haptics::Haptics::Get().Success();
    // A brick collected later must not send the fallen rival off again.
    StopWatchingTarget();
    if (::Hero* hero = Hero.get())
        std::erase_if(hero->ChasingEnemies, [this](const Ref<Enemy>& e) { return !e || e.get() == this; });

    Actor::Die();
    if (l) l->DeleteEnemy(*this);
    // LookForAttack loops without an exit, so it has to be stopped from outside; this comes last,
    // once the other steps are done.
    StopAllRoutines();
}
