/*
 * Runs a fighter, hero or rival: it stacks bricks on its back, spends them on neutral castles and
 * throws, takes hits and applies power-ups. Collect and DoubleMultiplier push blocks onto
 * BackStack, whose last element is the top; PopBrick and DropCubes take them off again.
 * IlookForEnemy keeps DamagablesInRange up to date and raises OnEnemiesChanged, ReassignEnemy
 * sorts that list and sets Targeted, and ILookForAttack throws a brick at it. The routines rely on
 * Start having cached the level and the managers. Waits separate many steps, so handles are looked
 * up again or tested after them.
 */
#include "fighters/Actor.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/util/Converter.h"
#include "app/variants/M_AB.h"
#include "app/variants/M_Events.h"
#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "battle/BreakableBlock.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/Archer.h"
#include "fighters/CameraManager.h"
#include "fighters/CameraShake.h"
#include "fighters/DamageHealPopUpManager.h"
#include "fighters/Enemy.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "fighters/ReviveControlle.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SimplePool.h"
#include "platform/haptics/Haptics.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "session/stats/BattleStats.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/CircleShape.h"

using namespace platform;

namespace {

const Color White{1, 1, 1, 1};

Random& Rng() {
    return Random::Get();
}

// A power-up's burst is over within a second; the effect then goes back to the manager
// (kept for good, one would be left behind in the scene for every power-up taken).
constexpr float kPowerUpEffectSeconds = 2.0f;

float Dt() {
    return GameTime().deltaTime();
}

// Decides two things together: whether LateUpdate moves the detached hat and whether CaptureCastle
// redresses the archers.
bool MetaLooks() {
    return M_AB::CurrentABCheck(AB::Meta) || M_AB::CurrentABCheck(AB::MetaRanking);
}

// The shape's own colour and its renderer's material colour are separate values, so both are set
// here. A missing ring or renderer is skipped.
void SetRingColor(CircleShape* ring, const Color& shapeColor, const Color& rendererColor) {
    if (!ring) return;
    ring->Color = shapeColor;
    if (MeshRenderer* r = ring->spriteShapeRenderer.get()) r->material().SetColor(rendererColor);
}

// Slot 1 of a castle level model carries the owner's colour, lit by its emission.
void PaintOwnerSlot(MeshRenderer& mesh, const Color& color, const Color& emission) {
    Material& m = mesh.material(1);
    m.SetColor(color);
    m.EnableKeyword("_EmissionColor");
    m.SetEmission(emission);
}

}  // namespace

Actor::LeaderboardUIElements::LeaderboardUIElements(ui::Text* nameTmp, ui::Text* levelTmp)
    : NameTmp(nameTmp), LevelTmp(levelTmp) {
    if (levelTmp) levelTmp->SetText("1");
}

Actor::Actor() = default;

Transform& Actor::transform() const {
    return Component::transform();
}

// Goes by the dynamic type, so it would answer false if called from this class's constructor,
// before the derived part exists.
bool Actor::IsHero() const {
    return dynamic_cast<const Hero*>(this) != nullptr;
}

Enemy* Actor::AsEnemy() {
    return dynamic_cast<Enemy*>(this);
}

// --- set-up and per-frame step -----------------------------------------------------

void Actor::SplitStackRig() {
    // Without a rig there is nothing to split. A rig that drives the stack alone is left as it is
    // too, since switching it off stops no other part.
    PoseRig* rig = rigBuilder.get();
    if (!rig) return;
    bool drivesBody = false;
    for (int p = 0; p < Pose::kCount; ++p)
        if (p != Pose::Stack && rig->part(static_cast<Pose::Part>(p))) drivesBody = true;
    if (!drivesBody) return;
    // The carrying rig is switched off while nothing is carried; the body must keep moving,
    // so the stack gets a rig of its own and the body's rig lets go of it.
    const std::string stackName = rig->partNames[Pose::Stack];
    // The name is cleared before Rebind so that the body's rig no longer finds the stack;
    // otherwise two rigs would drive the same part.
    rig->partNames[Pose::Stack].clear();
    rig->Rebind();
    auto* stack = rig->gameObject().AddComponent<PoseRig>();
    // The new rig starts with blank part names and gets the stack's name alone, so Rebind cannot
    // tie it to body parts.
    stack->partNames.fill(std::string());
    stack->partNames[Pose::Stack] = stackName;
    stack->amount = rig->amount;
    stack->Rebind();
    stack->SetEnabled(!BackStack.empty());
    // From here on rigBuilder means the stack's rig. The methods that switch it off when the last
    // brick goes therefore leave the body's pose running.
    rigBuilder = stack;
}

void Actor::Start() {
    SplitStackRig();
    GameManager = GameManager::Instance();
    level = Level::Instance();
    // A capture lists the castle's archers in this list: it grows here to the most a
    // castle holds, not at a capture.
    Engine::Get().ForEachObjectOfType<Castle>(
        [this](Castle& c) { c.gameObject().GetComponentsInChildren<Archer>(archersScratch_, true); }, true);
    // The pointers are not needed now, just the room they made; CaptureCastle fills the list
    // again.
    archersScratch_.clear();
    // The first columns' holders, made now rather than at the power-up.
    spareAdderHolders_.reserve(4);
    // Two holders are parked in advance, while the reserved room for four lets DoubleMultiplier
    // park further ones without growing the list.
    for (int i = 0; i < 2; ++i) {
        GameObject* spare = GameObject::Create("AdderColumn");
        spare->transform().ReserveChildren(AdderBricks);
        spareAdderHolders_.emplace_back(spare);
    }
    adderHolders_.reserve(4);
    DamageHealPopUpManager = DamageHealPopUpManager::Instance();
    ParticleManager = ParticleManager::Instance();

    if (MeshRenderer* r = renderer.get()) r->material(0).SetColor(color);

    if (GameObject* hat = Hatrig.get()) {
        // The hat rig leaves the body and follows its old parent in LateUpdate.
        if (Transform* parent = hat->transform().parent()) HatRigReference = &parent->gameObject();
        // Comes after the parent has been remembered. Once unparented, the hat has no other link
        // to the body, and LateUpdate, ShowDetachedHat and WearHat all look it up through
        // HatRigReference.
        hat->transform().SetParent(nullptr);
    }

    // The height of the rig's first child serves as the distance between two stacked bricks, so it
    // is read before collected blocks are added as children.
    if (GameObject* rig = StackRig.get(); rig && rig->transform().childCount() > 0)
        StackOffset = rig->transform().GetChild(0)->localScale().y;

    BackStack.clear();
    CurrentHealth = static_cast<float>(_MaxHealth);
    if (HealthBarBehaviour* bar = healthBarBehaviour.get())
        if (WorldText* t = bar->HealthText.get()) t->text = HealthBarBehaviour::NumberText(CurrentHealth);

    StartRoutine(IlookForNeutralized());
    if (platform::Outline* o = Outline.get()) o->SetEnabled(true);
    StartRoutine(EnableHatOutline());
}

Routine Actor::EnableHatOutline() {
    co_await Wait(1.0f);
    try {
        GameObject* hat = Hatrig.get();
        platform::Outline* o = hat ? hat->GetComponentInChildren<platform::Outline>(true) : nullptr;
        if (o) o->SetEnabled(true);
    } catch (...) {
        // The hat's outline is decoration only.
    }
}

void Actor::LateUpdate() {
    // Copies the old parent's pose to the detached hat after the frame's movement. A hat that
    // still hangs on that parent follows by itself and is left alone.
    if (!MetaLooks()) return;
    GameObject* hat = Hatrig.get();
    GameObject* ref = HatRigReference.get();
    if (!hat || !ref || hat->transform().parent() == &ref->transform()) return;
    hat->transform().SetPositionAndRotation(ref->transform().position(), ref->transform().rotation());
}

