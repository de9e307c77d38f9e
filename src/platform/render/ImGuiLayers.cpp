/*
 * Keeps one process-wide list of draw callbacks sorted on insertion, so drawing is a plain walk
 * from front to back.
 */
#include "platform/render/ImGuiLayers.h"

#include <algorithm>
#include <vector>

namespace platform::render {

namespace {
struct Layer {
    int id;
    int order;
    std::function<void()> draw;
};
std::vector<Layer>& Layers() {
    static std::vector<Layer> layers;
    return layers;
}
int nextId = 1;
}  // namespace

int AddImGuiLayer(int order, std::function<void()> draw) {
    auto& l = Layers();
    int id = nextId++;
    l.push_back({id, order, std::move(draw)});
    // Stable, so layers of equal order draw in the sequence they were added.
    std::stable_sort(l.begin(), l.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    return id;
}

void RemoveImGuiLayer(int id) {
    std::erase_if(Layers(), [id](const Layer& x) { return x.id == id; });
}

void DrawImGuiLayers() {
    // The copy keeps the callbacks being run alive.
    auto copy = Layers();  // a layer may add or remove layers
    for (auto& l : copy) l.draw();
}

}  // namespace platform::render
