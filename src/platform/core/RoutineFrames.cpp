#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

#include "platform/core/Routine.h"

namespace platform::detail {

namespace {

constexpr std::size_t kStep = 64;     // frames are rounded up to this
constexpr std::size_t kClasses = 64;  // pooled up to 4 KiB
// The address sanitizer keeps every frame its own, so a use after free stays visible.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMaxKeptPerClass = 0;
#else
constexpr std::size_t kMaxKeptPerClass = 1024;
#endif

// Frames freed after the thread's lists are gone (statics at exit) go straight back.
thread_local bool listsGone = false;

// A kept frame holds the link to the next one, so keeping frames never allocates.
struct FreeFrame {
    FreeFrame* next;
};

struct FrameClass {
    FreeFrame* head = nullptr;
    std::size_t kept = 0;
    std::size_t live = 0;  // handed out, not yet back
};

struct FrameLists {
    std::array<FrameClass, kClasses> classes;
    ~FrameLists() {
        for (auto& c : classes)
            while (FreeFrame* f = c.head) {
                c.head = f->next;
                ::operator delete(f);
            }
        listsGone = true;
    }
};
thread_local FrameLists frameLists;

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kStep - 1) / kStep - 1;
}

void Keep(FrameClass& c, void* frame) {
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = c.head;
    c.head = f;
    ++c.kept;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (c >= kClasses || listsGone) return ::operator new(bytes);
    FrameClass& fc = frameLists.classes[c];
    const std::size_t size = (c + 1) * kStep;
    if (!fc.head && kMaxKeptPerClass > 0) {
        // More of this size run at once than ever before: make as many again as run now,
        // so a busier stretch of play takes one burst here instead of one per routine.
        const std::size_t extra = std::min(std::max<std::size_t>(fc.live, 4), kMaxKeptPerClass);
        for (std::size_t i = 0; i < extra; ++i) Keep(fc, ::operator new(size));
    }
    ++fc.live;
    if (FreeFrame* f = fc.head) {
        fc.head = f->next;
        --fc.kept;
        return f;
    }
    return ::operator new(size);
}

void FreeRoutineFrame(void* frame, std::size_t bytes) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(bytes);
    if (c >= kClasses || listsGone) {
        ::operator delete(frame);
        return;
    }
    FrameClass& fc = frameLists.classes[c];
    if (fc.live > 0) --fc.live;
    if (fc.kept + 1 > kMaxKeptPerClass) {
        ::operator delete(frame);
        return;
    }
    Keep(fc, frame);
}

}  // namespace platform::detail
