/*
 * Implements the tween handle: an index, generation and serial resolved to a shared record on each
 * call, not a pointer kept between calls. Setters write straight into the record and return the
 * handle for chaining, while Kill and Goto go through TweenSystem. Once the handle no longer
 * resolves, setters do nothing and queries give false or 0.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/math/AnimationCurve.h"
#include "platform/tween/TweenRecord.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

// Null covers both no system and a handle that does not resolve, so callers need just one test.
TweenRecord* Tween::Record() const {
    TweenSystem* s = TweenSystem::TryGet();
    return s ? s->Resolve(index_, generation_, serial_) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = Record()) {
        r->ease = ease;
        r->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float flashes) {
    if (auto* r = Record()) {
        r->ease = ease;
        r->flashes = flashes;
        r->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto* r = Record()) {
        r->curve = curve;
        // An empty curve leaves useCurve false, so the record falls back on its ease value.
        r->useCurve = curve.length() > 0;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Both fields get the same value, clamped so that -1 becomes 0; once the tween has started the
    // call is ignored.
    if (auto* r = Record(); r && !r->started) r->delay = r->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto* r = Record()) {
        // Negative counts all become -1 and zero becomes one: -3 gives -1, 0 gives 1, 4 stays 4.
        r->loops = count < 0 ? -1 : std::max(1, count);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    if (auto* r = Record(); r && !r->started && !r->isSequence) r->speedBased = speedBased;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* r = Record(); r && !r->started) r->relative = relative;
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (auto* r = Record()) r->realTime = realTime;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (auto* r = Record()) {
        r->target = target;
        r->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::OnStart(TweenCallback fn) {
    if (auto* r = Record()) r->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback fn) {
    if (auto* r = Record()) r->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback fn) {
    if (auto* r = Record()) r->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(TweenCallback fn) {
    if (auto* r = Record()) r->onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* r = Record()) TweenSystem::TryGet()->Kill(*r, complete);
}

void Tween::Pause() {
    if (auto* r = Record()) r->paused = true;
}

void Tween::Play() {
    if (auto* r = Record()) r->paused = false;
}

void Tween::Goto(float seconds, bool andPlay) {
    if (auto* r = Record()) TweenSystem::TryGet()->Goto(*r, seconds, andPlay);
}

bool Tween::IsActive() const {
    return Record() != nullptr;
}

bool Tween::IsPlaying() const {
    auto* r = Record();
    // Only the pause flag counts, so a tween that has not started yet can also read as playing.
    return r && !r->paused;
}

float Tween::Duration() const {
    auto* r = Record();
    // A speed-based tween reports 0 until it has started; others report the stored duration at
    // once.
    return r && (r->started || !r->speedBased) ? r->duration : 0;
}

float Tween::Elapsed() const {
    auto* r = Record();
    return r ? r->position : 0;
}

int Tween::CompletedLoops() const {
    auto* r = Record();
    return r ? r->loop : 0;
}

}  // namespace platform
