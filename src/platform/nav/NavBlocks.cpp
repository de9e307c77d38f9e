#include "platform/nav/NavBlocks.h"

#include <DetourAlloc.h>

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::detail {

namespace {

// Every block starts with this header; the caller's memory follows, 16-byte aligned.
struct alignas(16) Header {
    uint32_t mark;
    uint32_t sizeClass;  // kBig: not pooled
};
constexpr uint32_t kMark = 0x4e415642;  // "NAVB"
constexpr uint32_t kBig = 0xffffffffu;
constexpr int kClasses = 17;                // 16 B .. 1 MiB
constexpr size_t kMaxKeptBytes = 8u << 20;  // per thread; beyond it blocks go back to the heap

size_t ClassBytes(uint32_t c) {
    return size_t{16} << c;
}

thread_local bool poolGone = false;

struct FreeLists {
    std::array<std::vector<Header*>, kClasses> lists;
    size_t keptBytes = 0;
    ~FreeLists() {
        for (auto& l : lists)
            for (Header* h : l) std::free(h);
        poolGone = true;
    }
};
thread_local FreeLists freeLists;

[[maybe_unused]] void* Alloc(size_t size, dtAllocHint) {
    uint32_t c = 0;
    while (c < kClasses && ClassBytes(c) < size) ++c;
    if (c == kClasses) {
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h) return nullptr;
        *h = Header{kMark, kBig};
        return h + 1;
    }
    if (!poolGone) {
        auto& list = freeLists.lists[c];
        if (!list.empty()) {
            Header* h = list.back();
            list.pop_back();
            freeLists.keptBytes -= ClassBytes(c);
            return h + 1;
        }
    }
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + ClassBytes(c)));
    if (!h) return nullptr;
    *h = Header{kMark, c};
    return h + 1;
}

[[maybe_unused]] void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    assert(h->mark == kMark);
    const uint32_t c = h->sizeClass;
    if (c == kBig || poolGone || freeLists.keptBytes + ClassBytes(c) > kMaxKeptBytes) {
        std::free(h);
        return;
    }
    freeLists.lists[c].push_back(h);
    freeLists.keptBytes += ClassBytes(c);
}

}  // namespace

void InstallNavBlocks() {
    static std::once_flag once;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer keeps watching Detour's own blocks
    std::call_once(once, [] { dtAllocSetCustom(&Alloc, &Free); });
#else
    (void)once;
#endif
}

namespace {
// Before anything can reach Detour: blocks made by its default allocator would not
// carry our header.
[[maybe_unused]] const bool installedAtStart = (InstallNavBlocks(), true);
}  // namespace

}  // namespace platform::detail
