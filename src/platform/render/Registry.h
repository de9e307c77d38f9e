#pragma once
#include <algorithm>
#include <vector>

namespace platform::render {

// Enabled components of one kind, kept by OnEnable/OnDisable so the renderer
// walks a list instead of every object. A kind that keeps its slot (an int
// `registrySlot_`, with this class a friend) is added and removed in constant time,
// the last item taking the removed one's place: for thousands of mesh renderers
// switched in one frame, whose order in the list draws nothing differently. The
// others keep their order (a handful of cameras, lights, texts).
template <class T>
class Registry {
public:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    static void Add(T* t) {
        auto& v = Items();
        if constexpr (requires { t->registrySlot_; }) {
            if (t->registrySlot_ >= 0) return;
            t->registrySlot_ = static_cast<int>(v.size());
            v.push_back(t);
        } else {
            if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
        }
    }
    static void Remove(T* t) {
        if constexpr (requires { t->registrySlot_; }) {
            const int slot = t->registrySlot_;
            if (slot < 0) return;
            auto& v = Items();
            T* last = v.back();
            v[static_cast<size_t>(slot)] = last;
            last->registrySlot_ = slot;
            v.pop_back();
            t->registrySlot_ = -1;
        } else {
            std::erase(Items(), t);
        }
    }
};

}  // namespace platform::render