void Actor::Update() {
    const float dt = Dt();
    if (M_AB::CurrentABCheck(AB::ShootingBricks)) {
        GameObject* stable = StableReferenceRig.get();
        GameObject* rotate = RotateRig.get();
        if (stable && rotate) {
            // The reference point is rebuilt from RotateRig each frame, so it turns with the
            // throwing direction and not with the animated body.
            stable->transform().SetPosition(rotate->transform().TransformPoint(initialStableReferenceRigLocalPos));
            if (GameObject* rig = StackRig.get(); rig && lockStackRig) {
                Transform& t = rig->transform();
                t.SetRotation(math::Lerp(t.rotation(), stable->transform().rotation(), dt * 500));
                // The clamp keeps the factor at 1 or below. At 60 frames a second dt * 500 is
                // about 8.3, so the stack lands right on the reference; a blend needs frames
                // shorter than 2 ms.
                t.SetPosition(math::Lerp(t.position(), stable->transform().position(), math::Clamp01(dt * 500)));
            }
        }
    }

    // The part above runs even before the battle starts or after death; castles and the collecting
    // radius below need a live fighter in a started battle.
    if (!GameManager || !GameManager->isStarted || !isAlive) return;

    // Own castles: the flag alternates while standing inside with bricks, so their pouring
    // routine takes one brick every other frame.
    for (auto& ref : Castles) {
        Castle* c = ref.get();
        if (!c) continue;
        const bool inside = IsInsideDropArea(*c);
        // With bricks inside the area the flag goes false, true, false from frame to frame.
        // Without bricks it stays false, and a flag left true on walking out is cleared in the
        // next frame.
        if (inside || c->isActorInsideDropArea) c->isActorInsideDropArea = !c->isActorInsideDropArea && !BackStack.empty();
    }

    if (CapsuleCollider* cc = CollectCollider.get()) {
        // While the magnet is on, CheckMagnet owns the radius; clamping it here would cut the
        // wider reach back.
        if (!isMagnetBuffed) cc->SetRadius(math::Clamp(cc->radius(), MinCollectRadius, MaxCollectRadius));
        if (MultiCollectTimer > 0)
            MultiCollectTimer -= dt;
        else if (!isMagnetBuffed)
            cc->SetRadius(std::max(MinCollectRadius, cc->radius() - CollectRadiusShrink));
    }
}

void Actor::OnEnable() {
    // The handle doubles as a flag: being enabled again without a disable in between adds no
    // second subscription, which would sort the targets twice per event.
    if (!reassignHandle_) reassignHandle_ = OnEnemiesChanged.Subscribe([this] { ReassignEnemy(); });
    ShowDetachedHat(true);
}

void Actor::OnDisable() {
    OnEnemiesChanged.Unsubscribe(reassignHandle_);
    // Cleared so that the next OnEnable subscribes again; a leftover handle would make it skip
    // that, and Targeted would stop following the list.
    reassignHandle_ = {};
    ShowDetachedHat(false);
}

void Actor::ShowDetachedHat(bool show) {
    // Once detached the hat is no part of the body: it is hidden and shown with it.
    GameObject* hat = Hatrig.get();
    GameObject* ref = HatRigReference.get();
    // The first OnEnable can come before Start, when HatRigReference is still empty. The hat is
    // then part of the body, and nothing needs doing.
    if (hat && ref && hat->transform().parent() != &ref->transform()) hat->SetActive(show);
}

void Actor::OnTriggerEnter(Collider& /*other*/) {}

// Measures from the fighter's position to the drop collider's transform, in world units. The x
// scale stands for the whole scale, so a radius of 0.5 on an object scaled 6 reaches 3 units.
bool Actor::IsInsideDropArea(const Castle& castle) const {
    SphereCollider* drop = castle.Dropcollider.get();
    if (!drop) return false;
    const Transform& t = drop->transform();
    return math::Distance(transform().position(), t.position()) < drop->radius() * t.lossyScale().x;
}

// The range object's world x scale is read as a diameter: a scale of 8 gives a range of 4. Without
// that object the result is 0, and since no distance is below 0, IlookForEnemy lists nothing.
float Actor::AttackRange() const {
    GameObject* range = AttackRangeCollider.get();
    return range ? range->transform().lossyScale().x / 2 : 0;
}

// --- looks ---------------------------------------------------------------------------

void Actor::WearCostume(int costumeId) {
    // The id is kept even when no material is found or the id is 0 or less; in those cases the
    // present materials stay.
    CostumeId = costumeId;
    MeshRenderer* r = renderer.get();
    if (!r || costumeId <= 0) return;
    const std::string name = CostumeResourcePrefix + std::to_string(costumeId);
    auto& resources = GameManager::MaterialResources;
    std::shared_ptr<Material> costume = resources ? resources(name) : nullptr;
    if (!costume) {
        log::Warn(Str("Actor '", gameObject().name(), "': no costume material ", name));
        return;
    }
    // Slot 0 keeps the body material that is already there and slot 1 takes the costume, so
    // putting on another costume replaces the previous one instead of piling up.
    const auto& current = r->sharedMaterials();
    std::shared_ptr<Material> body = current.empty() ? nullptr : current.front();
    r->SetSharedMaterials({body, costume});
}

// Hat ids count from 1 while the rig's children count from 0: id 3 shows child 2. An id of 0, or
// one past the last child, hides every hat and brings the default one back.
void Actor::WearHat(int hatId) {
    hatID = hatId;
    GameObject* rig = Hatrig.get();
    if (!rig) return;
    const auto& hats = rig->transform().children();
    for (size_t i = 0; i < hats.size(); ++i) hats[i]->gameObject().SetActive(static_cast<int>(i) == hatId - 1);
    const bool shown = hatId > 0 && hatId <= static_cast<int>(hats.size());
    // The default hat is the mesh on the rig's parent (remembered once the rig is detached).
    Transform* parent = rig->transform().parent();
    GameObject* holder = parent ? &parent->gameObject() : HatRigReference.get();
    if (MeshRenderer* cap = holder ? holder->GetComponent<MeshRenderer>() : nullptr) cap->SetEnabled(!shown);
}

// --- bricks ----------------------------------------------------------------------------

Block* Actor::PopBrick() {
    // Entries whose block has been destroyed are thrown away on the way down, so the stack may
    // shrink by more than one. The result is null once no live block is left.
    while (!BackStack.empty()) {
        Ref<Block> top = BackStack.back();
        BackStack.pop_back();
        if (Block* b = top.get()) return b;
    }
    return nullptr;
}

