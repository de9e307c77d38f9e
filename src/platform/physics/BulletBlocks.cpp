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
constexpr size_t kClasses = 14;  // 32 bytes .. 256 KiB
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

// Blocks laid out once at start for each size class: Bullet's arrays (islands, solver
// bodies, manifold lists, a compound's child list) grow when a battle gets busier than it
// has been so far, and a rigid body (1 KiB) is made for each brick entering the world at a
// new peak: they would reach malloc in the middle of play otherwise. About 3.5 MB.
constexpr std::array<size_t, kClasses> kPrimed = {2048, 2048, 1024, 512, 256, 256, 384, 64, 24, 12, 6, 4, 2, 2};

void Prime() {
    size_t bytes = 0;
    for (size_t c = 0; c < kClasses; ++c) bytes += kPrimed[c] * (sizeof(Header) + (kSmallest << c));
    // Never freed: its blocks live on the free lists for the rest of the program.
    static auto* arena = static_cast<unsigned char*>(std::malloc(bytes));
    if (!arena) return;
    unsigned char* at = arena;
    Pools& p = pools();
    std::lock_guard guard(p.lock);
    for (size_t c = 0; c < kClasses; ++c)
        for (size_t i = 0; i < kPrimed[c]; ++i) {
            auto* h = reinterpret_cast<Header*>(at);
            h->sizeClass = c;
            h->mark = kMark;
            auto* b = reinterpret_cast<FreeBlock*>(h);
            b->next = p.free[c];
            p.free[c] = b;
            at += sizeof(Header) + (kSmallest << c);
        }
}

}  // namespace

void InstallBulletBlocks() {
    static const bool installed = [] {
        Prime();
        btAlignedAllocSetCustom(&Allocate, &Release);
        return true;
    }();
    (void)installed;
}

}  // namespace platform::detail
