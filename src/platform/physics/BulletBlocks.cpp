// Bullet's heap blocks come from free lists by size class: the broadphase nodes, pair
// arrays and shapes of objects that enter and leave the world every frame (bricks
// picked up and dropped, zones switched) reuse freed blocks instead of reaching malloc.
// Installed while the program starts (PhysicsWorld.cpp), before any Bullet object
// exists, and never removed, so every block Bullet frees went through here; a block from elsewhere (an
// object made before it was installed) is recognised by its missing mark and freed as
// malloc's.
#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace platform::detail {
namespace {

constexpr uint64_t kMark = 0x5EEDB10C5EEDB10Cull;  // never a plausible malloc size field
constexpr size_t kSmallest = 32;
constexpr size_t kClasses = 8;  // 32 .. 4096 bytes
constexpr uint64_t kLarge = ~0ull;

struct alignas(16) Header {
    uint64_t sizeClass;
    uint64_t mark;  // right before the block, where malloc keeps its size
};

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex lock;
    std::array<FreeBlock*, kClasses> free{};
};

Pools& pools() {
    static Pools* p = new Pools;  // outlives every Bullet object, static ones included
    return *p;
}

size_t ClassOf(size_t n) {
    size_t c = 0;
    while (c < kClasses && (kSmallest << c) < n) ++c;
    return c;
}

void* Allocate(size_t n) {
    const size_t c = ClassOf(n);
    Header* h = nullptr;
    if (c < kClasses) {
        Pools& p = pools();
        {
            std::lock_guard guard(p.lock);
            if (FreeBlock* b = p.free[c]) {
                p.free[c] = b->next;
                h = reinterpret_cast<Header*>(b);
            }
        }
        if (!h) h = static_cast<Header*>(std::malloc(sizeof(Header) + (kSmallest << c)));
        if (!h) return nullptr;
        h->sizeClass = c;
    } else {
        h = static_cast<Header*>(std::malloc(sizeof(Header) + n));
        if (!h) return nullptr;
        h->sizeClass = kLarge;
    }
    h->mark = kMark;
    return h + 1;
}

void Release(void* ptr) {
    if (!ptr) return;
    Header* h = static_cast<Header*>(ptr) - 1;
    if (h->mark != kMark) {
        std::free(ptr);
        return;
    }
    const uint64_t c = h->sizeClass;
    if (c >= kClasses) {
        h->mark = 0;
        std::free(h);
        return;
    }
    Pools& p = pools();
    std::lock_guard guard(p.lock);
    auto* b = reinterpret_cast<FreeBlock*>(h);  // over the size class, the mark stays
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace

void InstallBulletBlocks() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Allocate, &Release);
        return true;
    }();
    (void)installed;
}

}  // namespace platform::detail
