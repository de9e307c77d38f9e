/*
 * Runs a castle's life: it is filled by pours, grows through six levels, takes hits, falls neutral
 * and is captured. PourOne() and GetDamage() change StackCount, calculate() turns that count into
 * castleIndex, bar, label and ranking, and EnableCastle() then compares castleIndex with
 * previousCastleIndex and, on a change, swaps models and lets OnChangeCastle() move bar, colliders
 * and rings along. That order matters, because EnableCastle() acts on the index calculate() has
 * just set. Separately, Update() keeps DamageblesInRange in step with the fighters near the active
 * range collider and raises OnEnemiesChanged when the list changes.
 */
#include "siege/Castle.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "app/util/Converter.h"
#include "app/variants/M_Events.h"
#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/Actor.h"
#include "fighters/Archer.h"
#include "fighters/CameraManager.h"
#include "fighters/Enemy.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/haptics/Haptics.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "session/stats/BattleStats.h"
#include "siege/Balista.h"
#include "siege/CircleShape.h"
#include "siege/OnChangeComplete.h"

using namespace platform;

namespace {

// Stable, in place: std::stable_sort takes a heap buffer on every call, and these short
// lists are re-sorted at every pour and hit.
template <class T, class Less>
void SortStableInPlace(std::vector<T>& v, Less less) {
    // Insertion sort: everything before i is already in order, and v[i] is lifted out while larger
    // elements shift right. An equal element stops the shift because less is strict, so ties keep
    // their order. The cost can grow with the square of the length, which suits short lists.
    for (size_t i = 1; i < v.size(); ++i) {
        T moving = std::move(v[i]);
        size_t j = i;
        for (; j > 0 && less(moving, v[j - 1]); --j) v[j] = std::move(v[j - 1]);
        v[j] = std::move(moving);
    }
}

constexpr float kPopStrength = 0.12f;  // share of the model's size
constexpr float kPopSeconds = 0.45f;
constexpr float kEffectSeconds = 2.0f;
const Color kNeutralGrey{0.5f, 0.5f, 0.5f, 1};

// Accepts null, so callers can pass on the result of a failed dynamic_cast; a castle owned by the
// hero simply counts as not stopped.
bool RivalStopped(Enemy* rival) {
    return rival && rival->agent && rival->agent->isStopped();
}

// The actor's own user data comes first, then the singleton's; with neither at hand the level is
// taken as 1.
int PlayerLevel(const Actor& a) {
    if (a.UserDataManager) return a.UserDataManager->UserData.Progress.Level();
    if (auto* s = UserDataManagerSingleton::Instance(); s && s->userDataManager)
        return s->userDataManager->UserData.Progress.Level();
    return 1;
}

// Reads the level back from the displayed label. The text has to be a number from end to end: "3"
// gives 3, while an empty text or "3x" falls back to castleIndex + 1.
int LabelValue(const Castle& c) {
    if (const WorldText* t = c.lvl.get()) {
        int v = 0;
        auto [end, ec] = std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
        if (ec == std::errc() && end == t->text.data() + t->text.size()) return v;
    }
    return c.castleIndex + 1;
}

// The level is passed by value because the routine resumes after its caller has returned. Both
// singletons are looked up after the wait, so one that went away in that second is skipped.
Routine UpgradeFollowUp(int playerLevel) {
    co_await Wait(1.0f);
    if (auto* e = M_Events::I()) e->UpgradesInGame(playerLevel);
    if (auto* timer = GameTimer::Instance()) timer->ShowFSIfUpgradeFsAvailable();
}

}  // namespace