void Actor::Collect(Collider& /*other*/, Block& block) {
    // The collider goes off first, so a brick on the back can no longer touch anything or be
    // picked up again.
    if (BoxCollider* c = block.collider.get()) c->SetEnabled(false);
    if (Level* l = level.get()) l->RemoveActive(block);
    BackStack.emplace_back(&block);
    block.state = BlockState::Carried;
    BattleStats::Count(Stat::BrickCollected, IsHero());
    if (PoseRig* rig = rigBuilder.get(); rig && !rig->enabled()) rig->SetEnabled(true);
    // Taken after the push, so n is the brick's own place counted from 1, as StackSlot expects.
    const size_t n = BackStack.size();

    GameObject* magnet = MagnetParticleObject.get();
    if (isMagnetBuffed && magnet) {
        // Under the magnet bricks first gather at the magnet, then go onto the stack.
        block.transform().SetParent(&magnet->transform());
        Ref<Block> brick(&block);
        Ref<Actor> self(this);
        // The callback holds handles, not pointers: the brick or the fighter may be gone by the
        // time the gathering move ends, and then nothing is done. The place n is the one fixed at
        // pick-up.
        block.tween = Tweens::LocalMove(block.transform(), math::Zero, MagnetGatherSeconds).OnComplete([brick, self, n] {
            Block* b = brick.get();
            Actor* a = self.get();
            if (!b || !a) return;
            if (GameObject* rig = a->StackRig.get()) b->transform().SetParent(&rig->transform());
            if (PoseRig* pr = a->rigBuilder.get(); pr && !pr->enabled()) pr->SetEnabled(true);
            a->HandOverToStack(*b, n);
        });
        // Leaves before the radius is widened, because under the magnet CheckMagnet sets it and
        // restores the earlier value afterwards.
        return;
    }

    if (GameObject* rig = StackRig.get()) block.transform().SetParent(&rig->transform());
    HandOverToStack(block, n);
    // Each pick-up widens the reach and restarts the timer, so bricks taken in quick succession
    // come from further and further away, until Update clamps the radius at MaxCollectRadius.
    if (CapsuleCollider* cc = CollectCollider.get()) cc->SetRadius(cc->radius() + CollectRadiusStep);
    MultiCollectTimer = MultiCollectTime;
}

void Actor::ReserveForBricks(size_t bricks) {
    // Makes room in advance in the three lists a brick passes through: the stack itself, the stack
    // rig's children and the magnet's children. Collecting up to that many bricks then need not
    // grow them in mid-battle.
    BackStack.reserve(bricks);
    if (GameObject* rig = StackRig.get()) rig->transform().ReserveChildren(rig->transform().childCount() + bricks);
    if (GameObject* magnet = MagnetParticleObject.get())
        magnet->transform().ReserveChildren(magnet->transform().childCount() + bricks);
    // Pop-ups and effects shown on the fighter follow it for a moment.
    transform().ReserveChildren(static_cast<size_t>(transform().childCount()) + 8);
}

// Turns a place counted from 1 into a position on the back. Bricks fill a column upwards, then the
// next column; after StackColumns * StackRows columns a new layer starts on top. With columns of
// 10, place 11 gives i = 10, so column 1, row 1: the bottom of the second column.
Vector3 Actor::StackSlot(size_t n, float offset) {
    if (n == 0) return math::Zero;
    const size_t i = n - 1;
    const size_t column = i / StackColumnHeight;
    const size_t cells = StackColumns * StackRows;
    const size_t cell = column % cells, layer = column / cells;
    const size_t row = i % StackColumnHeight + 1 + layer * StackColumnHeight;
    // Brick footprint in stack space: local x runs away from the back, local z across it.
    const float step = offset / Block::CarriedScale.y;
    const float depth = Block::CarriedScale.x * step * 1.05f, width = Block::CarriedScale.z * step * 1.05f;
    // Across: centre, then right, then left; rows go further back.
    const size_t across = cell % StackColumns;
    // For across = 0, 1, 2, 3, 4 this gives 0, 1, -1, 2, -2, so the columns spread evenly from the
    // middle.
    const float side = across == 0 ? 0.f : (across % 2 == 1 ? 1.f : -1.f) * static_cast<float>((across + 1) / 2);
    return {depth * static_cast<float>(cell / StackColumns), offset * static_cast<float>(row), width * side};
}

void Actor::HandOverToStack(Block& block, size_t n) {
    const Vector3 slot = StackSlot(n, StackOffset);
    block.Collect(slot, color, slot.y, *this);
}

void Actor::ReleaseBrick(Block& block) {
    // Expects a block that is already off BackStack. Its tween has to stop first, or it would go
    // on pulling the loose brick towards a place on the stack.
    block.tween.Kill();
    block.transform().SetParent(nullptr);
    if (Rigidbody* rb = block.rb.get()) rb->SetKinematic(false);
    // The brick falls on this layer in the Settling state, unlike a thrown one that has landed,
    // which LandThrownBrick puts on the Stones layer as Lying.
    block.gameObject().SetLayer(Layers::NameToLayer(BattleLayers::UnCollectable));
    block.SetBackToLevelMat();
    if (BoxCollider* c = block.collider.get()) c->SetEnabled(true);
    if (Level* l = level.get()) l->AddActive(block);
    block.state = BlockState::Settling;
}

void Actor::Shake() const {
    if (CameraShake::Instance) CameraShake::Instance->ShakeCamera(HitShakeIntensity, HitShakeSeconds);
}

// Drops the whole stack and, if asked, returns one of the dropped bricks picked at random. The
// result is null under a shield, which keeps the stack, for an empty stack, and when the drawn
// entry's block no longer exists.
Block* Actor::DropCubes(bool returnblockRandom) {
    if (isShieldpBuffed) {
        if (auto* p = DamageHealPopUpManager.get()) p->Shield(transform().position() + PopUpOffset);
        return nullptr;
    }
    if (IsHero()) {
        Shake();
        haptics::Haptics::Get().Failure();
    }
    if (Animator* a = animator.get()) a->CrossFade("Hit" + std::to_string(Rng().Range(1, 2)), 0, 1);

    const int c = static_cast<int>(BackStack.size());
    // The draw counts from the top of the stack, both ends included: with 5 bricks k is 0 to 4.
    // The value -1 matches no i, so nothing is picked.
    const int k = returnblockRandom && c > 0 ? Rng().Range(0, c - 1) : -1;
    Block* picked = nullptr;
    for (int i = 0; i < c; ++i) {
        Ref<Block> top = BackStack.back();
        BackStack.pop_back();
        Block* b = top.get();
        if (!b) continue;
        ReleaseBrick(*b);
        if (i == k) picked = b;
    }
    // With nothing left to carry, the carrying pose is switched off; Collect switches it on again
    // with the next brick.
    if (PoseRig* rig = rigBuilder.get()) rig->SetEnabled(false);
    return picked;
}

// --- damage and death -------------------------------------------------------------------

