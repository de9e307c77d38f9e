/*
 * Turns an archer toward a target taken at random from its castle's in-range list, and dresses it
 * in the look of the castle's owner. The castle supplies both the list and the owner, and its
 * OnEnemiesChanged event triggers a new pick. Shooting is not decided here: named animation events
 * drive the bow through OnAnimationEvent. Subscriptions live from OnEnable to OnDisable.
 */
#include "fighters/Archer.h"

#include <algorithm>
#include <string>

#include "app/variants/AB.h"
#include "app/variants/M_AB.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/Actor.h"
#include "fighters/BowWeapon.h"
#include "fighters/Hero.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "siege/Castle.h"

using namespace platform;

namespace {

// Prefers the fighter's own data manager, then the singleton; with neither, level 1 falls under
// the threshold of 3 in SetCostumeAndHat.
int PlayerLevel(const Actor& a) {
    if (a.UserDataManager) return a.UserDataManager->UserData.Progress.Level();
    if (auto* s = UserDataManagerSingleton::Instance(); s && s->userDataManager)
        return s->userDataManager->UserData.Progress.Level();
    return 1;
}

bool HatVariant() {
    return M_AB::CurrentABCheck(AB::Meta) || M_AB::CurrentABCheck(AB::MetaRanking);
}

}  // namespace

// An empty cache leads to a fresh parent search whose result is not stored, so callers must still
// handle null.
Castle* Archer::castle() const {
    if (castle_) return castle_.get();
    return GetComponentInParent<Castle>(true);
}

void Archer::Awake() {
    castle_ = GetComponentInParent<Castle>(true);
    if (!animator) animator = GetComponent<Animator>();
}

void Archer::Start() {
    SetCostumeAndHat();
}

void Archer::OnEnable() {
    if (Castle* c = castle()) {
        // Keeps the castle actually subscribed to, so OnDisable unsubscribes from that one even if
        // castle() would by then return another.
        enemiesSource_ = c;
        enemiesChangedHandle_ = c->OnEnemiesChanged.Subscribe([this] { ReassignEnemy(); });
    }
    // Events of an animator on this object arrive through OnAnimationEvent.
    if (Animator* an = animator.get(); an && &an->gameObject() != &gameObject()) {
        animEventSource_ = an;
        animEventHandle_ = an->animationEvent.Subscribe([this](const std::string& name) { OnAnimationEvent(name); });
    }
}

void Archer::OnDisable() {
    if (Castle* c = enemiesSource_.get()) c->OnEnemiesChanged.Unsubscribe(enemiesChangedHandle_);
    enemiesSource_.Reset();
    enemiesChangedHandle_ = {};
    if (Animator* an = animEventSource_.get()) an->animationEvent.Unsubscribe(animEventHandle_);
    animEventSource_.Reset();
    animEventHandle_ = {};
}

void Archer::Update() {
    Castle* c = castle();
    IDamageable* target = TargetedEnemy.get();
    if (!c || !target) return;
    const auto& inRange = c->DamageblesInRange;
    if (std::find(inRange.begin(), inRange.end(), target) == inRange.end()) {
        // The last position and facing must be read before the reference is dropped. If the list
        // is empty, ReassignEnemy leaves no target and the archer stops turning until a later
        // pick.
        LastTargetPos = target->transform().position();
        LastTargetForward = target->transform().forward();
        TargetedEnemy.Reset();
        ReassignEnemy();
        return;
    }
    Transform& t = transform();
    Vector3 look = target->transform().position();
    // Levelling the look point with the archer keeps it upright; it turns only about the vertical.
    look.y = t.position().y;
    Vector3 dir = look - t.position();
    if (math::SqrMagnitude(dir) <= math::Epsilon) return;
    // Covers a share of the remaining turn: a TurnRate of 5 and a 0.02 s frame would give 0.1. The
    // clamp stops a long frame from overshooting.
    float k = math::Clamp01(GameTime().deltaTime() * TurnRate);
    t.SetRotation(math::Slerp(t.rotation(), math::LookRotation(dir), k));
}

// Replaces the current target even if it is still in range, and may draw the same one again. An
// empty list leaves TargetedEnemy as it was.
void Archer::ReassignEnemy() {
    Castle* c = castle();
    if (!c) return;
    const auto& inRange = c->DamageblesInRange;
    if (inRange.empty()) return;
    TargetedEnemy = inRange[static_cast<size_t>(Random::Get().Range(0, static_cast<int>(inRange.size()) - 1))];
}

// Only returns the nearest entry; TargetedEnemy is not changed. Empty references are skipped, the
// earlier entry wins a tie, and null means nothing was found.
IDamageable* Archer::ReassignClosestEnemy() {
    Castle* c = castle();
    if (!c) return nullptr;
    IDamageable* best = nullptr;
    float bestDistance = 0;
    const Vector3 here = transform().position();
    for (auto& e : c->DamageblesInRange) {
        IDamageable* d = e.get();
        if (!d) continue;
        float dist = math::Distance(here, d->transform().position());
        if (!best || dist < bestDistance) {
            best = d;
            bestDistance = dist;
        }
    }
    return best;
}