// Finds the band and the fill inside it. A count of 30 stays at index 0 with a full bar (30 of
// 30); 31 moves to index 1 and shows 1 of 40; 100 passes 30 and 70, giving index 2 with 30 of 50.
// Negative counts stay at index 0 and give a negative barValue. The last level does not pulse.
Castle::Band Castle::LevelBand(float count) {
    static constexpr const char* labels[LevelCount] = {"1", "2", "3", "4", "5", "6"};
    static constexpr std::array<float, LevelCount> maxima{30, 40, 50, 60, 70, 80};
    int i = 0;
    while (i < static_cast<int>(LevelBounds.size()) && count > LevelBounds[static_cast<size_t>(i)]) ++i;
    Band b;
    b.castleIndex = i;
    b.label = labels[i];
    b.barValue = i == 0 ? count : count - LevelBounds[static_cast<size_t>(i - 1)];
    b.barMax = maxima[static_cast<size_t>(i)];
    b.pulse = i < LevelCount - 1;
    return b;
}

Transform& Castle::transform() const {
    // The qualified name is needed: a plain transform() here would call this override again
    // without end.
    return Component::transform();
}

GameObject* Castle::LevelModel(int index) const {
    if (index < 0 || index >= LevelCount) return nullptr;
    // A filled levelModels list replaces the children entirely: an index past its end gives null
    // and does not fall back to a child.
    if (!levelModels.empty())
        return static_cast<size_t>(index) < levelModels.size() ? levelModels[static_cast<size_t>(index)].get()
                                                               : nullptr;
    Transform* t = index < transform().childCount() ? transform().GetChild(index) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// The child number is checked against the upper end alone, so callers pass 0, 1 or 2. A missing
// model or part gives null, which the callers test for.
Transform* Castle::ModelPart(int index, int child) const {
    GameObject* m = LevelModel(index);
    if (!m || child >= m->transform().childCount()) return nullptr;
    return m->transform().GetChild(child);
}

// Answers from the record made in Awake(), so growth of the range since then does not show here.
// An index outside 0..5 gives a scale of one.
Vector3 Castle::RecordedRangeScale(int index) const {
    return index >= 0 && index < LevelCount ? rangeScales_[static_cast<size_t>(index)] : math::One;
}

// The scales have to be recorded here, before any growth, pop or swap alters them: they are the
// sizes PopModel(), OnChangeCastle() and the shrink limit in calculate() return to. A missing
// model, mesh or range is recorded as scale one.
void Castle::Awake() {
    if (!level) level = Level::Instance();
    if (!GameManager) GameManager = GameManager::Instance();
    OnChangeComplete::Register();
    for (int i = 0; i < LevelCount; ++i) {
        auto k = static_cast<size_t>(i);
        GameObject* m = LevelModel(i);
        lossyScales[k] = m ? m->transform().lossyScale() : math::One;
        modelLocalScales_[k] = m ? m->transform().localScale() : math::One;
        MeshRenderer* mesh = k < castleMeshes.size() ? castleMeshes[k].get() : nullptr;
        meshLocalScales_[k] = mesh ? mesh->transform().localScale() : math::One;
        Transform* range = ModelPart(i, 0);
        rangeScales_[k] = range ? range->lossyScale() : math::One;
        if (m)
            if (auto* an = m->GetComponent<Animator>(); an && an->HasState(OnChangeComplete::HookState))
                an->AddStateBehaviour(OnChangeComplete::HookState, std::make_shared<OnChangeComplete>());
    }
    // The callback holds a bare this, so OnDestroy() has to unsubscribe it.
    if (GameManager) gameStartHandle_ = GameManager->OnGameStart.Subscribe([this] { OnBattleStart(); });
}

void Castle::Start() {
    // The scene shows the model of the starting level; its colliders and the bar go with it.
    if (Transform* drop = ModelPart(castleIndex, 1); drop && !Dropcollider)
        Dropcollider = drop->gameObject().GetComponent<SphereCollider>();
    if (Transform* range = ModelPart(castleIndex, 0); range && !ActiveCollider)
        ActiveCollider = range->gameObject().GetComponent<SphereCollider>();
    if (Transform* anchor = ModelPart(castleIndex, 2); anchor && StackBar)
        StackBar->transform().SetPosition(anchor->position());
    // Both indices start equal, so the first EnableCastle() for a living owner does nothing until
    // a pour or hit really changes the level.
    previousCastleIndex = castleIndex;
    // A negative count is what marks a castle as unowned at the start; from here on the flag is
    // changed by death and capture, not by the count alone.
    neutral_ = StackCount < 0;
    // Archers asleep until the castle grows: their colour copies are made here, not mid-battle.
    size_t archers = 0;
    for (Archer* a : gameObject().GetComponentsInChildren<Archer>(true)) {
        a->PrepareOwnMaterials();
        ++archers;
    }
    // Adds room for one more subscriber per archer on top of those already present.
    OnEnemiesChanged.Reserve(OnEnemiesChanged.Count() + archers);
    archersScratch_.reserve(archers);
    if (::Balista* b = Balista.get()) b->PrepareOwnMaterials();
    // The owner's colour and glow go on slot 1 of every level model at a capture: its own
    // copy is made now, holding the properties the paint sets with values that draw the
    // same (black glow), so the first capture adds none.
    for (size_t k = 0; k < castleMeshes.size(); ++k) {
        MeshRenderer* mesh = castleMeshes[k].get();
        if (!mesh) continue;
        Material& m = mesh->material(1);
        const Color glow = m.GetColor("_EmissionColor");
        m.SetColor("_EmissionColor", glow);
        m.EnableKeyword("_EmissionColor");
        // The keyword is switched on early just for a black glow, where it adds no light. A
        // material with a coloured glow is left alone, since enabling it could make the castle
        // light up before any capture.
        if (glow.r <= 0 && glow.g <= 0 && glow.b <= 0) m.EnableKeyword("_EMISSION");
    }
}

void Castle::OnDestroy() {
    // Without this the game start event could call into a destroyed castle.
    if (GameManager) GameManager->OnGameStart.Unsubscribe(gameStartHandle_);
    spriteTween_.Kill();
}

void Castle::OnBattleStart() {
    log::Info(gameObject().name());
    // Room for every fighter and damageable thing of the level, kept between re-rankings.
    if (::Level* lv = level.get()) {
        rankingScratch_.reserve(lv->Enemies.size());
        DamageblesInRange.reserve(lv->Damageable.size());
    }
    // Owners are settled by now: a castle that starts neutral has nobody on its walls.
    if (Actor* owner = ActorBelong.get(); !owner || !owner->isAlive)
        for (Archer* a : gameObject().GetComponentsInChildren<Archer>(false)) a->gameObject().SetActive(false);
    // The pouring loop is started here and not in Start(), so bricks are not taken before the
    // battle begins.
    StartRoutine(ILookForPoorDown());
}

// ---------------------------------------------------------------- pouring

Routine Castle::ILookForPoorDown() {
    // Runs for the castle's whole life and reads the owner afresh on each round, since death or
    // capture can change it during a wait. With no living owner it just idles frame by frame.
    for (;;) {
        Actor* owner = ActorBelong.get();
        if (!owner || !owner->isAlive) {
            co_await NextFrame();
            continue;
        }
        if (isActorInsideDropArea && !StateChanging) {
            auto* rival = dynamic_cast<Enemy*>(owner);
            if (rival) {
                if (rival->agent) rival->agent->SetStopped(true);
                if (rival->animator) rival->animator->SetBool("Run", false);
            }
            // This pour takes the last brick, so the rig is switched off before the stack runs
            // empty.
            if (owner->BackStack.size() == 1 && owner->rigBuilder) owner->rigBuilder->SetEnabled(false);
            // An empty stack sends a stopped rival off to collect again; for the hero nothing
            // happens.
            if (owner->BackStack.empty()) {
                if (RivalStopped(rival)) rival->GoBackToCollect();
            } else {
                PourOne(*owner);
            }
            // Sets the pouring pace: 0.075 s plus the frame awaited at the loop's end, so at most
            // about 13 bricks a second.
            co_await Wait(PourInterval);
        }
        // The owner may have changed hands (capture) during the wait.
        if (auto* rival = dynamic_cast<Enemy*>(ActorBelong.get()); RivalStopped(rival)) {
            // Releases the rival after each round. If it is still in the drop zone, the next round
            // stops it again.
            rival->agent->SetStopped(false);
            if (rival->animator) rival->animator->SetBool("Run", true);
        }
        co_await NextFrame();
    }
}

// Takes one brick off the owner's stack, which must not be empty. The count rises at once, not
// when the brick lands. Starting from 0, the hero at 1.5 a brick needs 21 bricks to pass 30 and
// reach level 2 (20 give exactly 30, still level 1); a rival at 2.75 needs 11 (30.25).
void Castle::PourOne(Actor& owner) {
    if (dynamic_cast<Hero*>(&owner)) {
        if (AudioGroups::singleton) AudioGroups::singleton->PlayStoneclip(true, 1);
        haptics::Haptics::Get().SoftImpact();
        StackCount += HeroPour;
    } else {
        StackCount += RivalPour;
    }
    BattleStats::Count(Stat::BrickDelivered, dynamic_cast<Hero*>(&owner) != nullptr);
    Ref<Block> brick = owner.BackStack.back();
    owner.BackStack.pop_back();
    if (Block* b = brick.get()) {
        Transform& t = b->transform();
        t.SetParent(&transform());
        // Older tweens have to end before the jump is created: they would pull the brick
        // elsewhere, and a KillAll placed after the jump would cancel it too.
        Tweens::KillAll(t);
        b->tween.Kill();
        b->ThrowTween.Kill();
        b->state = BlockState::Flying;
        // The callback holds its own references to brick and level and none to the castle or
        // owner, so the brick still goes back to the pool if either is gone by the time it lands.
        Ref<::Level> lv = owner.level ? owner.level : level;
        b->tween = Tweens::Jump(t, transform().position(), 5, 1, 0.5f).OnComplete([brick, lv] {
            Block* landed = brick.get();
            if (!landed) return;
            if (lv)
                lv->ReturnToPool(*landed);
            else
                landed->gameObject().SetActive(false);
        });
    }
    // calculate() first sets castleIndex from the new count; EnableCastle() then sees whether it
    // differs from the level on show.
    calculate(false);
    EnableCastle(false);
}

// ---------------------------------------------------------------- level

Vector3 Castle::NextSizeFor(Transform& rangeObject) {
    // Works out the scale the ring holder needs to match a range object. The holder's own scale is
    // saved and put back, so measuring leaves it as it was; the caller decides whether to jump or
    // tween to the result.
    GameObject* holder = visualSprite.get();
    if (!holder) return math::One;
    Transform& sprite = holder->transform();
    Vector3 saved = sprite.localScale();
    Vector3 size = Converter::GetGloballocalScale(sprite, rangeObject.lossyScale());
    sprite.SetLocalScale(saved);
    return size;
}

void Castle::SizeRings(float radius, bool animated) {
    for (CircleShape* ring : {visualSpriteShape.get(), visualSpriteShape2.get()}) {
        if (!ring) continue;
        if (animated)
            ring->SetLocalScale(radius, RingSeconds, Ease::Linear);
        else
            ring->SetLocalScale(radius);
    }
}

// Brings index, bar, label, ballista, ownership and ranking in line with StackCount. It does not
// swap models, so callers follow it with EnableCastle(). isDamage matters just above
// GrowthThreshold, where it chooses between growing and shrinking the range.
void Castle::calculate(bool isDamage) {
    if (StackCount > GrowthThreshold) {
        castleIndex = LevelCount - 1;
        if (lvl) lvl->text = "6";
        if (Transform* range = ModelPart(LevelCount - 1, 0)) {
            float step = isDamage ? -GrowthStep : GrowthStep;
            Vector3 scale = range->lossyScale() + Vector3(step);
            // A hit never shrinks the range below the size the level started with.
            if (isDamage) scale = glm::max(scale, rangeScales_[LevelCount - 1]);
            // The range object must have its new scale before NextSizeFor() measures it, or the
            // rings would lag one step behind. Update() reads the same scale, so the reach in
            // battle changes with the drawing.
            Converter::SetGlobalScale(*range, scale);
            nextsize = NextSizeFor(*range);
            SizeRings(nextsize.x, false);
            if (GameObject* holder = visualSprite.get()) Converter::SetGlobalScale(holder->transform(), nextsize);
        }
    }

    // Runs for all counts, including those above GrowthThreshold, which land in index 5 with label
    // "6" as well.
    Band band = LevelBand(StackCount);
    castleIndex = band.castleIndex;
    if (StackBar) StackBar->SetHealth(band.barValue, band.barMax, band.pulse);
    if (lvl) lvl->text = band.label;
    // Index 3 is level 4, reached once the count passes 120. Further pours and hits inside this
    // band come through here too, so isInitialized is checked to avoid a second setup.
    if (band.castleIndex == 3) {
        // A level without a ballista for this castle goes on without one.
        if (::Balista* b = Balista.get(); b && !b->isInitialized) {
            b->gameObject().SetActive(true);
            b->Initialize();
        }
    }

    Actor* owner = ActorBelong.get();
    // A takeover counts once the fill has climbed from below zero to 0 or more under a living
    // owner. Clearing the flag first means later pours do not announce it again.
    if (neutral_ && owner && owner->isAlive && StackCount >= 0) {
        neutral_ = false;
        AnnounceCapture(*owner);
    }
    if (owner && dynamic_cast<Hero*>(owner))
        if (auto* cam = CameraManager::Instance()) cam->SetCameraDistance();
    // Comes after the label is set, because the owner's total is summed from the label texts.
    UpdateRanking();
}

// A capture normally happens at index 0, the level already on show, so EnableCastle() sees no
// change and plays no pop; the effects are therefore given here.
void Castle::AnnounceCapture(Actor& captor) {
    PopModel(castleIndex);
    if (auto* fx = ParticleManager::Instance())
        fx->SpawnParticle(ParticleType::Smoke, transform().position(), kEffectSeconds);
    // The player hears its own captures and the ones it can see.
    if (AudioManager::Singleton && (dynamic_cast<Hero*>(&captor) || IsOnScreen()))
        AudioManager::Singleton->Play(AudioType::CastleUpgrade3);
}

void Castle::UpdateRanking() {
    Actor* owner = ActorBelong.get();
    if (owner && owner->leaderBoardElements && owner->leaderBoardElements->LevelTmp) {
        int sum = 0;
        for (auto& c : owner->Castles)
            if (c) sum += LabelValue(*c);
        owner->leaderBoardElements->LevelTmp->SetText(std::to_string(sum));
    }
    ::Level* lv = level.get();
    if (!lv) return;
    // Every pour and hit re-ranks: the scratch list keeps its room between calls.
    std::vector<Enemy*>& rivals = rankingScratch_;
    rivals.clear();
    for (auto& e : lv->Enemies)
        if (e) rivals.push_back(e.get());
    // Biggest castle first. Rivals with equal castles keep their order from the level's list, so
    // their rows do not flicker between places.
    SortStableInPlace(rivals, [](Enemy* a, Enemy* b) { return a->GetBiggestCastle() > b->GetBiggestCastle(); });
    for (size_t i = 0; i < rivals.size(); ++i)
        if (rivals[i]->leaderBoardElements && rivals[i]->leaderBoardElements->NameTmp)
            rivals[i]->leaderBoardElements->NameTmp->transform().SetSiblingIndex(static_cast<int>(i));
    Hero* hero = Hero::Instance();
    if (!hero || !hero->leaderBoardElements || !hero->leaderBoardElements->NameTmp) return;
    // The hero's row goes in front of the first rival it strictly beats. With rivals at 90, 60 and
    // 40 and the hero at 70, it gets index 1. The rivals must be placed first, since this shifts
    // them; on a tie or a last place the hero's row is not moved here.
    float best = hero->GetBiggestCastle();
    for (size_t i = 0; i < rivals.size(); ++i)
        if (best > rivals[i]->GetBiggestCastle()) {
            hero->leaderBoardElements->NameTmp->transform().SetSiblingIndex(static_cast<int>(i));
            break;
        }
}

void Castle::ShowModel(int index, bool show) {
    if (GameObject* m = LevelModel(index)) m->SetActive(show);
}

// A change pops the look of the model that is now shown: its mesh when the castle lists
// one, so its walls, navigation footprint and zones keep their size (scaling those would
// rebuild the colliders and re-carve the mesh on every frame of the pop).
void Castle::PopModel(int index) {
    GameObject* m = LevelModel(index);
    if (!m) return;
    const auto k = static_cast<size_t>(index);
    MeshRenderer* mesh = k < castleMeshes.size() ? castleMeshes[k].get() : nullptr;
    // The mesh is popped alone if it sits below the model; a mesh on the model's own root would
    // scale the whole model anyway, so that case uses the model's recorded scale.
    const bool look = mesh && mesh->transform().IsChildOf(m->transform()) && &mesh->transform() != &m->transform();
    Transform& t = look ? mesh->transform() : m->transform();
    // A pop can start while the last one is still running. Killing it and restoring the recorded
    // scale keeps the punch from starting at a swollen size and leaving the model a little bigger
    // each time.
    Tweens::KillAll(t);
    t.SetLocalScale(look ? meshLocalScales_[k] : modelLocalScales_[k]);
    Tweens::PunchScale(t, t.localScale() * kPopStrength, kPopSeconds, 6, 0.6f);
}

// With isdie the owner must already be marked as not alive: that is what resets castleIndex to 0
// and gets past the early return for an unchanged level. For a living owner an unchanged level
// ends the call here, which is the usual case after a pour.
void Castle::EnableCastle(bool isdie) {
    Actor* owner = ActorBelong.get();
    if (!owner || !owner->isAlive)
        castleIndex = 0;
    else if (previousCastleIndex == castleIndex)
        return;

    if (GameObject* prev = LevelModel(previousCastleIndex))
        if (auto* an = prev->GetComponent<Animator>(); an && an->HasState("Change")) an->CrossFade("Change", 0);
    StateChanging = true;

    Ref<Castle> self(this);
    if (!isdie) {
        // Copied now because OnChangeCastle() below overwrites previousCastleIndex long before the
        // delayed call runs.
        int prevIndex = previousCastleIndex;
        Tweens::DelayedCall(SwapSeconds, [self, prevIndex] {
            Castle* c = self.get();
            if (!c) return;
            // Hide first, then show the index that is current by then. If the castle went from 0
            // to 1 and back to 0 within the half second, the first call hides model 0 and at once
            // shows it again.
            c->ShowModel(prevIndex, false);
            c->ShowModel(c->castleIndex, true);
            c->StateChanging = false;
        }).SetTarget(this);
        // nextsize has to be set before OnChangeCastle(), which tweens the ring holder to it.
        if (Transform* range = ModelPart(castleIndex, 0)) nextsize = NextSizeFor(*range);
        SizeRings(nextsize.x, true);
        OnChangeCastle();
        return;
    }

    Tweens::DelayedCall(SwapSeconds, [self] {
        Castle* c = self.get();
        if (!c) return;
        c->StateChanging = false;
        c->ShowModel(c->castleIndex, true);
    }).SetTarget(this);
    // Has to come before OnChangeCastle(), which moves previousCastleIndex to 0. If the castle
    // died at level 1, this hides the very model that OnChangeCastle() then shows again.
    ShowModel(previousCastleIndex, false);
    if (Balista) Balista->gameObject().SetActive(false);
    if (Transform* range = ModelPart(0, 0)) nextsize = NextSizeFor(*range);
    SizeRings(nextsize.x, true);
    StateChanging = true;
    OnChangeCastle();
    if (StackBar) {
        // An empty bar out of 20, the amount a captor has to fill to bring the count from -20 up
        // to 0. Both gradient keys are the same grey, so the colour does not vary with the fill.
        StackBar->SetHealth(0, -NeutralStackCount, true);
        StackBar->gradient.SetKeys({{kNeutralGrey, 0}, {kNeutralGrey, 1}}, {{1, 0}, {1, 1}});
    }
    if (RebuildPopUp) RebuildPopUp->SetActive(true);
    if (lvl) lvl->text = "1";
    log::Info("DEAD " + gameObject().name());
    StackCount = NeutralStackCount;
    neutral_ = true;
    if (::Level* lv = level.get()) {
        // Listed once: a second listing would let a captor pour into it twice per step.
        if (std::find(lv->NeutralizedCastles.begin(), lv->NeutralizedCastles.end(), this) ==
            lv->NeutralizedCastles.end())
            lv->NeutralizedCastles.emplace_back(this);
    }
}

// Moves everything attached to the level over to castleIndex and records it as shown.
// EnableCastle() must have set castleIndex and nextsize before. It also runs for a dead owner,
// whose castle falls to level 1.
void Castle::OnChangeCastle() {
    Actor* owner = ActorBelong.get();
    bool alive = owner && owner->isAlive;
    GameObject* current = LevelModel(castleIndex);
    // A castle that lost its owner goes back to the world size recorded in Awake().
    if (!alive && current) Converter::SetGlobalScale(current->transform(), lossyScales[static_cast<size_t>(castleIndex)]);
    if (Transform* anchor = ModelPart(castleIndex, 2); anchor && StackBar)
        StackBar->transform().SetPosition(anchor->position());
    // The old index is kept aside, as the checks below use it to tell a climb from a fall or from
    // no change.
    int oldPrevious = previousCastleIndex;
    previousCastleIndex = castleIndex;
    if (Transform* drop = ModelPart(castleIndex, 1)) Dropcollider = drop->gameObject().GetComponent<SphereCollider>();
    if (Transform* range = ModelPart(castleIndex, 0))
        ActiveCollider = range->gameObject().GetComponent<SphereCollider>();
    if (GameObject* holder = visualSprite.get()) {
        // A ring tween still running would work against the new one on the same holder.
        spriteTween_.Kill();
        spriteTween_ = Tweens::Scale(holder->transform(), nextsize, RingSeconds);
    }
    if (owner && dynamic_cast<Hero*>(owner)) {
        if (oldPrevious < castleIndex) StartRoutine(UpgradeFollowUp(PlayerLevel(*owner)));
        if (AudioManager::Singleton)
            AudioManager::Singleton->Play(Random::Get().Range(0, 1) == 0 ? AudioType::CastleUpgrade1
                                                                          : AudioType::CastleUpgrade2);
    }
    // Counts levels gained and not calls: a jump from index 1 to 3 adds 2. Falls add nothing.
    if (alive && oldPrevious < castleIndex)
        BattleStats::Count(Stat::CastleLevelUp, dynamic_cast<Hero*>(owner) != nullptr, castleIndex - oldPrevious);
    // The new model appears at once, while the old one is hidden by the delayed call in
    // EnableCastle(). When a castle dies at level 1 the index is unchanged, so it is shown without
    // a pop.
    if (current) {
        current->SetActive(true);
        if (oldPrevious != castleIndex) {
            PopModel(castleIndex);
            if (alive && oldPrevious < castleIndex)
                if (auto* fx = ParticleManager::Instance())
                    fx->SpawnParticle(ParticleType::Smoke, transform().position(), kEffectSeconds);
        }
    }
    if (!alive) {
        // Filled into the kept scratch list, which has had room for all archers since Start(). The
        // search skips inactive ones, as they need no switching off.
        gameObject().GetComponentsInChildren<Archer>(archersScratch_, false);
        for (Archer* a : archersScratch_) a->gameObject().SetActive(false);
    }
    StateChanging = false;
}

// ---------------------------------------------------------------- hits, range

void Castle::GetDamage() {
    Actor* owner = ActorBelong.get();
    // Neutral castles and those in the middle of a change take no damage.
    if (!owner || !owner->isAlive || StateChanging) return;
    // The count stops at 0, so a hit on 1.5 leaves 0 and not -0.5. Hits can lower the level this
    // way but never push a castle into the negative range that belongs to neutral ones.
    float left = StackCount - HitDamage;
    StackCount = left > 0 ? left : 0;
    // Whoever hit it brings the burst; the thud is heard where the player can see it.
    if (AudioManager::Singleton && (dynamic_cast<Hero*>(owner) || IsOnScreen()))
        AudioManager::Singleton->Play(AudioType::Hit);
    calculate(true);
    EnableCastle(false);
}

void Castle::Raise() {
    OnEnemiesChanged.Invoke();
}

// Idle until the battle has started. After that it compares each fighter's distance with the
// current range every frame and tells listeners about each entry or exit.
void Castle::Update() {
    if (GameManager && !GameManager->isStarted) return;
    // Fighters that are gone leave the list at once.
    if (std::erase_if(DamageblesInRange, [](const DamageableRef& r) { return !r; }) > 0) Raise();
    SphereCollider* sphere = ActiveCollider.get();
    ::Level* lv = level.get();
    if (!sphere || !lv) return;
    Transform& st = sphere->transform();
    const Vector3 centre = st.position();
    // The world scale is part of the reach, so a grown level-6 range takes in fighters further
    // away without the radius changing.
    const float range = sphere->radius() * st.lossyScale().x;
    Actor* owner = ActorBelong.get();
    auto listed = [this](IDamageable* d) {
        return std::find(DamageblesInRange.begin(), DamageblesInRange.end(), d) != DamageblesInRange.end();
    };
    // The size is read again on each step because Raise() runs subscribers in the middle of the
    // loop.
    for (size_t i = 0; i < lv->Damageable.size(); ++i) {
        IDamageable* d = lv->Damageable[i].get();
        if (!d) continue;
        Actor* fighter = lv->Damageable[i].As<Actor>();
        bool inside = math::Distance(d->transform().position(), centre) < range;
        if (inside) {
            // A fighter that was listed as a target and then became the owner has to leave the
            // list, or the castle would keep its own master as a target.
            if (listed(d) && fighter && fighter == owner) {
                std::erase(DamageblesInRange, d);
                Raise();
            }
            // The dead are dropped even while they stay inside the range; outside it, the branch
            // below removes them.
            if (listed(d) && fighter && !fighter->isAlive) {
                std::erase(DamageblesInRange, d);
                Raise();
                continue;
            }
            // Just living Actors other than the owner are added; other damageable things fail the
            // cast and are passed over. The listed() check prevents duplicates.
            if (!listed(d) && fighter && fighter != owner && fighter->isAlive) {
                DamageblesInRange.emplace_back(d);
                Raise();
            }
        } else if (listed(d)) {
            std::erase(DamageblesInRange, d);
            Raise();
        }
    }
}

bool Castle::IsOnScreen() const {
    const Camera* cam = nullptr;
    if (auto* cm = CameraManager::Instance(); cm && cm->cam) cam = cm->cam.get();
    // The manager's camera is preferred and the main camera stands in; without either, nothing
    // counts as visible.
    if (!cam) cam = Camera::main();
    if (!cam) return false;
    GameObject* model = LevelModel(castleIndex);
    const BoxCollider* box = model ? model->GetComponent<BoxCollider>() : nullptr;
    if (!box) return Converter::OnScreen(*cam, transform().position());
    const Vector3 half = box->size() * 0.5f;
    // The three bits of corner choose the sign on each axis: 5 is binary 101, so +x, -y, +z. One
    // corner in view is enough.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 p = box->center() + Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                            corner & 4 ? half.z : -half.z);
        if (Converter::OnScreen(*cam, transform().TransformPoint(p))) return true;
    }
    return false;
}

// Returns the target at the smallest angle from Reference, or null when nobody is in range. It
// reorders DamageblesInRange itself, and targets at equal angles keep their order.
IDamageable* Castle::SortListToClosestAngle(Transform& Reference) {
    // Empty references must go first, since the comparison below follows each one.
    std::erase_if(DamageblesInRange, [](const DamageableRef& r) { return !r; });
    SortStableInPlace(DamageblesInRange, [&](const DamageableRef& a, const DamageableRef& b) {
        return Converter::CalculateAngle(Reference, a->transform().position()) <
               Converter::CalculateAngle(Reference, b->transform().position());
    });
    return DamageblesInRange.empty() ? nullptr : DamageblesInRange.front().get();
}
