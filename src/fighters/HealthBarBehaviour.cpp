/*
 * Animates a health bar and the pulsing frames around it. SetHealth starts a fill tween and, on
 * request, a scale tween on the outline; Update then recolours the fill and copies the frames'
 * scale into their drawn size. isHealthColorActive links the two: it is raised when a change
 * starts and lowered when the fill tween completes, so the gradient is evaluated only in between.
 */
#include "fighters/HealthBarBehaviour.h"

#include <charconv>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"

using namespace platform;

std::string HealthBarBehaviour::NumberText(float value) {
    // The bound keeps the cast within the range of long long. 50.0f is written as 50, while 12.5f,
    // NaN and infinity go on to to_chars.
    if (std::isfinite(value) && value == std::round(value) && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

namespace {

Vector2 SizeOf(GameObject* g) {
    WorldBar* b = g ? g->GetComponent<WorldBar>() : nullptr;
    return b ? b->sizePixels : Vector2(0, 0);
}

}  // namespace

void HealthBarBehaviour::Awake() {
    outlineRestSize_ = SizeOf(outline.get());
    powerRestSize_ = SizeOf(outlinePower.get());
}

void HealthBarBehaviour::FollowPulse(GameObject* frame, Vector2 restSize) {
    // A rest width of 0 means no size has been recorded, and multiplying it would shrink the frame
    // to nothing.
    if (!frame || restSize.x <= 0) return;
    if (WorldBar* b = frame->GetComponent<WorldBar>()) b->sizePixels = restSize * frame->transform().localScale().x;
}

void HealthBarBehaviour::Update() {
    if (isHealthColorActive)
        if (WorldBar* f = fill.get()) f->fillColor = gradient.Evaluate(f->fill);
    FollowPulse(outline.get(), outlineRestSize_);
    FollowPulse(outlinePower.get(), powerRestSize_);
}

void HealthBarBehaviour::SetHealth(float health, float maxHealth, bool anim) {
    if (isHealthTextAvaialble)
        if (WorldText* t = HealthText.get()) t->text = NumberText(health);
    isHealthColorActive = true;
    // Tweens left from an earlier change are stopped first, or old and new would write the same
    // scale and fill.
    OutlineTween.Kill();
    FillTween.Kill();

    GameObject* frame = outline.get();
    if (anim && frame) {
        // Second chance to record the size when Awake found no bar on the frame.
        if (outlineRestSize_.x <= 0) outlineRestSize_ = SizeOf(frame);
        OutlineTween = Tweens::Scale(frame->transform(), PulseScale, PulseSeconds);
    }

    // 30 of 120 fills to 0.25; a maximum of 0 shows an empty bar instead of dividing by zero.
    const float target = maxHealth != 0 ? health / maxHealth : 0.0f;
    WorldBar* bar = fill.get();
    if (!bar) {
        isHealthColorActive = false;
        return;
    }
    Ref<WorldBar> barRef(bar);
    FillTween = Tweens::Value<float>(
                    [barRef] { return barRef ? barRef->fill : 0.0f; },
                    [barRef](float v) {
                        if (barRef) barRef->fill = v;
                    },
                    target, FillSeconds)
                    .SetTarget(bar)
                    .OnComplete([self = Ref<HealthBarBehaviour>(this), anim] {
                        HealthBarBehaviour* h = self.get();
                        if (!h) return;
                        h->isHealthColorActive = false;
                        // Update stops recolouring once the flag is down, so the colour of the
                        // final fill is set here.
                        if (WorldBar* f = h->fill.get()) f->fillColor = h->gradient.Evaluate(f->fill);
                        GameObject* o = h->outline.get();
                        // The fill ends after 0.15 s and the delay adds 0.5 s, so shrinking begins
                        // at about 0.65 s, when the 0.4 s growth is over.
                        if (anim && o)
                            h->OutlineTween =
                                Tweens::Scale(o->transform(), 1.0f, PulseSeconds).SetDelay(PulseBackDelay);
                    });
}

void HealthBarBehaviour::SetPower(float /*value*/) {
    if (GameObject* frame = outlinePower.get()) {
        if (powerRestSize_.x <= 0) powerRestSize_ = SizeOf(frame);
        Tweens::Scale(frame->transform(), PowerPulseScale, PowerPulseSeconds);
    }
}

void HealthBarBehaviour::Init() {}