void Actor::GetDamage(bool notDrop, bool isEffectEnable) {
    // Applies one hit: shield, random damage, health bar, then death or revival, and last the loss
    // of a few bricks. notDrop skips that last part, and isEffectEnable covers just the vibration
    // and the camera shake.
    if (!isAlive) return;
    if (isEffectEnable) {
        haptics::Haptics::Get().SoftImpact();
        Shake();
    }
    const Vector3 popAt = transform().position() + PopUpOffset;
    if (isShieldpBuffed) {
        if (auto* p = DamageHealPopUpManager.get()) p->Shield(popAt);
        // A shield swallows the hit whole: no damage, no sound and no lost bricks, just the shield
        // pop-up.
        return;
    }
    const bool hero = IsHero();
    int damage;
    // Both ends of a range can come up, so a hero under Balancing loses 6 to 9 points. Balancing
    // wins over Ranking if both are on, as it is tested first.
    if (M_AB::CurrentABCheck(AB::Balancing))
        damage = hero ? Rng().Range(6, 9) : Rng().Range(3, 5);
    else if (M_AB::CurrentABCheck(AB::Ranking))
        damage = hero ? Rng().Range(4, 7) : Rng().Range(3, 5);
    else
        damage = hero ? Rng().Range(2, 4) : Rng().Range(1, 3);

    if (auto* p = DamageHealPopUpManager.get()) p->DamagePopUp(popAt, static_cast<float>(damage), 0, 0, false);
    // A hit is heard as well as seen: the castles' thud, pitched up for a fighter.
    if (AudioManager* audio = AudioManager::Singleton) audio->Play(AudioType::Hit, false, 0, 1.35f);
    // Clamping at 0 lets the test for death below work on the exact bottom value and keeps the bar
    // from going negative.
    CurrentHealth = math::Clamp(CurrentHealth - static_cast<float>(damage), 0.0f, static_cast<float>(_MaxHealth));
    if (HealthBarBehaviour* bar = healthBarBehaviour.get())
        bar->SetHealth(CurrentHealth, static_cast<float>(_MaxHealth), true);

    if (CurrentHealth <= 0) {
        ReviveControlle* revive = ReviveControlle::singleton;
        const bool battleOn = GameManager && !GameManager->GameEnd;
        // The hero is offered a revival when the battle is still on and none has been used yet.
        // Otherwise, and for rivals, the fighter dies at once.
        if (hero && battleOn && revive && !revive->isRewived)
            static_cast<Hero*>(this)->CheckRevive();
        else
            Die();
    }

    // Counted after a possible death: Die has emptied the stack through DropCubes by then, so the
    // method ends here and no second drop follows.
    const int c = static_cast<int>(BackStack.size());
    if (notDrop || c == 0) return;
    // Outside Balancing the loss is 2 up to just under half the stack: 10 bricks give max(3, 5) -
    // 1 = 4, so 2 to 4, and 4 bricks give exactly 2. The inner max keeps the upper end from
    // falling below 2.
    int d = M_AB::CurrentABCheck(AB::Balancing) ? Rng().Range(1, 2) : Rng().Range(2, std::max(3, c / 2) - 1);
    // A stack of one brick would otherwise be asked for two.
    d = std::min(d, c);
    for (int i = 0; i < d; ++i)
        if (Block* b = PopBrick()) ReleaseBrick(*b);
    if (BackStack.empty())
        if (PoseRig* rig = rigBuilder.get()) rig->SetEnabled(false);
}

void Actor::HitByBlock(Collider& other) {
    Block* b = other.gameObject().GetComponentInParent<Block>();
    if (!b) return;
    // Only a brick still in flight hits: one that already hit something is pooled (or lying).
    if (b->state != BlockState::Flying || b->gameObject().layer() != Layers::NameToLayer(BattleLayers::Thrown)) return;
    // A brick leaves from right beside its thrower and may touch them on the way out; the last one
    // thrown is therefore ignored.
    if (b == ThrownBlock.get()) return;
    if (b->isBelongToHero) {
        haptics::Haptics::Get().Success();
        b->isBelongToHero = false;
    }

    // The shatter effect copies the brick's place and colour, so it comes before the brick goes
    // back to the pool.
    if (auto* pm = ParticleManager.get(); pm && pm->ThrownBrick.valid())
        BreakableBlock::SpawnShatter(pm->ThrownBrick, b->transform().position(), b->CurrentColor());
    if (Rigidbody* rb = b->rb.get()) rb->SetKinematic(true);
    if (Level* l = level.get())
        l->ReturnToPool(*b);
    else
        b->gameObject().SetActive(false);

    // While this is set, and the ShootingBricks group is on, Update ties the stack to the stable
    // reference, so the hit animation does not swing it about. RecoverFromHit clears it.
    lockStackRig = true;
    if (PoseRig* rig = rigBuilder.get()) rig->SetEnabled(false);
    const bool hero = IsHero();
    if (Animator* a = animator.get()) a->CrossFade("Hit" + std::to_string(Rng().Range(1, 2)), 0, hero ? 1 : 0);

    // A rival gets angrier by 5 per hit, up to 100, and takes its damage inside the routine; the
    // hero takes it here, with vibration and camera shake.
    if (Enemy* rival = AsEnemy()) {
        rival->anger = math::Clamp(rival->anger + 5, 0.0f, 100.0f);
        StartRoutine(RecoverFromHit(true));
    } else {
        GetDamage(false, true);
        StartRoutine(RecoverFromHit(false));
    }
}

Routine Actor::RecoverFromHit(bool rival) {
    Enemy* self = rival ? AsEnemy() : nullptr;
    if (self) {
        GetDamage(false, false);
        // The agent is off for the length of the recovery, so a rival that was hit does not keep
        // walking its path.
        try {
            if (NavMeshAgent* agent = self->agent.get()) agent->SetEnabled(false);
        } catch (...) {
        }
    }
    co_await Wait(HitRecoverSeconds);
    lockStackRig = false;
    if (GameObject* rig = StackRig.get()) {
        // Update has moved the rig in world space, so its own local pose is put back here once the
        // lock is off.
        rig->transform().SetLocalRotation(initialStackRigRotation);
        rig->transform().SetLocalPosition(initialStackRigLocalPos);
    }
    if (self) {
        try {
            if (NavMeshAgent* agent = self->agent.get()) agent->SetEnabled(true);
        } catch (...) {
        }
    } else if (!BackStack.empty()) {
        // HitByBlock switched the carrying pose off; it comes back if the hit has left any bricks
        // on the stack.
        if (PoseRig* r = rigBuilder.get()) r->SetEnabled(true);
    }
}

void Actor::Die() {
    if (leaderBoardElements)
        if (ui::Text* name = leaderBoardElements->NameTmp.get(); name && name->transform().childCount() > 0)
            name->transform().GetChild(0)->gameObject().SetActive(true);
    // Listeners are told before the stack is dropped and the castles lose their colours, so they
    // still find both as they were.
    OnDefeated.Invoke(*this);

    DropCubes(false);

    // Turns the fighter's castles white and gives them index 0. CaptureCastle is the counterpart
    // that paints them in an owner's colours and passes false to EnableCastle.
    for (auto& ref : Castles) {
        Castle* c = ref.get();
        if (!c) continue;
        for (size_t k = 0; k < c->castleMeshes.size() && k < 6; ++k)
            if (MeshRenderer* m = c->castleMeshes[k].get()) PaintOwnerSlot(*m, White, White);
        SetRingColor(c->visualSpriteShape.get(), White, White);
        SetRingColor(c->visualSpriteShape2.get(), White, White);
        c->castleIndex = 0;
        c->EnableCastle(true);
    }
    // A level may have fewer ballistas than fighters.
    if (!Castles.empty() && Castles[0])
        if (Balista* b = Castles[0]->Balista.get()) b->gameObject().SetActive(false);
}

// --- power-ups --------------------------------------------------------------------------

int Actor::PlayerLevel() const {
    // Prefers the fighter's own link to the user data and falls back on the singleton. With
    // neither, the level counts as 0.
    const ::UserDataManager* u = UserDataManager;
    if (!u)
        if (auto* s = UserDataManagerSingleton::Instance()) u = s->userDataManager;
    return u ? u->UserData.Progress.Level() : 0;
}

