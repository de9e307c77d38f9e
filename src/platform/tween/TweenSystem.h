#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {

struct TweenRecord;
struct SequenceItem;
class TweenDriver;

// Runs every tween in the tweens step of the frame. Records are pooled and the
// lists reserved, so running tweens allocate nothing per frame.
class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(size_t capacity = 256);
    ~TweenSystem() override;

    // The running engine's tween system, added on first use. Apps add it at
    // start-up so it is never added while the engine walks its systems.
    static TweenSystem& Get();
    // The system a handle was made by, if it still exists.
    static TweenSystem* TryGet() { return current_; }

    SystemPhase phase() const override { return SystemPhase::Tweens; }
    void OnTweens(float deltaTime, float unscaledDeltaTime) override;
    void OnShutdown() override;

    // Kills every top-level tween and sequence on `target`; returns how many.
    int KillAll(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    int activeCount() const;

    // Building blocks for tween factories in any module.
    Tween Create(std::unique_ptr<TweenDriver> driver, float duration);
    // Builds the driver inside the tween's pooled record when it fits (no allocation).
    template <class D, class... A>
    Tween Emplace(float duration, A&&... args) {
        uint32_t index;
        void* at = BeginCreate(index, sizeof(D), alignof(D));
        D* d = at ? ::new (at) D(std::forward<A>(args)...) : new D(std::forward<A>(args)...);
        return FinishCreate(index, d, at != nullptr, duration);
    }
    Sequence CreateSequence();
    Tween CreateDelayedCall(float seconds, TweenCallback fn, bool realTime);

    // Internal to the module (handles call these).
    TweenRecord* Resolve(uint32_t index, uint32_t generation, uint32_t serial);
    void Kill(TweenRecord& r, bool complete);
    void Goto(TweenRecord& r, float seconds, bool andPlay);
    void AddToSequence(uint32_t seqIndex, float at, Tween child, bool join);
    void AddCallback(TweenRecord& seq, float at, TweenCallback fn);
    void PrependInterval(TweenRecord& seq, float seconds);
    uint32_t serial() const { return serial_; }

private:
    TweenRecord& Allocate(uint32_t& index);
    void AddRecord();
    void* BeginCreate(uint32_t& index, size_t size, size_t align);
    Tween FinishCreate(uint32_t index, TweenDriver* driver, bool inPlace, float duration);
    Tween HandleOf(uint32_t index);
    void Step(uint32_t index, float dt);
    bool TargetGone(const TweenRecord& r) const;
    void Startup(TweenRecord& r);
    void Finish(TweenRecord& r);
    void SetTime(TweenRecord& r, int loop, float position);
    void MoveTimeline(TweenRecord& seq, float to);
    void RewindTimeline(TweenRecord& seq);
    void PlaceChild(SequenceItem& item, float local);
    void Release(TweenRecord& r);
    float LengthOf(const TweenRecord& r) const;
    void Call(TweenRecord& r, TweenCallback& fn, const char* what);
    void Compact();

    static TweenSystem* current_;
    static uint32_t nextSerial_;

    Engine* engine_;
    uint32_t serial_;
    std::deque<TweenRecord> records_;  // a deque keeps records in place as the pool grows
    std::vector<uint32_t> active_;
    std::vector<uint32_t> free_;
    bool needsCompact_ = false;
};

}  // namespace platform
