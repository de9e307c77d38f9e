/*
 * Runs a brick's physical life: coming to rest, striking a castle, being picked up and changing
 * its look. FixedUpdate turns a loose body back into a kinematic, collectable brick;
 * OnCollisionEnter damages the castle and gives the brick back to the Level's pool; Collect sends
 * it jumping to its carrier. The state, the layer and the kinematic flag together decide which of
 * these applies, so code that moves a brick must keep the three in step.
 */
#include "battle/Block.h"

#include <algorithm>

#include "app/variants/M_AB.h"
#include "battle/BattleLayers.h"
#include "battle/BreakableBlock.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle_ui/ParticleManager.h"
#include "fighters/Hero.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "siege/Castle.h"

using namespace platform;

Transform& Block::transform() const {
    return Component::transform();
}

void Block::Awake() {
    if (!collider) collider = GetComponent<BoxCollider>();
    if (!renderer) renderer = GetComponentInChildren<MeshRenderer>(true);
    if (!rb) rb = GetComponent<Rigidbody>();
    _OnCollect.Reserve(2);  // rivals watch the brick they walk to: no block taken in play
}

void Block::FixedUpdate() {
    Rigidbody* body = rb.get();
    // Only a loose body settles: not one held kinematic, nor one a tween is flying.
    if (!body || body->isKinematic() || state == BlockState::Pooled || state == BlockState::Flying ||
        ThrowTween.IsActive() || tween.IsActive()) {
        restSeconds_ = 0;
        return;
    }
    if (state == BlockState::Lying) state = BlockState::Settling;
    // Squared speeds are compared, which saves the square roots: 0.1 * 0.1 = 0.01. The same limit
    // holds for linear and for angular speed.
    const float still = RestSpeed * RestSpeed;
    const bool slow =
        math::SqrMagnitude(body->velocity()) < still && math::SqrMagnitude(body->angularVelocity()) < still;
    // The slow steps must follow one another. With a fixed step of 0.02 s, about ten in a row
    // reach RestSeconds, and one faster step starts the count again.
    restSeconds_ = slow ? restSeconds_ + GameTime().fixedDeltaTime() : 0;
    if (!body->IsSleeping() && restSeconds_ < RestSeconds) return;
    // At rest: collectable again where it lies.
    restSeconds_ = 0;
    if (BoxCollider* c = collider.get()) c->SetEnabled(true);
    gameObject().SetLayer(Layers::NameToLayer(BattleLayers::Stones));
    body->SetKinematic(true);
    // Only a brick that was lying or settling becomes Lying; one in another state keeps it.
    if (state == BlockState::Settling) state = BlockState::Lying;
}

namespace {
bool IsHeroCastle(const Hero& hero, const Castle& castle) {
    if (castle.ActorBelong == static_cast<const Actor*>(&hero)) return true;
    return std::find(hero.Castles.begin(), hero.Castles.end(), &castle) != hero.Castles.end();
}
}  // namespace

void Block::OnCollisionEnter(const Collision& collision) {
    if (!M_AB::CurrentABCheck(AB::ShootingBricks)) return;
    GameObject* other = collision.gameObject;
    if (!other || other->layer() != Layers::NameToLayer(BattleLayers::Castle)) return;
    // Only a brick still in its throw counts; one already pooled (a fighter was hit in the
    // same step) or landed is past it.
    if (!gameObject().activeInHierarchy() || state == BlockState::Pooled ||
        gameObject().layer() != Layers::NameToLayer(BattleLayers::Thrown))
        return;
    Castle* castle = other->GetComponentInParent<Castle>(true);
    if (!castle) return;
    if (isBelongToHero) {
        Hero* hero = Hero::Instance();
        // A hero's brick that touches the hero's own castle keeps its flag and its flight, so it
        // can still damage another castle later.
        if (hero && IsHeroCastle(*hero, *castle)) return;
        haptics::Haptics::Get().Success();
        isBelongToHero = false;
    }
    castle->GetDamage();

    // Position and colour are taken while the brick is still as it struck; after that it goes back
    // to the pool.
    const Vector3 at = transform().position();
    ParticleManager* particles = ParticleManager::Instance();
    if (particles && particles->ThrownBrick.valid())
        BreakableBlock::SpawnShatter(particles->ThrownBrick, at, CurrentColor());
    if (Level* level = Level::Instance())
        level->ReturnToPool(*this);
    else
        gameObject().SetActive(false);
    if (Rigidbody* body = rb.get()) body->SetKinematic(true);
    if (particles) particles->SpawnParticle(ParticleType::FuseBomb, at, BreakableBlock::ShatterSeconds);
}

void Block::Collect(Vector3 TargetMove, Color color, float /*height*/, Actor& actor) {
    tween.Kill();
    Transform& t = transform();
    // The jump ends 0.3 s later and the brick may be gone by then, so the callback checks a Ref
    // instead of using this.
    Ref<Block> self(this);
    tween = Tweens::LocalJump(t, TargetMove, JumpPower, 1, JumpSeconds).OnComplete([self] {
        if (self) self->transform().SetLocalScale(CarriedScale);
    });
    Tweens::LocalRotate(t, math::Zero, JumpSeconds);
    // Set when the jump starts, not when it lands, so the brick already counts as carried in the
    // air.
    state = BlockState::Carried;

    if (MeshRenderer* r = renderer.get()) {
        GameManager* gm = GameManager::Instance();
        if ((M_AB::CurrentABCheck(AB::Meta) || M_AB::CurrentABCheck(AB::MetaRanking)) && gm &&
            gm->BlockMaterialClear)
            r->SetSharedMaterial(gm->BlockMaterialClear);
        // The carrier's colour over the carried look; shared material, so bricks still draw together.
        r->tint = color;
    }

    _OnCollect.Invoke(actor);
    _OnCollect.Clear();
}

void Block::SetBackToLevelMat() {
    isBelongToHero = false;
    MeshRenderer* r = renderer.get();
    if (!r) return;
    if (GameManager* gm = GameManager::Instance()) {
        // BlockMaterial carries the equipped skin's properties (copied at battle start).
        if (auto mat = gm->BlockMaterial ? gm->BlockMaterial : gm->CopiedLevelMat) r->SetSharedMaterial(mat);
    }
    // The tint multiplies the material's colour, so white shows the material unchanged. It is
    // reset even when no GameManager supplies a material.
    r->tint = Color(1, 1, 1, 1);
}

Color Block::CurrentColor() const {
    const MeshRenderer* r = renderer.get();
    if (!r) return Color(1, 1, 1, 1);
    const Material* m = r->MaterialForSlot(0);
    // Multiplied channel by channel: a material of (0.5, 1, 1) under a tint of (1, 0.5, 1) shows
    // as (0.5, 0.5, 1). A missing material counts as white.
    return (m ? m->color() : Color(1, 1, 1, 1)) * r->tint;
}
