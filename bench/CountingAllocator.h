#pragma once
// Replaces the global operator new of the benchmark program that includes this
// (include it in exactly one file) so it can count heap allocations per frame.
// The counters are atomics shared by every thread of the process.
//
// Define BENCH_COUNT_MALLOC before including it to count the C allocator too
// (malloc, calloc, realloc, aligned forms): the libraries (Bullet, SDL, SQLite)
// allocate through it, not through operator new. Those land in `bench::mallocs`;
// operator new then goes straight to glibc's allocator so nothing counts twice.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> allocations{0};
inline std::atomic<long long> mallocs{0};
// Called on every counted allocation when set (a hunt for who allocates).
inline std::atomic<void (*)(std::size_t)> onAllocate{nullptr};

inline void Counted(std::atomic<long long>& counter, std::size_t n) {
    counter.fetch_add(1, std::memory_order_relaxed);
    if (auto* hook = onAllocate.load(std::memory_order_relaxed)) hook(n);
}
// Every heap allocation counted so far, both kinds.
inline long long HeapAllocations() {
    return allocations.load(std::memory_order_relaxed) + mallocs.load(std::memory_order_relaxed);
}
}  // namespace bench

#ifdef BENCH_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    bench::Counted(bench::mallocs, n);
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    bench::Counted(bench::mallocs, count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    bench::Counted(bench::mallocs, n);
    return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) noexcept {
    bench::Counted(bench::mallocs, n);
    return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
    bench::Counted(bench::mallocs, n);
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
    bench::Counted(bench::mallocs, n);
    void* p = __libc_memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    __libc_free(p);
}
}
#define BENCH_RAW_MALLOC __libc_malloc
#define BENCH_RAW_FREE __libc_free
#else
#define BENCH_RAW_MALLOC std::malloc
#define BENCH_RAW_FREE std::free
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    bench::Counted(bench::allocations, n);
    if (void* p = BENCH_RAW_MALLOC(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    bench::Counted(bench::allocations, n);
    if (void* p = BENCH_RAW_MALLOC(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    BENCH_RAW_FREE(p);
}
void operator delete[](void* p) noexcept {
    BENCH_RAW_FREE(p);
}
void operator delete(void* p, std::size_t) noexcept {
    BENCH_RAW_FREE(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    BENCH_RAW_FREE(p);
}
#pragma GCC diagnostic pop
