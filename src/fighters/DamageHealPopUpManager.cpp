/*
 * Shows short floating texts for damage, dodges and heals, drawn from two pools. Each call takes a
 * text, sets its wording and colour, then starts a movement tween and a delayed fade; the end of
 * the fade hands the text to Despawn, which returns it to the pool. Damage and dodge texts share
 * one template and hop to a random spot nearby, while heal texts can hang under a fighter and move
 * with it.
 */
#include "fighters/DamageHealPopUpManager.h"

#include "fighters/HealthBarBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SimplePool.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

WorldText* TextOf(GameObject& g) {
    return g.GetComponentInChildren<WorldText>(true);
}

// Fades text and outline together, keeping the outline's own share of the alpha.
Tween FadeOut(GameObject& g, float seconds) {
    Ref<WorldText> text(TextOf(g));
    Tween t = Tweens::Value<float>(
        [text] { return text ? text->color.a : 0.0f; },
        [text](float a) {
            if (!text) return;
            text->color.a = a;
            // Outline alpha stays at 0.6 of the text's: at 0.5 it is 0.3. Float, HealPopUp and
            // Despawn use the same 0.6 for full opacity.
            text->outlineColor.a = 0.6f * a;
        },
        0.0f, seconds);
    // The popup object is the tween's target because Despawn and Take stop tweens by that object.
    return t.SetTarget(&g);
}

}  // namespace

DamageHealPopUpManager* DamageHealPopUpManager::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<DamageHealPopUpManager>(true);
}

void DamageHealPopUpManager::Awake() {
    if (!instance_) instance_ = this;
}

void DamageHealPopUpManager::Start() {
    if (DamegePopUpObj.valid()) SimplePool::Preload(DamegePopUpObj, PreloadedDamageTexts);
    if (HealPopUpObj.valid()) SimplePool::Preload(HealPopUpObj, PreloadedHealTexts);
}

void DamageHealPopUpManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void DamageHealPopUpManager::Despawn(GameObject& popup) {
    // Tweens stop first, or a running fade could overwrite the alpha restored below.
    Tweens::KillAll(&popup);
    // A heal text may hang under a fighter; left there, it would share that fighter's movement and
    // fate while in the pool.
    popup.transform().SetParent(nullptr);
    popup.transform().SetLocalScale(math::One);
    if (WorldText* t = TextOf(popup)) {
        t->color.a = 1;
        t->outlineColor.a = 0.6f;
    }
    SimplePool::Despawn(&popup);
}

GameObject* DamageHealPopUpManager::Take(const Prefab& prefab, Vector3 position) {
    // Callers treat null as "show nothing", so an unset template merely leaves the text out.
    if (!prefab.valid()) return nullptr;
    GameObject* g = SimplePool::Spawn(prefab, position, math::Identity);
    if (!g) return nullptr;
    // A copy that left the pool some other way may still carry old tweens.
    Tweens::KillAll(g);
    g->transform().SetLocalScale(math::One);
    return g;
}

void DamageHealPopUpManager::Float(GameObject& g, Vector3 position, const std::string& text, Color color) {
    if (WorldText* t = TextOf(g)) {
        t->text = text;
        t->color = color;
        t->outlineColor.a = 0.6f;
    }
    Random& rng = Random::Get();
    // Sideways offsets are whole units, while the height is any value from 0.25 to 2.
    const Vector3 to = position + Vector3(static_cast<float>(rng.Range(-2, 1)), rng.Range(0.25f, 2.0f),
                                          static_cast<float>(rng.Range(-2, 1)));
    Tweens::Jump(g.transform(), to, rng.Range(0.3f, 1.5f), 1, DamageSeconds);
    Ref<GameObject> ref(&g);
    // The fade runs from 0.2 s to 1.2 s and the hop ends at 1.0 s, so the text has landed before
    // it is returned.
    FadeOut(g, DamageFadeSeconds).SetDelay(DamageFadeDelay).OnComplete([ref] {
        if (ref) Despawn(*ref);
    });
}

void DamageHealPopUpManager::DamagePopUp(Vector3 position, float damageAmount, float /*min*/, float /*max*/,
                                         bool isCrit) {
    GameObject* g = Take(DamegePopUpObj, position);
    if (!g) return;
    const std::string amount = HealthBarBehaviour::NumberText(damageAmount);
    if (isCrit)
        Float(*g, position, "Critical\n" + amount, CritColor);
    else
        Float(*g, position, "-" + amount, DamageColor);
}

void DamageHealPopUpManager::Shield(Vector3 position) {
    // A dodge uses the damage template and colour; only the wording differs.
    GameObject* g = Take(DamegePopUpObj, position);
    if (g) Float(*g, position, ShieldText, DamageColor);
}

void DamageHealPopUpManager::HealPopUp(Vector3 position, float HealAmount, Transform* tr) {
    GameObject* g = Take(HealPopUpObj, position + math::Up * 0.1f);
    if (!g) return;
    // The parent is set before the local position is read below, because LocalMove works in the
    // parent's space.
    if (tr) g->transform().SetParent(tr, true);
    if (WorldText* t = TextOf(*g)) {
        t->text = "+" + HealthBarBehaviour::NumberText(HealAmount);
        t->color = HealColor;
        t->outlineColor.a = 0.6f;
    }
    // Rises with the fighter it hangs under.
    Vector3 local = g->transform().localPosition();
    local.y = position.y + HealRise;
    Tweens::LocalMove(g->transform(), local, HealSeconds);
    Ref<GameObject> ref(g);
    // The fade ends at 0.5 + 2.0 = 2.5 s, after the 2 s move is over.
    FadeOut(*g, HealFadeSeconds).SetDelay(HealFadeDelay).OnComplete([ref] {
        if (ref) Despawn(*ref);
    });
}
