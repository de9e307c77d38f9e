#include "platform/nav/NavBlocks.h"

#include <DetourAlloc.h>

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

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

// A kept block holds the link to the next one in its own memory, so keeping a block
// never allocates.
struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    std::array<FreeBlock*, kClasses> lists{};
    std::array<size_t, kClasses> live{};  // handed out, not yet back
    size_t keptBytes = 0;
    ~FreeLists() {
        for (FreeBlock*& l : lists)
            while (FreeBlock* f = l) {
                l = f->next;
                std::free(reinterpret_cast<Header*>(f) - 1);
            }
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
    auto make = [c]() -> Header* {
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + ClassBytes(c)));
        if (h) *h = Header{kMark, c};
        return h;
    };
    if (poolGone) {
        Header* h = make();
        return h ? h + 1 : nullptr;
    }
    FreeBlock*& list = freeLists.lists[c];
    if (!list) {
        // A tile build needs more of this size at once than any before: as many again as are
        // out now go on the list (within the bound), so the next, busier build finds them.
        for (size_t i = 0; i < freeLists.live[c] && freeLists.keptBytes + ClassBytes(c) <= kMaxKeptBytes; ++i) {
            Header* h = make();
            if (!h) break;
            auto* f = reinterpret_cast<FreeBlock*>(h + 1);
            f->next = list;
            list = f;
            freeLists.keptBytes += ClassBytes(c);
        }
    }
    ++freeLists.live[c];
    if (FreeBlock* f = list) {
        list = f->next;
        freeLists.keptBytes -= ClassBytes(c);
        return f;
    }
    Header* h = make();
    if (!h) {
        --freeLists.live[c];
        return nullptr;
    }
    return h + 1;
}

[[maybe_unused]] void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    assert(h->mark == kMark);
    const uint32_t c = h->sizeClass;
    if (c != kBig && !poolGone && freeLists.live[c] > 0) --freeLists.live[c];
    if (c == kBig || poolGone || freeLists.keptBytes + ClassBytes(c) > kMaxKeptBytes) {
        std::free(h);
        return;
    }
    auto* f = static_cast<FreeBlock*>(p);
    f->next = freeLists.lists[c];
    freeLists.lists[c] = f;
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
