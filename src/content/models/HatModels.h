#pragma once
#include <memory>

namespace platform {
class Mesh;
}

// The fifteen hats of the shop, by code from simple shapes. Hat 0 is the default
// cap, drawn in its wearer's team colour; hats 1..14 carry their own colours per
// vertex and share one material. Every hat sits on a head's crown at its origin.
class HatModels {
public:
    static constexpr int kCount = 15;
    // The mesh of hat `index`, clamped into 0..14; made once and shared.
    static const std::shared_ptr<platform::Mesh>& HatMesh(int index);
    // What the shop calls it (for the showcase and logs).
    static const char* Name(int index);
};
