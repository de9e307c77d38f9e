#include <array>
#include <cstddef>
#include <new>
#include <vector>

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

struct FrameLists {
    std::array<std::vector<void*>, kClasses> lists;
    ~FrameLists() {
        for (auto& l : lists)
            for (void* p : l) ::operator delete(p);
        listsGone = true;
    }
};
thread_local FrameLists frameLists;

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kStep - 1) / kStep - 1;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (c >= kClasses) return ::operator new(bytes);
    if (!listsGone) {
        auto& list = frameLists.lists[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
    }
    return ::operator new((c + 1) * kStep);
}

void FreeRoutineFrame(void* frame, std::size_t bytes) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(bytes);
    if (c >= kClasses || listsGone || frameLists.lists[c].size() + 1 > kMaxKeptPerClass) {
        ::operator delete(frame);
        return;
    }
    try {
        frameLists.lists[c].push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

}  // namespace platform::detail