void Actor::CollectableEffect(Collectabletype collectabletype) {
    const bool hero = IsHero();
    // The enum's integer value is the index here, so the names must stay in the enum's order. A
    // kind beyond the table is not reported.
    static const char* const boosterNames[] = {"Health", "SpeedUp", "Shield", "Multiplier", "Magnet"};
    const int kind = static_cast<int>(collectabletype);
    if (hero && kind >= 0 && kind < 5)
        if (M_Events* events = M_Events::I()) events->Booster(PlayerLevel(), boosterNames[kind]);

    ::ParticleManager* pm = ParticleManager.get();
    switch (collectabletype) {
        case Collectabletype::Health: {
            if (pm) pm->SpawnParticle(ParticleType::HealthCollectable, transform().position(), kPowerUpEffectSeconds);
            const float heal = hero ? HeroHeal : RivalHeal;
            // Healing stops at _MaxHealth, while the pop-up shows the full amount: at 95 of 100 a
            // heal of 20 adds 5 and shows 20.
            CurrentHealth = math::Clamp(CurrentHealth + heal, 0.0f, static_cast<float>(_MaxHealth));
            if (HealthBarBehaviour* bar = healthBarBehaviour.get())
                bar->SetHealth(CurrentHealth, static_cast<float>(_MaxHealth), false);
            if (auto* p = DamageHealPopUpManager.get()) p->HealPopUp(transform().position(), heal, &transform());
            break;
        }
        case Collectabletype::SpeedUp:
            if (pm)
                pm->SpawnParticle(ParticleType::SpeedCollectable, transform().position(), kPowerUpEffectSeconds,
                                  &transform());
            // A second pick-up during the boost just adds time, which the running routine counts
            // down. Starting another routine would drain the same counter twice as fast.
            SpeedDuration += PowerUpDuration;
            if (!isSpeedUpBuffed) StartRoutine(CheckSpeedUps());
            break;
        case Collectabletype::Shield:
            ShieldDuration += PowerUpDuration;
            if (!isShieldpBuffed) StartRoutine(CheckShieldUps());
            break;
        case Collectabletype::Adder:
            StartRoutine(DoubleMultiplier(transform().position()));
            break;
        case Collectabletype::Magnet:
            MagnetDuration += PowerUpDuration;
            if (!isMagnetBuffed) StartRoutine(CheckMagnet());
            break;
    }

    if (hero) {
        if (AudioManager* audio = AudioManager::Singleton) {
            audio->Play(Rng().Range(0, 1) == 0 ? AudioType::PowerUp2 : AudioType::Powerup1);
            audio->Play(AudioType::Powerup1);
        }
        haptics::Haptics::Get().Success();
    }
}

Routine Actor::DoubleMultiplier(Vector3 p) {
    // Builds a column of bricks at p, one every AdderBrickSeconds, and then moves it onto the back
    // as a whole. Without a level or a brick template there is nothing to build from.
    Level* l = level.get();
    if (!l || !l->PooledBlock.valid()) co_return;
    // Holders of earlier columns whose bricks have all gone (poured, dropped, thrown). One
    // that finished its column (it sits on the stack rig) holds the new one, with the room
    // its child list already has; the others go.
    GameObject* holder = nullptr;
    // The filter also picks the holder to use again. Dead holders leave the list, those with
    // bricks stay, the first empty one on a parent is kept for the new column, and further empty
    // ones are parked or destroyed.
    std::erase_if(adderHolders_, [this, &holder](const Ref<GameObject>& h) {
        if (!h || h->IsDestroyRequested()) return true;
        if (h->transform().childCount() > 0) return false;
        if (!holder && h->transform().parent()) {
            holder = h.get();
            return false;
        }
        // Testing against the capacity means parking a holder does not make the list grow.
        if (spareAdderHolders_.size() < spareAdderHolders_.capacity()) {
            Tweens::KillAll(h->transform());
            h->transform().SetParent(nullptr, false);
            spareAdderHolders_.emplace_back(h.get());
        } else {
            Destroy(h.get());
        }
        return true;
    });
    if (holder) {
        Transform& ht = holder->transform();
        // Leftover settle and jump tweens of the previous column would otherwise drag the holder
        // away while the new one is being built.
        Tweens::KillAll(ht);
        ht.SetParent(nullptr, false);
        ht.SetLocalScale(math::One);
    } else {
        // Takes parked holders from the end until a live one turns up; a new object is created
        // just when that yields none.
        while (!holder && !spareAdderHolders_.empty()) {
            holder = spareAdderHolders_.back().get();
            spareAdderHolders_.pop_back();
        }
        if (holder && holder->IsDestroyRequested()) holder = nullptr;
        if (holder) holder->transform().SetLocalScale(math::One);
        if (!holder) holder = GameObject::Create("AdderColumn");
        holder->transform().ReserveChildren(AdderBricks);
        adderHolders_.emplace_back(holder);
    }

    // A brick template is built at the origin with no rotation: the column stands at ground height.
    const Quaternion templateRotation = math::Identity;
    holder->transform().SetPositionAndRotation({p.x, 0, p.z}, templateRotation);
    // With the stack rig's world scale, an offset of StackOffset inside the holder is as long as
    // on the back, so the column keeps its size when it moves over.
    if (GameObject* rig = StackRig.get()) Converter::SetGlobalScale(holder->transform(), rig->transform().lossyScale());
    Ref<GameObject> holderRef(holder);

    std::array<Ref<Block>, AdderBricks> made;
    size_t madeCount = 0;
    for (int i = 0; i < AdderBricks; ++i) {
        Block* b = l->TakeColumnBrick(p, templateRotation);
        GameObject* g = b ? &b->gameObject() : nullptr;
        // The holder is tested again for each brick, as it may have gone during the wait. A level
        // that has no brick to give ends the column early, and the shorter column is still handed
        // over.
        if (!b || !holderRef) break;
        g->SetActive(true);
        g->transform().SetParent(&holderRef->transform(), true);
        g->transform().SetLocalPosition(math::Up * (StackOffset * static_cast<float>(i)));
        g->transform().SetLocalRotation(templateRotation);
        // Collider and physics are off and the state is Carried, as for a brick on the back, so
        // the standing column neither falls nor gets collected by someone.
        if (BoxCollider* c = b->collider.get()) c->SetEnabled(false);
        if (Rigidbody* rb = b->rb.get()) rb->SetKinematic(true);
        b->state = BlockState::Carried;
        haptics::Haptics::Get().SoftImpact();
        // The carried look, as a collected brick has it: shared material, carrier's tint.
        if (MeshRenderer* r = b->renderer.get()) {
            if (GameManager && GameManager->BlockMaterialClear) r->SetSharedMaterial(GameManager->BlockMaterialClear);
            r->tint = color;
        }
        made[madeCount++] = b;
        co_await Wait(AdderBrickSeconds);
    }
    if (!holderRef) co_return;

    Transform& h = holderRef->transform();
    if (GameObject* rig = StackRig.get()) h.SetParent(&rig->transform(), true);
    // Read now and not at the start: during the waits above the fighter may have collected, thrown
    // or lost bricks.
    const size_t n = BackStack.size();
    Tweens::LocalRotate(h, math::Zero, AdderSettleSeconds);
    int added = 0;
    // The holder jumps to the first new place, and its bricks sit relative to that. With n = 4 the
    // first brick belongs in place 5 and gets local position zero; the next gets place 6 minus
    // place 5.
    const Vector3 base = StackSlot(n + 1, StackOffset);
    for (size_t k = 0; k < madeCount; ++k)
        if (Ref<Block>& b = made[k]) {
            BackStack.push_back(b);
            // Each brick takes its own slot, so the column wraps like single pickups do.
            b->transform().SetLocalPosition(StackSlot(n + 1 + static_cast<size_t>(added), StackOffset) - base);
            // Counts live bricks alone, so one that vanished while the column was being built
            // leaves no gap in the places.
            ++added;
        }
    // The adder's bricks are picked up like any other: they count as collected, or the
    // battle would deliver more bricks than it ever collected.
    if (added > 0) BattleStats::Count(Stat::BrickCollected, IsHero(), added);
    if (madeCount > 0)
        if (PoseRig* r = rigBuilder.get(); r && !r->enabled()) r->SetEnabled(true);
    Tweens::LocalJump(h, base, AdderJumpPower, 1, AdderSettleSeconds);
}

