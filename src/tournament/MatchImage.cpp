/*
 * Shows one match result by switching its marks on and off. SetMatchStatus applies the settled
 * look and stores the status; SetMatchStatusAnimation takes no status and replays the stored one,
 * so the status has to be set first.
 */
#include "tournament/MatchImage.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* x = g.get()) x->SetActive(on);
}

}  // namespace

void MatchImage::SetMatchStatus(MatchStatus s) {
    Show(Fill, s == MatchStatus::Win);
    Show(TrueContainer, s == MatchStatus::Win);
    Show(FalseContainer, s == MatchStatus::Lose);
    CurrentMatchStatus = s;
}

void MatchImage::SetMatchStatusAnimation() {
    Show(TrueContainer, false);
    Show(FalseContainer, false);
    const bool win = CurrentMatchStatus == MatchStatus::Win;
    // A match not yet played ends here with both marks hidden.
    if (!win && CurrentMatchStatus != MatchStatus::Lose) return;
    GameObject* markObject = win ? TrueContainer.get() : FalseContainer.get();
    if (!markObject) return;
    Transform* mark = &markObject->transform();
    if (win)
        if (GameObject* fill = Fill.get()) {
            // Tweens from an earlier call would fight the new scale, so they go before the bar is
            // emptied.
            Tweens::KillAll(fill->transform());
            fill->transform().SetLocalScale(Vector3(0, 1, 1));
        }
    Tweens::KillAll(*mark);
    markObject->SetActive(true);
    mark->SetLocalScale(Vector3(0));
    mark->SetLocalEulerAngles(Vector3(0));
    Tweens::Scale(*mark, 1.0f, 1.0f).SetDelay(AnimationDelay).SetEase(Ease::OutExpo);
    Tween spin = Tweens::LocalRotate(*mark, Vector3(0, 0, 720), 1.5f, RotateMode::FastBeyond360)
                     .SetDelay(AnimationDelay)
                     .SetEase(Ease::OutElastic);
    if (!win) return;
    // The bar may be gone when the spin ends, 1.25 + 1.5 = 2.75 seconds from now, so the callback
    // holds a Ref and tests it.
    Ref<GameObject> fill = Fill;
    spin.OnComplete([fill] {
        if (GameObject* f = fill.get())
            Tweens::Scale(f->transform(), Vector3(1, 1, 1), 1.0f).SetEase(Ease::OutElastic);
    });
}
