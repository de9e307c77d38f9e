/*
 * Runs a drop or a pop on a piece's transform and raises OnFinished when the animation completes.
 * A single handle, tween_, carries whichever animation is running; Play, Finish and OnDestroy each
 * kill it first, so a replay starts over from the opening pose.
 */
#include "map/CityPieceAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void CityPieceAnimation::Play() {
    tween_.Kill();
    Transform& t = transform();
    gameObject().SetActive(true);
    Ref<CityPieceAnimation> self(this);
    auto done = [self] {
        if (self) self->OnFinished.Invoke();
    };
    if (kind == Kind::Drop) {
        t.SetLocalPosition({0, height, 0});
        t.SetLocalScale(Vector3(1));
        tween_ =
            Tweens::LocalMove(t, {0, 0, 0}, duration).SetEase(Ease::OutBack).SetDelay(delay).OnComplete(done);
    } else {
        t.SetLocalScale(Vector3(0));
        Sequence s = Tweens::NewSequence();
        // Each half takes half of duration: 0.45 s gives 0.225 s up and 0.225 s down, after the
        // delay.
        s.Append(Tweens::Scale(t, 1.0f, duration * 0.5f).SetEase(Ease::OutBack));
        s.Append(Tweens::Scale(t, 0.0f, duration * 0.5f).SetEase(Ease::InQuad));
        s.SetDelay(delay);
        s.OnComplete(done);
        tween_ = s;
    }
}

void CityPieceAnimation::Finish() {
    tween_.Kill();
    if (kind == Kind::Drop) {
        transform().SetLocalPosition({0, 0, 0});
        transform().SetLocalScale(Vector3(1));
    } else {
        transform().SetLocalScale(Vector3(0));
    }
}

void CityPieceAnimation::OnDestroy() {
    tween_.Kill();
}