Routine Actor::CheckMagnet() {
    // Raised before the radius is changed, since Update clamps and shrinks the radius as long as
    // the flag is down.
    isMagnetBuffed = true;
    if (GameObject* fx = MagnetParticleObject.get()) fx->SetActive(true);
    CapsuleCollider* cc = CollectCollider.get();
    // The radius found here, including what earlier pick-ups added, is put back at the end, and
    // Update then shrinks it as usual.
    const float previous = cc ? cc->radius() : MinCollectRadius;
    if (cc) cc->SetRadius(MagnetCollectRadius);
    while (MagnetDuration > 0) {
        // CollectableEffect may add to the duration while this runs, so the loop tests the shared
        // counter and not a fixed end time.
        MagnetDuration -= Dt();
        co_await NextFrame();
    }
    MagnetDuration = 0;
    isMagnetBuffed = false;
    if (GameObject* fx = MagnetParticleObject.get()) fx->SetActive(false);
    if (CapsuleCollider* c = CollectCollider.get()) c->SetRadius(previous);
}

Routine Actor::CheckShieldUps() {
    // This flag is what GetDamage and DropCubes test, so the protection lasts exactly as long as
    // this routine keeps it up.
    isShieldpBuffed = true;
    if (GameObject* fx = ShieldParticleObject.get()) fx->SetActive(true);
    while (ShieldDuration > 0) {
        ShieldDuration -= Dt();
        co_await NextFrame();
    }
    ShieldDuration = 0;
    isShieldpBuffed = false;
    if (GameObject* fx = ShieldParticleObject.get()) fx->SetActive(false);
}

Routine Actor::CheckSpeedUps() {
    auto setSpeed = [this](float speed, float animatorSpeed) {
        // A rival's speed sits in its navigation agent and the hero's in the joystick, so one
        // boost has two places to write to. The animator is sped up as well, to keep the steps in
        // pace with the ground.
        if (Enemy* rival = AsEnemy()) {
            if (NavMeshAgent* agent = rival->agent.get()) agent->SetSpeed(speed);
        } else if (IsHero() && JoystickController::singleton) {
            JoystickController::singleton->Speed = speed;
        }
        if (Animator* a = animator.get()) a->speed = animatorSpeed;
    };
    isSpeedUpBuffed = true;
    for (auto& fx : SpeedParticleobjects)
        if (fx) fx->SetActive(true);
    setSpeed(BoostSpeed, BoostAnimatorSpeed);
    while (SpeedDuration > 0) {
        SpeedDuration -= Dt();
        co_await NextFrame();
    }
    // The last step usually takes the counter a little below zero; without this reset the next
    // power-up would lose that bit of time.
    SpeedDuration = 0;
    isSpeedUpBuffed = false;
    for (auto& fx : SpeedParticleobjects)
        if (fx) fx->SetActive(false);
    setSpeed(BaseSpeed, 1);
}

// --- targets --------------------------------------------------------------------------

void Actor::ReassignEnemy() {
    // Dead entries go first, because the distance below reads each target's transform without
    // testing it.
    std::erase_if(DamagablesInRange, [](const DamageableRef& r) { return !r; });
    // Nearest first, ties in list order; an insertion sort, as the list is short and this runs
    // at every target examined (std::stable_sort would take a buffer from the heap each time).
    const Vector3 here = transform().position();
    auto distance = [&here](const DamageableRef& r) { return math::Distance(here, r->transform().position()); };
    for (size_t i = 1; i < DamagablesInRange.size(); ++i) {
        DamageableRef moving = std::move(DamagablesInRange[i]);
        const float d = distance(moving);
        size_t j = i;
        // The strict comparison leaves equal distances in place: 5, 3, 3 becomes 3, 3, 5 with the
        // earlier 3 still in front, so two equally near targets do not swap back and forth.
        for (; j > 0 && distance(DamagablesInRange[j - 1]) > d; --j)
            DamagablesInRange[j] = std::move(DamagablesInRange[j - 1]);
        DamagablesInRange[j] = std::move(moving);
    }
    if (DamagablesInRange.empty())
        Targeted.Reset();
    else
        Targeted = DamagablesInRange.front();
}

float Actor::GetBiggestCastle() const {
    // Starting from 0 means that no castles, or just castles with a negative count, give 0.
    float biggest = 0;
    for (auto& c : Castles)
        if (c && c->StackCount > biggest) biggest = c->StackCount;
    return biggest;
}

bool Actor::InRange(const IDamageable* e) const {
    return std::any_of(DamagablesInRange.begin(), DamagablesInRange.end(),
                       [e](const DamageableRef& r) { return r.get() == e; });
}

void Actor::RemoveFromRange(const IDamageable* e) {
    std::erase_if(DamagablesInRange, [e](const DamageableRef& r) { return r.get() == e; });
}

bool Actor::PointOnScreen(const Vector3& p) const {
    Camera* cam = nullptr;
    // The camera manager's camera comes first and the main camera is the fallback. With no camera
    // at all the point counts as off screen, so no target gets listed.
    if (CameraManager* cm = CameraManager::Instance()) cam = cm->cam.get();
    if (!cam) cam = Camera::main();
    return cam && Converter::OnScreen(*cam, p);
}

// --- decision routines ------------------------------------------------------------------

Routine Actor::IlookForNeutralized() {
    // Runs for the fighter's whole life. Standing in a neutral castle's drop area, it hands over
    // one brick per HandOverSeconds, and each raises the castle's StackCount from
    // NeutralStackCount towards 0, where the castle changes hands.
    for (;;) {
        for (size_t i = 0; level && i < level->NeutralizedCastles.size(); ++i) {
            Castle* c = level->NeutralizedCastles[i].get();
            if (!c || !IsInsideDropArea(*c)) continue;
            Enemy* rival = AsEnemy();
            NavMeshAgent* agent = rival ? rival->agent.get() : nullptr;
            if (agent) agent->SetStopped(true);
            if (rival)
                if (Animator* a = animator.get()) a->SetBool("Run", false);
            // The brick about to be handed over is the last one, so the carrying pose ends with
            // it.
            if (BackStack.size() == 1)
                if (PoseRig* r = rigBuilder.get()) r->SetEnabled(false);

            if (BackStack.empty()) {
                // A rival without bricks is sent off to collect. If that has left its agent
                // stopped, the agent is released here, as the continue skips the release at the
                // end of the loop.
                if (rival && agent && agent->isStopped()) rival->GoBackToCollect();
                if (rival && agent && agent->isStopped()) {
                    agent->SetStopped(false);
                    if (Animator* a = animator.get()) a->SetBool("Run", true);
                }
                continue;
            }

            const bool hero = IsHero();
            BattleStats::Count(Stat::BrickDelivered, hero);
            if (hero) {
                c->StackCount += Castle::HeroNeutralPour;
                if (AudioGroups::singleton) AudioGroups::singleton->PlayStoneclip(true, 1);
            } else {
                c->StackCount += Castle::RivalNeutralPour;
            }
            if (Block* b = PopBrick()) {
                b->transform().SetParent(&c->transform());
                // The brick may still be on its way to its place on the stack; that tween has to
                // end before the jump to the castle replaces it.
                b->tween.Kill();
                b->state = BlockState::Flying;
                // This brick leaves the game: nothing will ask for it again.
                Ref<GameObject> brick(&b->gameObject());
                b->tween = Tweens::Jump(b->transform(), c->transform().position(), HandOverJumpPower, 1,
                                        HandOverJumpSeconds)
                               .OnComplete([brick] {
                                   if (brick) Destroy(brick.get());
                               });
            }
            // Shifts the negative count to a bar that fills from 0. If NeutralStackCount were -10,
            // a count of -4 would show as 6 out of 10.
            if (HealthBarBehaviour* bar = c->StackBar.get())
                bar->SetHealth(c->StackCount - Castle::NeutralStackCount, -Castle::NeutralStackCount, true);

            if (c->StackCount >= 0) {
                // This takes entry i out of the list while the loop still moves on, so the castle
                // that slides into its place gets its turn in the next pass.
                CaptureCastle(*c, i);
                co_await Wait(CaptureSettleSeconds);
                if (IsHero()) {
                    if (GameTimer* timer = GameTimer::Instance()) timer->ShowFSIfUpgradeFsAvailable();
                    if (M_Events* events = M_Events::I()) events->NeutraizedCastle(PlayerLevel());
                }
            }
            co_await Wait(HandOverSeconds);
            if (Enemy* r = AsEnemy())
                if (NavMeshAgent* a = r->agent.get(); a && a->isStopped()) {
                    a->SetStopped(false);
                    if (Animator* an = animator.get()) an->SetBool("Run", true);
                }
        }
        // A pass without a castle underfoot reaches no other wait; without this one the loop would
        // hold up the frame forever.
        co_await NextFrame();
    }
}

