#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct EventHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventHandle&) const = default;
};

// Multicast notification without results. Handlers may subscribe, unsubscribe
// or clear during a dispatch: removed handlers are not called any more, new ones
// are called from the next dispatch on.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Subscribe(Handler fn) {
        EventHandle h{nextId_++};
        if (depth_ > 0)
            added_.push_back({h.id, std::move(fn)});
        else
            slots_.push_back({h.id, std::move(fn)});
        return h;
    }

    bool Unsubscribe(EventHandle h) {
        if (!h) return false;
        for (auto* list : {&slots_, &added_}) {
            for (auto& s : *list) {
                if (s.id == h.id) {
                    s.id = 0;
                    dirty_ = true;
                    Compact();
                    return true;
                }
            }
        }
        return false;
    }

    void Clear() {
        for (auto& s : slots_) s.id = 0;
        for (auto& s : added_) s.id = 0;
        dirty_ = true;
        Compact();
    }

    template <class... A>
    void Invoke(A&&... args) {
        // Leaves the dispatch even when a handler throws, or the event would stay
        // "in dispatch" for good and never take new handlers in.
        struct Depth {
            Event& e;
            explicit Depth(Event& ev) : e(ev) { ++e.depth_; }
            ~Depth() {
                --e.depth_;
                e.Compact();
            }
        } guard(*this);
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (slots_[i].id == 0) continue;
            // Copy so a handler that clears the event cannot destroy the callable under us.
            Handler fn = slots_[i].fn;
            fn(args...);
        }
    }

    template <class... A>
    void operator()(A&&... args) {
        Invoke(std::forward<A>(args)...);
    }

    size_t Count() const {
        size_t c = 0;
        for (auto& s : slots_) c += s.id != 0;
        for (auto& s : added_) c += s.id != 0;
        return c;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        uint64_t id;
        Handler fn;
    };

    void Compact() {
        if (depth_ > 0) return;
        if (dirty_) {
            std::erase_if(slots_, [](const Slot& s) { return s.id == 0; });
            std::erase_if(added_, [](const Slot& s) { return s.id == 0; });
            dirty_ = false;
        }
        if (!added_.empty()) {
            for (auto& s : added_) slots_.push_back(std::move(s));
            added_.clear();
        }
    }

    std::vector<Slot> slots_;
    std::vector<Slot> added_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

// Unsubscribes when it goes out of scope.
template <class... Args>
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(Event<Args...>& e, typename Event<Args...>::Handler fn)
        : event_(&e), h_(e.Subscribe(std::move(fn))) {}
    ScopedSubscription(ScopedSubscription&& o) noexcept : event_(o.event_), h_(o.h_) { o.event_ = nullptr; }
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            event_ = o.event_;
            h_ = o.h_;
            o.event_ = nullptr;
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }
    void Reset() {
        if (event_) event_->Unsubscribe(h_);
        event_ = nullptr;
    }

private:
    Event<Args...>* event_ = nullptr;
    EventHandle h_;
};

}  // namespace platform
