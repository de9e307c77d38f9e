/*
 * Keeps the layer names, the collision matrix between layers and the tag list, each in a
 * function-local static built on first use, so other static initialisers can call in early. Names
 * resolve to slot numbers by linear search, and those numbers index the matrix, where bit b of row
 * a says whether a and b collide. Matrix edits write both rows and raise the version, which
 * readers compare to notice a change. Tags are a separate list that only grows.
 */
#include "platform/core/Layers.h"

#include <array>

namespace platform {

namespace {
struct LayerTable {
    std::array<std::string, Layers::Count> names;
    std::array<uint32_t, Layers::Count> matrix;
    uint32_t version = 1;
    LayerTable() {
        // The game's layers, fixed here so every module agrees on the numbers.
        const char* defaults[] = {
            "Default",     "TransparentFX", "Ignore Raycast", "",       "Water",  "UI",     "",       "",
            "Ground",      "Stones",        "UnCollectable",  "Thrown", "Castle", "DeadAI", "Player", "Enemy",
            "Collectable", "Obstacle"};
        for (size_t i = 0; i < std::size(defaults); ++i) names[i] = defaults[i];
        matrix.fill(0xFFFFFFFFu);
    }
};
LayerTable& T() {
    static LayerTable t;
    return t;
}
std::vector<std::string>& TagList() {
    static std::vector<std::string> tags{
        "Untagged", "Respawn", "Finish", "EditorOnly",  "MainCamera", "Player", "GameController",
        "Enemy",    "Castle",  "Block",  "Collectable", "Ground",     "Balista"};
    return tags;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unused slots hold an empty name, so without this check "" would match slot 3.
    if (name.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (T().names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return T().names[layer];
}

int Layers::Define(std::string_view name, int layer) {
    int existing = NameToLayer(name);
    if (existing >= 0) return existing;
    if (layer < 0) {
        // The search starts at 8, so the gaps at 3, 6 and 7 are never handed out. With the default
        // table the first free slot is 18.
        for (int i = 8; i < Count; ++i)
            if (T().names[i].empty()) {
                layer = i;
                break;
            }
    }
    if (layer < 0 || layer >= Count) return -1;
    // A slot passed in explicitly loses the name it had before.
    T().names[layer] = std::string(name);
    return layer;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    // Unknown names give -1, which Mask turns into 0, so they add nothing. {"Water", "UI"} gives
    // bits 4 and 5, 0x30.
    for (auto n : names) m |= Mask(NameToLayer(n));
    return m;
}

void Layers::SetCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Count || b < 0 || b >= Count) return;
    auto& m = T().matrix;
    if (collide) {
        // Both rows change together so that Collides(a, b) equals Collides(b, a).
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    // Rises even when the bits already had the requested value; out-of-range calls returned before
    // this.
    ++T().version;
}

bool Layers::Collides(int a, int b) {
    if (a < 0 || a >= Count || b < 0 || b >= Count) return false;
    return (T().matrix[a] >> b) & 1u;
}

uint32_t Layers::CollisionMask(int layer) {
    return layer >= 0 && layer < Count ? T().matrix[layer] : 0;
}

void Layers::ResetMatrix() {
    T().matrix.fill(0xFFFFFFFFu);
    ++T().version;
}

uint32_t Layers::version() {
    return T().version;
}

bool Tags::Exists(std::string_view tag) {
    for (auto& t : TagList())
        if (t == tag) return true;
    return false;
}

void Tags::Define(std::string_view tag) {
    if (!tag.empty() && !Exists(tag)) TagList().emplace_back(tag);
}

std::vector<std::string> Tags::All() {
    return TagList();
}

}  // namespace platform