void Actor::CaptureCastle(Castle& c, size_t index) {
    c.ActorBelong = this;
    BattleStats::Count(Stat::CastleCaptured, IsHero());
    if (GameObject* hint = c.RebuildPopUp.get()) hint->SetActive(false);
    if (WorldText* label = c.lvl.get()) label->text = "1";

    // Looked up before c joins Castles, so it is the fighter's earlier first castle. A fighter
    // with no castle left has no model to copy, and c then keeps the colours it has.
    Castle* home = !Castles.empty() ? Castles[0].get() : nullptr;
    Archer* homeArcher = home ? home->GetComponentInChildren<Archer>(true) : nullptr;
    // Inactive archers are wanted as well, for a neutral castle's archers may be hidden; the loop
    // switches each one on at the end.
    c.gameObject().GetComponentsInChildren<Archer>(archersScratch_, true);
    for (Archer* a : archersScratch_) {
        // Under the new owner the old target may be the wrong side, so the archer has to choose
        // again.
        a->TargetedEnemy.Reset();
        if (MetaLooks()) {
            a->RemoveHat();
            a->SetCostumeAndHat();
        }
        // Arrows are templates here: each takes its owner from the castle when it is fired.
        if (homeArcher) {
            // Only when they differ; copied into the list the renderer already holds.
            auto follow = [](MeshRenderer* mine, MeshRenderer* theirs) {
                if (mine && theirs && mine->sharedMaterials() != theirs->sharedMaterials())
                    mine->CopySharedMaterials(*theirs);
            };
            follow(a->quivierMesh.get(), homeArcher->quivierMesh.get());
            follow(a->arrowMesh.get(), homeArcher->arrowMesh.get());
        }
        a->gameObject().SetActive(true);
    }

    if (home) {
        // Stops at six or at the shorter of the two mesh lists, as castles may have differing
        // numbers of levels.
        for (size_t k = 0; k < 6 && k < c.castleMeshes.size() && k < home->castleMeshes.size(); ++k) {
            MeshRenderer* mine = c.castleMeshes[k].get();
            MeshRenderer* theirs = home->castleMeshes[k].get();
            Material* source = theirs ? theirs->MaterialForSlot(1) : nullptr;
            if (mine && source) PaintOwnerSlot(*mine, source->color(), source->GetColor("_EmissionColor"));
        }
        HealthBarBehaviour* bar = c.gameObject().GetComponentInChildren<HealthBarBehaviour>(true);
        HealthBarBehaviour* homeBar = home->gameObject().GetComponentInChildren<HealthBarBehaviour>(true);
        if (bar && homeBar) bar->gradient = homeBar->gradient;

        CircleShape* ring1 = home->visualSpriteShape.get();
        CircleShape* ring2 = home->visualSpriteShape2.get();
        // A home castle without rings falls back on the fighter's own colour, and a missing second
        // ring on the colour of the first.
        const Color first = ring1 ? ring1->Color : color;
        SetRingColor(c.visualSpriteShape.get(), first, first);
        SetRingColor(c.visualSpriteShape2.get(), ring2 ? ring2->Color : first, first);
    }

    c.calculate(false);
    c.EnableCastle(false);
    // Started on the castle and not on the fighter, so the pouring routine belongs to the castle
    // it serves.
    c.StartRoutine(c.ILookForPoorDown());

    Castles.emplace_back(&c);
    // Tested again because the index comes from the caller's loop. The castle is already in
    // Castles here, so it is not missing from both lists in between.
    if (Level* l = level.get(); l && index < l->NeutralizedCastles.size())
        l->NeutralizedCastles.erase(l->NeutralizedCastles.begin() + static_cast<std::ptrdiff_t>(index));
}

Routine Actor::IlookForEnemy() {
    for (;;) {
        // i is moved on by hand: after a removal the same entry is looked at again a frame later,
        // this time as an unlisted target.
        for (size_t i = 0; level && i < level->Damageable.size();) {
            // A copy of the handle, so that a change to the level's list during a wait does not
            // alter the entry being examined.
            DamageableRef e = level->Damageable[i];
            IDamageable* target = e.get();
            if (!target) {
                ++i;
                continue;
            }
            Actor* fighter = e.As<Actor>();
            Castle* castle = e.As<Castle>();
            const bool listed = InRange(target);
            if (fighter) {
                if (fighter == this) {
                    co_await NextFrame();
                    ++i;
                    continue;
                }
                // A listed fighter that has died or left the screen is dropped. When its turn
                // comes again, the same conditions stop it from being listed.
                if (listed && (!fighter->isAlive || !PointOnScreen(fighter->transform().position()))) {
                    RemoveFromRange(target);
                    co_await NextFrame();
                    continue;  // the same index again
                }
            } else if (castle) {
                // A castle this fighter has captured meanwhile may still be on the list as a
                // target from before, and would draw its owner's bricks.
                const bool own = std::find(Castles.begin(), Castles.end(), castle) != Castles.end();
                if (own && listed) {
                    RemoveFromRange(target);
                    co_await NextFrame();
                    continue;
                }
                const bool listsMe = std::find(castle->DamageblesInRange.begin(), castle->DamageblesInRange.end(),
                                               static_cast<IDamageable*>(this)) != castle->DamageblesInRange.end();
                // A castle stays a target while it is on screen, has a count of 0 or more, which a
                // neutral one has not reached, and lists this fighter among those in its own
                // range.
                if (listed && !(PointOnScreen(castle->transform().position()) && castle->StackCount >= 0 && listsMe))
                    RemoveFromRange(target);
            }

            const float d = math::Distance(transform().position(), target->transform().position());
            // Asked again, because the castle branch above may have just removed the target.
            const bool nowListed = InRange(target);
            if (d < AttackRange()) {
                if (!nowListed) {
                    if (fighter && fighter != this && fighter->isAlive && PointOnScreen(fighter->transform().position())) {
                        DamagablesInRange.push_back(e);
                    } else if (castle) {
                        const bool own = std::find(Castles.begin(), Castles.end(), castle) != Castles.end();
                        const bool listsMe =
                            std::find(castle->DamageblesInRange.begin(), castle->DamageblesInRange.end(),
                                      static_cast<IDamageable*>(this)) != castle->DamageblesInRange.end();
                        if (!own && castle->StackCount >= 0 && castle->IsOnScreen() && listsMe)
                            DamagablesInRange.push_back(e);
                    }
                }
            } else if (nowListed) {
                RemoveFromRange(target);
            }
            // Raised for each target examined, changed or not, so that distances are compared
            // afresh while the fighters move.
            OnEnemiesChanged.Invoke();
            ++i;
        }
        for (int k = 0; k < TargetPassPauseFrames; ++k) co_await EndOfFrame();
        // With an empty level list the inner loop waits nowhere, so this pause is what lets the
        // frame go on.
        co_await NextFrame();
    }
}

