#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/InlineFunction.h"

namespace platform {

struct EventHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventHandle&) const = default;
};

// Multicast notification without results. Handlers may subscribe, unsubscribe
// or clear during a dispatch: removed handlers are not called any more, new ones
// are called from the next dispatch on. Handlers keep small captures in place
// (InlineFunction), so subscribing and dispatching allocate nothing.
template <class... Args>
class Event {
public:
    using Handler = InlineFunction<void(Args...)>;

    EventHandle Subscribe(Handler fn) {
        EventHandle h{nextId_++};
        if (depth_ > 0)
            added_.push_back({h.id, std::move(fn)});
        else
            slots_.push_back({h.id, std::move(fn)});
        return h;
    }

    // Both lists stay sorted by id (ids only grow, and `added_` joins `slots_` at the
    // end), so a handler is found by binary search; the slot it leaves is dropped later,
    // with others, so that many handlers leaving cost no more than their number.
    bool Unsubscribe(EventHandle h) {
        if (!h) return false;
        for (auto* list : {&slots_, &added_}) {
            auto it = std::lower_bound(list->begin(), list->end(), h.id,
                                       [](const Slot& s, uint64_t id) { return s.id < id; });
            if (it == list->end() || it->id != h.id || !it->live) continue;
            Drop(*it);
            Compact();
            return true;
        }
        return false;
    }

    void Clear() {
        for (auto* list : {&slots_, &added_})
            for (auto& s : *list)
                if (s.live) Drop(s);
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
        // Called in place: slots_ does not move during a dispatch (new handlers wait in
        // added_), and a handler removed meanwhile is only dropped once it is over.
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i)
            if (slots_[i].live) slots_[i].fn(args...);
    }

    template <class... A>
    void operator()(A&&... args) {
        Invoke(std::forward<A>(args)...);
    }

    // Room for `n` handlers, so subscribing in play takes no new block.
    void Reserve(size_t n) { slots_.reserve(n); }

    size_t Count() const { return slots_.size() + added_.size() - dead_; }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        uint64_t id;
        Handler fn;
        bool live = true;
    };

    // What a removed handler holds goes at once, or at the end of the dispatch under way.
    void Drop(Slot& s) {
        s.live = false;
        ++dead_;
        if (depth_ > 0)
            heldDead_ = true;
        else
            s.fn = nullptr;
    }

    void Compact() {
        if (depth_ > 0) return;
        if (heldDead_) {
            heldDead_ = false;
            for (auto* list : {&slots_, &added_})
                for (auto& s : *list)
                    if (!s.live) s.fn = nullptr;
        }
        // Once the dead are as many as the living: constant work per removal.
        if (dead_ > 0 && dead_ * 2 >= slots_.size() + added_.size()) {
            std::erase_if(slots_, [](const Slot& s) { return !s.live; });
            std::erase_if(added_, [](const Slot& s) { return !s.live; });
            dead_ = 0;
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
    size_t dead_ = 0;        // slots left by handlers that went, not yet dropped
    bool heldDead_ = false;  // removed during a dispatch, callable not yet released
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