// ---------------------------------------------------------------- looks

void Archer::WearCostume(const Actor& owner) {
    MeshRenderer* body = skin.get();
    if (!body || !MaterialResolver) return;
    auto costume = MaterialResolver("Mats/skin_" + std::to_string(owner.CostumeId));
    if (!costume) return;
    // Worn already (a castle taken back by the same owner): the renderer keeps its own
    // colour copy instead of dropping it for a new one.
    if (body->sharedMaterials().size() == 2 && body->sharedMaterials()[1] == costume) return;
    // Body and costume: only the costume slot changes, in the list the renderer holds.
    if (body->sharedMaterials().size() <= 2) {
        body->SetSharedMaterial(1, std::move(costume));
        return;
    }
    // With more than two slots, the list is copied and cut to two: slot 0 stays, slot 1 takes the
    // costume.
    std::vector<std::shared_ptr<Material>> mats = body->sharedMaterials();
    if (mats.empty()) mats.push_back(nullptr);
    mats.resize(2);
    mats[1] = std::move(costume);
    body->SetSharedMaterials(std::move(mats));
}

// An id of 0 or less shows the default hat, whose renderer sits on the rig's parent, in the given
// colour. Other ids are one-based: 3 activates child 2, and an id beyond the children does
// nothing. Hats already shown stay on; RemoveHat clears them.
void Archer::WearHat(int hatId, const Color& color) {
    GameObject* rig = Hatrig.get();
    if (!rig) return;
    if (hatId <= 0) {
        Transform* parent = rig->transform().parent();
        if (auto* hat = parent ? parent->gameObject().GetComponent<MeshRenderer>() : nullptr) {
            hat->SetEnabled(true);
            hat->material(0).SetColor(color);
        }
        return;
    }
    if (hatId - 1 < rig->transform().childCount()) rig->transform().GetChild(hatId - 1)->gameObject().SetActive(true);
}

void Archer::SetCostumeAndHat() {
    Castle* c = castle();
    // A castle without an owner, or no castle at all, falls back to the hero's look.
    Actor* owner = c && c->ActorBelong ? c->ActorBelong.get() : Hero::Instance();
    if (!owner) return;
    if (dynamic_cast<Hero*>(owner)) {
        WearCostume(*owner);
        if (HatVariant()) WearHat(owner->hatID, owner->color);
    } else if (PlayerLevel(*owner) < 3) {
        if (HatVariant()) WearHat(0, owner->color);  // the default hat, in the owner's colour
    } else {
        if (HatVariant()) WearHat(owner->hatID, owner->color);
        if (owner->CostumeId > 0) WearCostume(*owner);
    }
    // The tint applies to every owner, including a rival whose costume was skipped because of a
    // low level or a CostumeId of 0.
    if (MeshRenderer* body = skin.get()) body->material(0).SetColor(owner->color);
}

// The returned materials are ignored; asking for them early gives each renderer its own copy
// before WearHat and SetCostumeAndHat colour it.
void Archer::PrepareOwnMaterials() {
    if (MeshRenderer* body = skin.get()) body->material(0);
    if (GameObject* rig = Hatrig.get())
        if (Transform* parent = rig->transform().parent())
            if (auto* hat = parent->gameObject().GetComponent<MeshRenderer>()) hat->material(0);
}

void Archer::RemoveHat() {
    GameObject* rig = Hatrig.get();
    if (!rig) return;
    for (Transform* child : rig->transform().children()) child->gameObject().SetActive(false);
    // Only the renderer is switched off: the rig is a child of this object, so deactivating the
    // object would hide later hats too.
    if (Transform* parent = rig->transform().parent())
        if (auto* hat = parent->gameObject().GetComponent<MeshRenderer>()) hat->SetEnabled(false);
}

// ---------------------------------------------------------------- animation events

void Archer::DrawArrowFake() {
    // The routine runs on the weapon, so the weapon has to be active and enabled first.
    if (BowWeapon* w = weapon.get(); w && w->isActiveAndEnabled()) w->StartRoutine(w->EnableFakeArrow());
}

void Archer::ArrowAnimEvent() {
    if (BowWeapon* w = weapon.get(); w && w->isActiveAndEnabled()) w->Fire();
}

// Unlike the other two handlers, this one hides the arrow even while the weapon is disabled.
void Archer::PlaceBackArrow() {
    if (BowWeapon* w = weapon.get())
        if (GameObject* fake = w->ArrowFakeDraw.get()) fake->SetActive(false);
}

// Names that match none of the three events are ignored.
void Archer::OnAnimationEvent(const std::string& name) {
    if (name == DrawEvent)
        DrawArrowFake();
    else if (name == FireEvent)
        ArrowAnimEvent();
    else if (name == PlaceBackEvent)
        PlaceBackArrow();
}
