/*
 * Advances the pooled tween records by the frame time and recycles them. A handle is an index,
 * generation and serial that Resolve turns back into a record, so a stale handle finds nothing.
 * Each frame OnTweens steps the top-level records: Step counts down the delay, Startup lets the
 * driver read its start value, SetTime turns loop and position into eased progress, and Finish
 * plays the end. A sequence sends that progress to MoveTimeline instead of a driver, which places
 * its children through PlaceChild. Release only marks a record dead; Compact returns it to the
 * free list after the pass, so code still running inside its callbacks keeps its storage.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenRecord.h"

namespace platform {

TweenSystem* TweenSystem::current_ = nullptr;
// Counting starts at 1, so a default handle, whose serial is 0, matches no system.
uint32_t TweenSystem::nextSerial_ = 1;

namespace {

std::string TargetName(const TweenRecord& r) {
    if (!r.hasTarget) return "no target";
    Object* o = r.target.get();
    if (auto* g = dynamic_cast<GameObject*>(o)) return "'" + g->name() + "'";
    if (auto* c = dynamic_cast<Component*>(o)) return "'" + c->name() + "'";
    return o ? "an object" : "a destroyed object";
}

}  // namespace

TweenSystem::TweenSystem(size_t capacity) : engine_(Engine::TryGet()), serial_(nextSerial_++) {
    active_.reserve(capacity);
    free_.reserve(capacity);
    // The records are made up front: a burst of new tweens in play finds them ready.
    for (size_t i = 0; i < capacity; ++i) AddRecord();
    for (size_t i = capacity; i-- > 0;) free_.push_back(static_cast<uint32_t>(i));  // index 0 first
    current_ = this;
}

void TweenSystem::AddRecord() {
    // Room for a short sequence in every record, so a record that held tweens takes a
    // sequence without a new block (the room is kept from one tween to the next).
    records_.emplace_back().items.reserve(4);
}

TweenSystem::~TweenSystem() {
    if (current_ == this) current_ = nullptr;
}

// The cached system is used only while it belongs to the running engine. Otherwise the engine is
// asked for its own, and one is added if it has none; the constructor then refreshes the cache.
TweenSystem& TweenSystem::Get() {
    Engine& e = Engine::Get();
    if (current_ && current_->engine_ == &e) return *current_;
    if (auto* s = e.GetSystem<TweenSystem>()) {
        current_ = s;
        return *s;
    }
    return e.AddSystem<TweenSystem>();
}

// ---------------------------------------------------------------- pool

TweenRecord& TweenSystem::Allocate(uint32_t& index) {
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        AddRecord();
    }
    TweenRecord& r = records_[index];
    // The generation outlives the reset below. Starting again at 1 could make an old handle to
    // this slot match the new tween.
    uint32_t generation = r.generation;
    auto items = std::move(r.items);  // keeps its capacity for the next sequence
    items.clear();
    r = TweenRecord();
    r.generation = generation;
    r.items = std::move(items);
    r.state = TweenRecord::State::Alive;
    // This can happen in the middle of a pass, when a callback makes a tween. The loops over
    // active_ therefore go by index, as a push may move the vector's storage.
    active_.push_back(index);
    return r;
}

Tween TweenSystem::HandleOf(uint32_t index) {
    return Tween(index, records_[index].generation, serial_);
}

// The serial rejects handles of another system, the generation rejects a slot that has since been
// released, and the state check rejects records that are dead or free.
TweenRecord* TweenSystem::Resolve(uint32_t index, uint32_t generation, uint32_t serial) {
    if (serial != serial_ || index >= records_.size()) return nullptr;
    TweenRecord& r = records_[index];
    if (r.generation != generation || r.state != TweenRecord::State::Alive) return nullptr;
    return &r;
}

Tween TweenSystem::Create(std::unique_ptr<TweenDriver> driver, float duration) {
    uint32_t index;
    Allocate(index);
    // The driver is let go only after Allocate has succeeded; until then the unique_ptr still owns
    // it.
    return FinishCreate(index, driver.release(), false, duration);
}

void* TweenSystem::BeginCreate(uint32_t& index, size_t size, size_t align) {
    // The record is already alive here but has no driver. Null tells Emplace to build the driver
    // on the heap, and FinishCreate then notes which way it went so that the slot destroys it
    // correctly.
    return Allocate(index).driver.Storage(size, align);
}

Tween TweenSystem::FinishCreate(uint32_t index, TweenDriver* driver, bool inPlace, float duration) {
    TweenRecord& r = records_[index];
    r.driver.Set(driver, inPlace);
    r.duration = std::max(0.0f, duration);
    return HandleOf(index);
}

Sequence TweenSystem::CreateSequence() {
    uint32_t index;
    TweenRecord& r = Allocate(index);
    r.isSequence = true;
    // Linear keeps timeline time equal to played time; the record's default OutQuad would warp the
    // whole sequence. The duration stays 0 until items are added.
    r.ease = Ease::Linear;
    return Sequence(HandleOf(index));
}

// A tween without a driver: its duration is the wait and `fn` is its OnComplete. A plain kill
// therefore drops the call, while killing with `complete` runs it at once. Zero or negative
// seconds fire on the next step.
Tween TweenSystem::CreateDelayedCall(float seconds, TweenCallback fn, bool realTime) {
    uint32_t index;
    TweenRecord& r = Allocate(index);
    r.duration = std::max(0.0f, seconds);
    r.ease = Ease::Linear;
    r.realTime = realTime;
    r.onComplete = std::move(fn);
    return HandleOf(index);
}

// Counts tweens nested in sequences too, and leaves out dead records still waiting for Compact.
int TweenSystem::activeCount() const {
    int n = 0;
    for (uint32_t i : active_)
        if (records_[i].state == TweenRecord::State::Alive) ++n;
    return n;
}

// Dead records keep their callbacks and driver until here, because a kill can
// come from inside one of them.
void TweenSystem::Compact() {
    // Living entries slide down over the dead ones and keep their order: with 5 dead, {3, 5, 7}
    // becomes {3, 7} and slot 5 goes to the free list.
    size_t w = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        uint32_t idx = active_[i];
        TweenRecord& r = records_[idx];
        if (r.state == TweenRecord::State::Dead) {
            r.driver.Reset();
            r.onStart = nullptr;
            r.onUpdate = nullptr;
            r.onComplete = nullptr;
            r.onKill = nullptr;
            r.target.Reset();
            r.items.clear();
            r.curve = AnimationCurve();
            r.state = TweenRecord::State::Free;
            free_.push_back(idx);
        } else {
            active_[w++] = idx;
        }
    }
    active_.resize(w);
    needsCompact_ = false;
}

// ---------------------------------------------------------------- frame

void TweenSystem::OnTweens(float deltaTime, float unscaledDeltaTime) {
    const size_t n = active_.size();  // tweens made during the pass start next frame
    for (size_t i = 0; i < n; ++i) {
        uint32_t idx = active_[i];
        TweenRecord& r = records_[idx];
        // Nested tweens are moved by their sequence, so stepping them here would advance them
        // twice.
        if (r.state != TweenRecord::State::Alive || r.parent >= 0) continue;
        try {
            Step(idx, r.realTime ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            log::Error(Str("Tween on ", TargetName(r), " failed and was killed: ", e.what()));
            Kill(r, false);
        } catch (...) {
            log::Error(Str("Tween on ", TargetName(r), " failed and was killed"));
            Kill(r, false);
        }
    }
    // Compacting waits until the loop is over because it shifts the entries the loop is indexing.
    if (needsCompact_) Compact();
}

void TweenSystem::OnShutdown() {
    // Objects are about to go: drop everything without running callbacks.
    for (uint32_t i : active_) {
        TweenRecord& r = records_[i];
        if (r.state != TweenRecord::State::Alive) continue;
        r.state = TweenRecord::State::Dead;
        // Handles still held elsewhere stop resolving at once. Children need no separate walk, as
        // they are in active_ themselves.
        ++r.generation;
    }
    Compact();
}

// A tween that was given no target is not tied to any object's life. A target whose destruction
// has merely been requested already counts as gone.
bool TweenSystem::TargetGone(const TweenRecord& r) const {
    if (!r.hasTarget) return false;
    Object* o = r.target.get();
    return !o || o->IsDestroyRequested();
}

// An exception in a callback is logged and the tween carries on, whereas one thrown by a driver
// reaches OnTweens and kills the tween. The callback may also kill this very tween, so callers
// check the state again before they go on.
void TweenSystem::Call(TweenRecord& r, TweenCallback& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error(Str("Exception in ", what, " of a tween on ", TargetName(r), ": ", e.what()));
    } catch (...) {
        log::Error(Str("Exception in ", what, " of a tween on ", TargetName(r)));
    }
}

void TweenSystem::Step(uint32_t index, float dt) {
    TweenRecord& r = records_[index];
    // Paused ones too: a later Play, Goto or Complete must not write into a dead object.
    if (TargetGone(r)) {
        r.onKill = nullptr;  // silently: its callbacks likely touch the target
        Kill(r, false);
        return;
    }
    if (r.paused) return;
    if (r.delayLeft > 0) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0) return;
        // The time left over from the delay is played at once: with 0.1 s of delay left and a step
        // of 0.25 s, the first loop starts 0.15 s in.
        dt = -r.delayLeft;
        r.delayLeft = 0;
    }
    if (!r.started) {
        Startup(r);
        if (r.state != TweenRecord::State::Alive) return;
    }
    // Tested after Startup, because a speed-based tween has no duration in seconds before that.
    if (r.duration <= 0) {
        Finish(r);
        return;
    }
    float pos = r.position + dt;
    int loop = r.loop;
    // One long step can cross several loops. With a duration of 1, position 0.9 and a step of 0.3,
    // pos is 1.2, so the next loop is entered at 0.2. On the last loop Finish takes over and the
    // remainder is dropped.
    while (pos >= r.duration) {
        if (r.loops >= 0 && loop + 1 >= r.loops) {
            Finish(r);
            return;
        }
        if (r.isSequence) {
            // Play out the end of this pass so its callbacks fire.
            SetTime(r, loop, r.duration);
            if (r.state != TweenRecord::State::Alive) return;
            // A yoyo's next pass runs back from the end, so its timeline must stay there. The
            // other loop types begin again from time 0.
            if (r.loopType != LoopType::Yoyo) RewindTimeline(r);
            if (r.state != TweenRecord::State::Alive) return;
        }
        pos -= r.duration;
        ++loop;
    }
    SetTime(r, loop, pos);
    if (r.state != TweenRecord::State::Alive) return;
    Call(r, r.onUpdate, "OnUpdate");
}

// Runs once per tween, from Step, Goto, Finish or PlaceChild, whichever needs it first. Any
// remaining delay is cancelled. For speed-based tweens the duration changes meaning here: a
// distance of 10 at speed 5 becomes 2 seconds, and a speed of 0 or less gives 0, which ends the
// tween immediately. OnStart comes last, when the start value has been read.
void TweenSystem::Startup(TweenRecord& r) {
    r.started = true;
    r.delayLeft = 0;
    if (!r.isSequence && r.driver) {
        r.driver->Start(r.relative);
        if (r.speedBased) {
            float speed = r.duration;
            r.duration = speed > 0 ? r.driver->Distance() / speed : 0;
        }
    }
    Call(r, r.onStart, "OnStart");
}

void TweenSystem::SetTime(TweenRecord& r, int loop, float position) {
    r.loop = loop;
    r.position = position;
    float t = r.duration > 0 ? position / r.duration : 1;
    bool backward = r.loopType == LoopType::Yoyo && (loop % 2) == 1;
    // Mirroring the time before easing makes the backward pass retrace the forward curve: a
    // quarter into loop 1, lt is 0.75.
    float lt = backward ? 1 - t : t;
    float e = r.useCurve ? r.curve.Evaluate(lt) : ease::Evaluate(r.ease, lt, r.flashes);
    if (r.isSequence) {
        // Eases that overshoot are clamped, so the timeline stays within 0 and its duration.
        MoveTimeline(r, std::clamp(e, 0.0f, 1.0f) * r.duration);
    } else if (r.driver) {
        // Whole loops are added to the progress: halfway through loop 2 with a linear ease the
        // driver gets 2.5 times the way from start to end.
        r.driver->Apply(r.loopType == LoopType::Incremental ? e + static_cast<float>(loop) : e, lt);
    }
}

void TweenSystem::Finish(TweenRecord& r) {
    if (r.state != TweenRecord::State::Alive || r.completing) return;
    if (TargetGone(r)) {
        r.onKill = nullptr;  // as in Step: nothing of a dead target is touched
        Release(r);
        return;
    }
    // Marks the end as under way, so a Complete called from one of the callbacks below does not
    // enter Finish again; Kill then releases the tween instead.
    r.completing = true;
    if (!r.started) {
        Startup(r);
        if (r.state != TweenRecord::State::Alive) return;
    }
    // An endless tween ends with its current loop. A yoyo with 2 loops ends on loop 1, whose
    // mirrored time is 0, and so lands on the start value.
    int last = r.loops < 0 ? r.loop : std::max(0, r.loops - 1);
    SetTime(r, last, r.duration);
    if (r.state != TweenRecord::State::Alive) return;
    Call(r, r.onUpdate, "OnUpdate");
    if (r.state != TweenRecord::State::Alive) return;
    Call(r, r.onComplete, "OnComplete");
    if (r.state == TweenRecord::State::Alive) Release(r);
}

void TweenSystem::Kill(TweenRecord& r, bool complete) {
    if (r.state != TweenRecord::State::Alive) return;
    if (complete && !r.completing) {
        Finish(r);
        return;
    }
    Release(r);
}

void TweenSystem::Release(TweenRecord& r) {
    if (r.state != TweenRecord::State::Alive) return;
    // The record is dead and its generation has moved on before any callback runs, so an OnKill
    // that kills the same tween again finds nothing to do. Children are released first, which puts
    // their OnKill ahead of the sequence's own.
    r.state = TweenRecord::State::Dead;
    ++r.generation;
    needsCompact_ = true;
    if (r.isSequence)
        for (auto& item : r.items)
            if (!item.isCallback())
                if (auto* c = Resolve(item.index, item.generation, serial_)) Release(*c);
    auto fn = std::move(r.onKill);
    r.onKill = nullptr;
    Call(r, fn, "OnKill");
}

int TweenSystem::KillAll(const Object* target, bool complete) {
    int killed = 0;
    // Tweens made by the callbacks of this loop lie beyond n and survive. A sequence counts as
    // one, whatever it contains.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& r = records_[active_[i]];
        if (r.state != TweenRecord::State::Alive || r.parent >= 0) continue;
        if (target && (!r.hasTarget || r.target.get() != target)) continue;
        Kill(r, complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::KillAll(bool complete) {
    return KillAll(nullptr, complete);
}

void TweenSystem::Goto(TweenRecord& r, float seconds, bool andPlay) {
    if (r.parent >= 0) {
        log::Warn("Goto on a tween inside a sequence is ignored; move the sequence instead");
        return;
    }
    if (TargetGone(r)) {
        r.onKill = nullptr;
        Release(r);
        return;
    }
    if (!r.started) {
        Startup(r);
        if (r.state != TweenRecord::State::Alive) return;
    }
    r.paused = !andPlay;
    seconds = std::max(0.0f, seconds);
    if (r.duration <= 0 || (r.loops >= 0 && seconds >= r.duration * static_cast<float>(r.loops))) {
        Finish(r);
        return;
    }
    // For a duration of 2 and 3 loops, 5 seconds is loop 2 at position 1; 6 seconds or more has
    // already finished above.
    int loop = static_cast<int>(seconds / r.duration);
    float pos = seconds - static_cast<float>(loop) * r.duration;
    if (r.isSequence && loop != r.loop && r.loopType != LoopType::Yoyo) RewindTimeline(r);
    if (r.state != TweenRecord::State::Alive) return;
    SetTime(r, loop, pos);
    if (r.state != TweenRecord::State::Alive) return;
    Call(r, r.onUpdate, "OnUpdate");
}

// ---------------------------------------------------------------- sequences

float TweenSystem::LengthOf(const TweenRecord& r) const {
    // A delay of 0.5 and 3 loops of 1 second take 3.5 seconds. A loop count below 1 is taken as
    // one loop.
    return r.delay + r.duration * static_cast<float>(std::max(1, r.loops));
}

void TweenSystem::AddToSequence(uint32_t seqIndex, float at, Tween child, bool join) {
    TweenRecord& seq = records_[seqIndex];
    if (seq.started) {
        log::Warn("A sequence cannot change once it has started; the tween is left running alone");
        return;
    }
    TweenRecord* c = child.Record();
    if (!c) return;  // finished or killed: nothing to add
    if (c == &seq || c->parent >= 0 || c->started) {
        log::Warn("A tween already playing or nested cannot be added to a sequence");
        return;
    }
    if (c->loops < 0) {
        log::Warn("A tween looping for ever cannot be nested; it plays once in the sequence");
        c->loops = 1;
    }
    if (c->speedBased) {
        log::Warn("A speed-based tween cannot be nested; its speed is taken as its duration");
        c->speedBased = false;
    }
    // From here on OnTweens leaves the tween to the sequence. Its length is measured once, below.
    c->parent = static_cast<int>(seqIndex);
    SequenceItem item;
    item.start = join ? seq.lastStart : std::max(0.0f, at);
    item.length = LengthOf(*c);
    item.index = child.index_;
    item.generation = child.generation_;
    // Only tweens move lastStart, so a join after a callback still lines up with the last tween
    // added.
    seq.lastStart = item.start;
    seq.duration = std::max(seq.duration, item.start + item.length);
    // Kept ordered by start; equal starts keep the order they were added in.
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.start,
                                [](float s, const SequenceItem& i) { return s < i.start; });
    seq.items.insert(pos, std::move(item));
}

void TweenSystem::AddCallback(TweenRecord& seq, float at, TweenCallback fn) {
    if (seq.started) {
        log::Warn("A sequence cannot change once it has started; the callback is dropped");
        return;
    }
    if (!fn) return;
    SequenceItem item;
    item.start = std::max(0.0f, at);
    item.callback = std::move(fn);
    seq.duration = std::max(seq.duration, item.start);
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.start,
                                [](float s, const SequenceItem& i) { return s < i.start; });
    seq.items.insert(pos, std::move(item));
}

void TweenSystem::PrependInterval(TweenRecord& seq, float seconds) {
    if (seq.started || seconds <= 0) return;
    // Everything shifts by the same amount, so the items stay sorted.
    for (auto& item : seq.items) item.start += seconds;
    seq.lastStart += seconds;
    seq.duration += seconds;
}

void TweenSystem::MoveTimeline(TweenRecord& seq, float to) {
    const float from = seq.cursor;
    seq.cursor = to;
    const size_t n = seq.items.size();
    if (to >= from) {
        for (size_t i = 0; i < n && seq.state == TweenRecord::State::Alive; ++i) {
            SequenceItem& it = seq.items[i];
            if (it.isCallback()) {
                if (!it.fired && to >= it.start) {
                    it.fired = true;
                    Call(seq, it.callback, "a sequence callback");
                }
                continue;
            }
            // A child is first placed when the cursor reaches its start, so it reads its start
            // value as earlier items have left it.
            if (!it.touched && to < it.start) continue;
            float local = std::clamp(to - it.start, 0.0f, it.length);
            // A child already resting at this time, such as one that has ended, is not written
            // again and gets no further OnUpdate.
            if (it.touched && local == it.last) continue;
            PlaceChild(it, local);
        }
    } else {
        // Backwards (yoyo): later elements first, so earlier ones have the last word.
        for (size_t i = n; i-- > 0 && seq.state == TweenRecord::State::Alive;) {
            SequenceItem& it = seq.items[i];
            if (it.isCallback()) {
                // Crossing a callback backwards runs it again and re-arms it: one at 2 seconds
                // fires going from 1.5 to 2.1 and once more going from 2.1 to 1.9.
                if (it.fired && to < it.start) {
                    it.fired = false;
                    Call(seq, it.callback, "a sequence callback");
                }
                continue;
            }
            if (!it.touched) continue;
            float local = std::clamp(to - it.start, 0.0f, it.length);
            if (local == it.last) continue;
            PlaceChild(it, local);
        }
    }
}

// Takes children back to their start, last to first, so that where several write the same property
// the earliest one's start value remains. Callbacks are re-armed without being run.
void TweenSystem::RewindTimeline(TweenRecord& seq) {
    for (size_t i = seq.items.size(); i-- > 0 && seq.state == TweenRecord::State::Alive;) {
        SequenceItem& it = seq.items[i];
        if (it.isCallback()) {
            it.fired = false;
            continue;
        }
        if (it.touched && it.last != 0) PlaceChild(it, 0);
    }
    seq.cursor = 0;
}

// `local` counts from the item's start and includes the child's delay. With a delay of 0.5 and 2
// loops of 1 second, local 2 is loop 1 at 0.5, and local 2.5 is the end of loop 1, not the start
// of a third. The child is not released at its end, because a looping sequence will play it again.
void TweenSystem::PlaceChild(SequenceItem& item, float local) {
    TweenRecord* c = Resolve(item.index, item.generation, serial_);
    if (!c) return;
    if (TargetGone(*c)) {
        c->onKill = nullptr;
        Kill(*c, false);
        return;
    }
    const float before = item.last;
    const bool wasTouched = item.touched;
    item.touched = true;
    item.last = local;
    float t = local - c->delay;
    if (t < 0) {
        // Within the delay an unstarted child is left alone, while one moved back from later is
        // held at its start value.
        if (!c->started) return;
        t = 0;
    }
    if (!c->started) {
        Startup(*c);
        if (c->state != TweenRecord::State::Alive) return;
    }
    const int loops = std::max(1, c->loops);
    int loop = loops - 1;
    float pos = 0;
    if (c->duration > 0) {
        loop = std::min(static_cast<int>(t / c->duration), loops - 1);
        pos = std::min(t - static_cast<float>(loop) * c->duration, c->duration);
    }
    SetTime(*c, loop, pos);
    if (c->state != TweenRecord::State::Alive) return;
    Call(*c, c->onUpdate, "OnUpdate");
    if (c->state != TweenRecord::State::Alive) return;
    // Completes only on arriving at the end, not while resting there. A child of length 0 is at
    // its end from the first placement, which is why wasTouched is checked as well.
    if (local >= item.length && (!wasTouched || before < item.length)) Call(*c, c->onComplete, "OnComplete");
}

}  // namespace platform