// Throws one brick per round at Targeted. Each way of skipping a round waits a frame first, as the
// loop would otherwise never give control back.
Routine Actor::ILookForAttack() {
    for (;;) {
        if (!isAttack) {
            co_await NextFrame();
            continue;
        }
        // Bricks are being poured into an own castle: give it the frame.
        for (size_t k = 0; k < Castles.size(); ++k)
            if (Castles[k] && Castles[k]->isActorInsideDropArea) co_await NextFrame();
        Castle* home = !Castles.empty() ? Castles[0].get() : nullptr;
        Balista* ballista = home ? home->Balista.get() : nullptr;
        // Standing at the ballista holds back throws for as long as it lasts, whereas pouring into
        // a castle merely delays the round by a frame.
        if (ballista && ballista->isActorInsideDropArea) {
            co_await NextFrame();
            continue;
        }
        if (BackStack.empty() || !Targeted) {
            co_await NextFrame();
            continue;
        }
        ThrowBrick();

        co_await Wait(ThrowPauseSeconds);
        // ThrowBrick switched the carrying pose off; it returns after the first pause if there is
        // still something to carry.
        if (!BackStack.empty())
            if (PoseRig* r = rigBuilder.get()) r->SetEnabled(true);
        if (Enemy* rival = AsEnemy()) {
            if (GameObject* rotate = RotateRig.get()) rotate->transform().SetForward(transform().forward());
            try {
                // Gives back the agent that ThrowBrick took away, also when that throw ended early
                // for want of a brick.
                if (NavMeshAgent* agent = rival->agent.get()) agent->SetEnabled(true);
            } catch (...) {
            }
        }
        // The second pause completes the rhythm: two throws are at least twice ThrowPauseSeconds
        // apart.
        co_await Wait(ThrowPauseSeconds);
        co_await NextFrame();
    }
}

void Actor::ThrowBrick() {
    if (Enemy* rival = AsEnemy()) {
        try {
            if (NavMeshAgent* agent = rival->agent.get()) agent->SetEnabled(false);
        } catch (...) {
        }
    }
    if (Animator* a = animator.get()) a->CrossFade("Throw", 0);
    if (PoseRig* r = rigBuilder.get()) r->SetEnabled(false);

    // Asked again although the caller has tested it, since both the target and the blocks on the
    // stack are handles that can turn out empty.
    IDamageable* target = Targeted.get();
    Block* b = target ? PopBrick() : nullptr;
    if (!b) return;
    if (IsHero()) b->isBelongToHero = true;
    // HitByBlock compares against this, so the brick cannot hurt its own thrower.
    ThrownBlock = b;
    b->tween.Kill();
    b->transform().SetParent(nullptr);

    const Vector3 from = transform().position();
    const Vector3 dir = math::Normalized(target->transform().position() - from);
    if (GameObject* rotate = RotateRig.get()) {
        Vector3 flat{dir.x, 0, dir.z};
        // A target straight above or below leaves no horizontal direction to face, so the rig
        // keeps its heading.
        if (math::SqrMagnitude(flat) > math::Epsilon) rotate->transform().SetForward(flat);
    }
    b->transform().SetPosition(from + math::Up * ThrowLift + dir * ThrowRelease);

    // This layer and the Flying state below are the pair that HitByBlock demands; with just one of
    // them the brick would pass through without effect.
    b->gameObject().SetLayer(Layers::NameToLayer(BattleLayers::Thrown));
    if (Rigidbody* rb = b->rb.get()) rb->SetKinematic(false);
    if (BoxCollider* c = b->collider.get()) c->SetEnabled(true);
    b->state = BlockState::Flying;

    Ref<Block> brick(b);
    Ref<Actor> self(this);
    auto spin = [brick] {
        Block* bb = brick.get();
        if (!bb) return;
        // The tween carries the brick: gravity must not build up speed under it.
        if (Rigidbody* rb = bb->rb.get(); rb && !rb->isKinematic()) rb->SetVelocity(math::Zero);
        bb->transform().Rotate(math::Up, ThrowSpinDegrees * Dt(), Space::World);
    };
    Tween leg = Tweens::Move(b->transform(), from + math::Up * ThrowLift + dir * ThrowReach, ThrowSpeed);
    // The third argument of Move, elsewhere a time in seconds, now counts as a speed. The leg
    // covers ThrowReach - ThrowRelease, so a leg of 12 units at a speed of 24 takes half a second.
    leg.SetSpeedBased();
    // A curve needs two keys to describe a course; with fewer the flight is even.
    if (curve.length() >= 2)
        leg.SetEase(curve);
    else
        leg.SetEase(Ease::Linear);
    leg.OnUpdate(spin).OnComplete([self, brick, dir] {
        // The thrower's height as of now; a thrower gone meanwhile leaves the brick's own ground.
        Actor* a = self.get();
        Block* bb = brick.get();
        if (!bb) return;
        // Without a thrower the ground is worked out from the brick: at height 3 with a lift of 1
        // it is 2.
        const float ground = a ? a->transform().position().y : bb->transform().position().y - ThrowLift;
        AfterThrowLeg(brick, dir, ground, a ? a->curve : AnimationCurve());
    });
    b->ThrowTween = leg;
}

void Actor::AfterThrowLeg(Ref<Block> brick, Vector3 dir, float ground, const AnimationCurve& curve) {
    Block* b = brick.get();
    // Second leg, from the end of the straight throw down to the ground. It works without the
    // thrower, who may be gone by now. A brick that has left the Flying state meanwhile is not
    // moved further.
    if (!b || b->state != BlockState::Flying) return;
    // The target starts from where the brick is now, is lowered to the ground and then pushed on
    // by ThrowRunOut, which makes the descent slant forward.
    Vector3 to = b->transform().position();
    to.y = ground;
    to += dir * ThrowRunOut;
    auto spin = [brick] {
        Block* bb = brick.get();
        if (!bb) return;
        if (Rigidbody* rb = bb->rb.get(); rb && !rb->isKinematic()) rb->SetVelocity(math::Zero);
        bb->transform().Rotate(math::Up, ThrowSpinDegrees * Dt(), Space::World);
    };
    Tween leg = Tweens::Move(b->transform(), to, ThrowSpeed);
    leg.SetSpeedBased();
    if (curve.length() >= 2)
        leg.SetEase(curve);
    else
        leg.SetEase(Ease::Linear);
    leg.OnUpdate(spin).OnComplete([brick] {
        if (Block* bb = brick.get()) LandThrownBrick(*bb);
    });
    // Replaces the finished first leg, so ThrowTween refers to the leg that is moving the brick.
    b->ThrowTween = leg;
}

void Actor::LandThrownBrick(Block& b) {
    // Pooled in flight (it hit someone): it stays in the pool.
    if (b.state != BlockState::Flying) return;
    // The brick is back in the level's active list, which Collect takes it out of when a fighter
    // picks it up.
    if (Level* l = Level::Instance()) l->AddActive(b);
    b.gameObject().SetLayer(Layers::NameToLayer(BattleLayers::Stones));
    b.SetBackToLevelMat();
    b.state = BlockState::Lying;
}
