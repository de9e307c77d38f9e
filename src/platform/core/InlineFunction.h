#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

// A move-only callable kept inside the object when it fits. std::function puts any
// capture that is not trivially copyable (a Ref, a string) on the heap; the small
// lambdas handed to tweens and callbacks every frame fit here and cost no allocation.
// Larger callables still work: they go to the heap as before.
template <class Sig, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
    template <class D>
    static constexpr bool kFits =
        sizeof(D) <= Capacity &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
    template <class D>
    static constexpr bool kNullable = std::is_pointer_v<D> || std::is_member_pointer_v<D>;
    template <class D>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}  // NOLINT
    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT: taken implicitly, as std::function is
        if constexpr ((kNullable<D> && !std::is_function_v<std::remove_reference_t<F>>) ||
                      IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (kFits<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = &kHeapOps<D>;
        }
    }
    InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(buf_, std::forward<Args>(args)...);
    }
    void Reset() noexcept {
        if (ops_) ops_->destroy(buf_);
        ops_ = nullptr;
    }
    // True when the callable sits in the object itself (no heap block).
    bool IsInline() const noexcept { return ops_ && ops_->isInline; }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* to, void* from) noexcept;
        void (*destroy)(void*) noexcept;
        bool isInline;
    };
    template <class D>
    static R Invoke(D& f, Args&&... args) {
        if constexpr (std::is_void_v<R>)
            std::invoke(f, std::forward<Args>(args)...);
        else
            return std::invoke(f, std::forward<Args>(args)...);
    }
    template <class D>
    static constexpr Ops kInlineOps = {
        [](void* p, Args&&... a) -> R { return Invoke(*static_cast<D*>(p), std::forward<Args>(a)...); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); },
        true,
    };
    template <class D>
    static constexpr Ops kHeapOps = {
        [](void* p, Args&&... a) -> R { return Invoke(**static_cast<D**>(p), std::forward<Args>(a)...); },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* p) noexcept { delete *static_cast<D**>(p); },
        false,
    };
    void MoveFrom(InlineFunction& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buf_, o.buf_);
        ops_ = std::exchange(o.ops_, nullptr);
    }

    alignas(std::max_align_t) mutable unsigned char buf_[Capacity];
    const Ops* ops_ = nullptr;  // one of the static tables above: lives as long as the program
};

}  // namespace platform
