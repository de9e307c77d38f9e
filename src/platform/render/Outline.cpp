/*
 * Lists outlines in the shared registry for as long as they are enabled.
 */
#include "platform/render/Outline.h"

#include "platform/render/Registry.h"

namespace platform {

void Outline::OnEnable() {
    render::Registry<Outline>::Add(this);
}
void Outline::OnDisable() {
    render::Registry<Outline>::Remove(this);
}

}  // namespace platform
