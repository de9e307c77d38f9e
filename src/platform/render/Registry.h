#pragma once
#include <algorithm>
#include <vector>

namespace platform::render {

// Enabled components of one kind, kept by OnEnable/OnDisable so the renderer
// walks a list instead of every object.
template <class T>
class Registry {
public:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    static void Add(T* t) {
        auto& v = Items();
        if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
    }
    static void Remove(T* t) { std::erase(Items(), t); }
};

}  // namespace platform::render
