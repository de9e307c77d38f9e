/*
 * Recolours every listed renderer slot through its material, passing over empty references and
 * slots without a material, and remembers the colour for color().
 */
#include "content/models/TeamTint.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

void TeamTint::Add(MeshRenderer* renderer, int slot) {
    entries_.push_back({renderer, slot});
}

void TeamTint::SetColor(const Color& c) {
    color_ = c;
    for (auto& e : entries_)
        if (MeshRenderer* r = e.renderer.get())
            if (Material* m = r->MaterialForSlot(e.slot)) m->SetColor({c.r, c.g, c.b, m->alpha()});
}
