/*
 * Turns chained calls into edits of a timeline held in a tween record, mostly through TweenSystem.
 * Each edit first resolves the handle with Record(); a stale handle makes it a no-op that still
 * returns the sequence for chaining. A non-null record also proves that the system exists, so
 * TryGet() needs no check of its own.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenRecord.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

Sequence Sequence::Create() {
    return TweenSystem::Get().CreateSequence();
}

Sequence& Sequence::Append(Tween tween) {
    if (auto* r = Record()) TweenSystem::TryGet()->AddToSequence(index_, r->duration, tween, false);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (Record()) TweenSystem::TryGet()->AddToSequence(index_, 0, tween, true);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    if (Record()) TweenSystem::TryGet()->AddToSequence(index_, atSeconds, tween, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The gap is only a longer duration: at 2 s, adding 0.5 makes the next Append start at 2.5.
    if (auto* r = Record(); r && !r->started && seconds > 0) r->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* r = Record()) TweenSystem::TryGet()->PrependInterval(*r, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
    if (auto* r = Record()) TweenSystem::TryGet()->AddCallback(*r, r->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback fn) {
    if (auto* r = Record()) TweenSystem::TryGet()->AddCallback(*r, atSeconds, std::move(fn));
    return *this;
}

}  // namespace platform
