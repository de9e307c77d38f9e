#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class Component;
struct RoutineTask;

namespace detail {
// Coroutine frames from per-thread free lists by size: routines start every few frames
// in play (a bow's draw, a wait), and each frame would otherwise be a heap block.
void* AllocateRoutineFrame(std::size_t bytes);
void FreeRoutineFrame(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

// A timed routine: a C++20 coroutine that waits on game time, real time, frames,
// predicates or other routines, and always resumes on the main thread.
//   Routine Blink() { for (;;) { Toggle(); co_await Wait(0.5f); } }
// Routines are lazy: nothing runs until StartRoutine (or co_await from another routine).
class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::coroutine_handle<promise_type> child;  // owned while awaited
        std::exception_ptr error;

        static void* operator new(std::size_t bytes) { return detail::AllocateRoutineFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            detail::FreeRoutineFrame(frame, bytes);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    Handle h_;
    Handle awaited_;  // the child while this routine is awaited
};

// Room in this thread's frame pool for `count` routines like the one `make()` returns
// (routines are lazy: making one runs none of it). Taken at load, so that many starting
// at once in play take no block.
template <class Make>
void ReserveRoutineFrames(std::size_t count, Make&& make) {
    std::vector<Routine> held;
    held.reserve(count);
    for (std::size_t i = 0; i < count; ++i) held.push_back(make());
}  // the frames go back to the pool here

// Identifies a started routine for StopRoutine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Until };

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds,
             bool (*check)(void*), void* ctx);

}  // namespace detail

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { detail::SetWait(h, kind, seconds, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled); a time scale of 0 holds it.
inline WaitAwaiter Wait(float seconds) {
    return {WaitKind::GameTime, seconds};
}
// Seconds of real time, whatever the time scale.
inline WaitAwaiter WaitRealtime(float seconds) {
    return {WaitKind::RealTime, seconds};
}
// Resumes in the next frame.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0};
}
// Resumes after drawing, at the end of this frame.
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}

template <class Pred>
struct UntilAwaiter {
    Pred pred;
    bool await_ready() { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        detail::SetWait(
            h, WaitKind::Until, 0, [](void* p) { return static_cast<bool>((*static_cast<Pred*>(p))()); },
            &pred);
    }
    void await_resume() const noexcept {}
};

namespace detail {
template <class Pred>
struct Negated {
    Pred pred;
    bool operator()() { return !static_cast<bool>(pred()); }
};
// g++ 12 destroys twice an aggregate temporary (a lambda's closure) written inside a co_await:
// `co_await WaitUntil([op] {...})` released the captured op twice and corrupted the heap.
// A condition written in place must therefore hold nothing with a destructor; one with such
// captures (shared_ptr, Ref, string...) goes into a named local first and is passed by name.
template <class Pred>
constexpr bool SafeCondition =
    std::is_lvalue_reference_v<Pred> || std::is_trivially_destructible_v<std::remove_cvref_t<Pred>>;
}  // namespace detail

// Checked once a frame from the next frame on; resumes when it holds.
template <class Pred>
UntilAwaiter<std::remove_cvref_t<Pred>> WaitUntil(Pred&& pred) {
    static_assert(detail::SafeCondition<Pred>,
                  "WaitUntil: capture pointers or references only, or name the lambda first "
                  "(g++ 12 destroys a temporary condition twice)");
    return {std::forward<Pred>(pred)};
}
template <class Pred>
UntilAwaiter<detail::Negated<std::remove_cvref_t<Pred>>> WaitWhile(Pred&& pred) {
    static_assert(detail::SafeCondition<Pred>,
                  "WaitWhile: capture pointers or references only, or name the lambda first "
                  "(g++ 12 destroys a temporary condition twice)");
    return {{std::forward<Pred>(pred)}};
}

}  // namespace platform
