/*
 * Animates a reward in two independent parts: a counter's number running from A to B, and coins
 * that spread over an area and then fly to the counter's icon. The tween callbacks hold Refs and
 * test them, because the text or a coin may be destroyed before they run.
 */
#include "economy/CoinScatter.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"

using namespace platform;
using platform::ui::RectTransform;

namespace CoinScatter {

void Count(ui::Text* counter, int A, int B) {
    if (!counter) return;
    Ref<ui::Text> text(counter);
    Tweens::KillAll(counter->transform());
    Tweens::Value<float>([A] { return static_cast<float>(A); },
                         [text](float v) {
                             if (ui::Text* x = text.get()) x->text = std::to_string(static_cast<int>(v));
                         },
                         static_cast<float>(B), 0.75f)
        .SetEase(Ease::OutSine)
        .SetTarget(&counter->gameObject())
        .OnComplete([text, B] {
            // Writes B exactly, since a float cannot hold each whole number above 16777216.
            if (ui::Text* x = text.get()) x->text = std::to_string(B);
        });
}

// `begin` is in the same canvas space as canvasRect. Returns the coins really made, 0 when there
// is no gain.
int Scatter(const Prefab& coin, RectTransform* area, ui::Text* counter, int A, int B, Vector2 begin) {
    if (A >= B || !area || !coin.valid()) return 0;
    // One coin per unit gained, up to 100: from 40 to 55 makes 15.
    const int n = std::clamp(B - A, 0, 100);
    const ui::Rect box = area->canvasRect();
    const Vector2 s = area->lossyScale2D();
    // Canvas point to an offset from the area's centre in its own units: at scale 2, 100 to the
    // right becomes 50. A zero scale is not divided by.
    auto local = [&](Vector2 p) {
        const Vector2 d = p - box.center();
        return Vector2(s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y);
    };
    // The centre is the fallback when the counter has no first child with a RectTransform.
    Vector2 target = box.center();
    if (counter && !counter->transform().children().empty())
        if (auto* icon = counter->transform().children()[0]->gameObject().GetComponent<RectTransform>())
            target = icon->canvasRect().center();
    const Vector2 from = local(begin), to = local(target);
    const Vector2 size = area->rect().size();
    auto& rnd = Random::Get();
    int made = 0;
    for (int i = 0; i < n; ++i) {
        GameObject* g = Instantiate(coin, &area->transform());
        auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        ++made;
        rt->SetAnchoredPosition(from);
        g->transform().SetLocalScale(Vector3(0));
        const Vector2 spot{rnd.Range(-size.x / 2, size.x / 2), rnd.Range(-size.y / 2, size.y / 2)};
        // Spreads the starts over just under a second: four coins wait 0, 0.25, 0.5 and 0.75.
        const float delay = static_cast<float>(i) / static_cast<float>(n);
        Ref<RectTransform> r(rt);
        ui::RectTweens::AnchorPos(*rt, spot, 0.5f).SetDelay(delay).SetEase(Ease::OutSine);
        Tweens::Scale(g->transform(), 1.0f, 0.5f).SetDelay(delay).SetEase(Ease::OutSine).OnComplete([r, to] {
            RectTransform* c = r.get();
            if (!c) return;
            // Lands at delay + 0.5 + 1.0, just ahead of the Destroy at delay + 1.6; longer tweens
            // need a later Destroy.
            ui::RectTweens::AnchorPos(*c, to, 1.0f).SetEase(Ease::OutSine);
            Tweens::Scale(c->transform(), 0.0f, 1.0f).SetEase(Ease::OutSine);
        });
        // Gone once landed, so repeated rewards do not pile up invisible coins.
        Destroy(g, delay + 1.6f);
    }
    return made;
}

}  // namespace CoinScatter
