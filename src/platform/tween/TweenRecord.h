#pragma once
// Internal to the tween module: the pooled state behind a Tween handle.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenDriver.h"

namespace platform {

// One element of a sequence's timeline: a nested tween or a callback.
struct SequenceItem {
    float start = 0;
    float length = 0;  // the nested tween's delay plus all its loops
    uint32_t index = 0, generation = 0;
    TweenCallback callback;  // set for callbacks
    float last = 0;          // local time last applied
    bool touched = false;    // the nested tween has started
    bool fired = false;      // callback fired in this pass
    bool isCallback() const { return static_cast<bool>(callback); }
};

// The driver of a record, built in the record's own storage when it fits, so a new
// tween costs no heap block. Records are reset by assigning a fresh one: that only
// ever assigns an empty slot, and drops what this one held.
class DriverSlot {
public:
    static constexpr std::size_t kBytes = 192;
    DriverSlot() = default;
    DriverSlot(const DriverSlot&) = delete;
    DriverSlot& operator=(const DriverSlot&) = delete;
    DriverSlot& operator=(DriverSlot&& o) noexcept {
        if (this != &o) {
            Reset();
            if (o.driver_ && !o.inline_) driver_ = std::exchange(o.driver_, nullptr);
        }
        return *this;
    }
    ~DriverSlot() { Reset(); }

    // Room for a driver of `size` bytes, or null when it has to go to the heap.
    void* Storage(std::size_t size, std::size_t align) {
        return size <= kBytes && align <= alignof(std::max_align_t) ? static_cast<void*>(bytes_) : nullptr;
    }
    // Takes a driver built in Storage() (`inPlace`) or on the heap.
    void Set(TweenDriver* d, bool inPlace) {
        Reset();
        driver_ = d;
        inline_ = inPlace;
    }
    void Reset() noexcept {
        if (!driver_) return;
        if (inline_)
            driver_->~TweenDriver();
        else
            delete driver_;
        driver_ = nullptr;
        inline_ = false;
    }
    TweenDriver* get() const { return driver_; }
    TweenDriver* operator->() const { return driver_; }
    explicit operator bool() const { return driver_ != nullptr; }

private:
    alignas(std::max_align_t) unsigned char bytes_[kBytes];
    TweenDriver* driver_ = nullptr;
    bool inline_ = false;
};

struct TweenRecord {
    enum class State : uint8_t { Free, Alive, Dead };
    uint32_t generation = 1;
    State state = State::Free;
    bool isSequence = false;
    bool started = false;
    bool paused = false;
    bool realTime = false;
    bool speedBased = false;
    bool relative = false;
    bool hasTarget = false;
    bool completing = false;
    int parent = -1;  // index of the owning sequence

    Ease ease = Ease::OutQuad;
    float flashes = ease::DefaultFlashes;
    bool useCurve = false;
    AnimationCurve curve;

    float delay = 0, delayLeft = 0;
    float duration = 0;  // one loop; a speed until a speed-based tween starts
    float position = 0;  // within the current loop
    int loops = 1;
    int loop = 0;
    LoopType loopType = LoopType::Restart;

    Ref<Object> target;
    TweenCallback onStart, onUpdate, onComplete, onKill;
    DriverSlot driver;

    // Sequences.
    std::vector<SequenceItem> items;
    float lastStart = 0;
    float cursor = 0;  // timeline position last applied
    bool sorted = false;
};

}  // namespace platform
