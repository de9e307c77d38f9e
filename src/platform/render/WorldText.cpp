/*
 * Places a text at its object's position plus a world offset, and keeps it registered only while
 * enabled.
 */
#include "platform/render/WorldText.h"

#include "platform/core/GameObject.h"
#include "platform/render/Registry.h"

namespace platform {

Vector3 WorldText::worldPosition() const {
    return transform().position() + offset;
}
void WorldText::OnEnable() {
    render::Registry<WorldText>::Add(this);
}
void WorldText::OnDisable() {
    render::Registry<WorldText>::Remove(this);
}

}  // namespace platform
