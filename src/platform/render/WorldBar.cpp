/*
 * Places a bar at its object's position plus a world offset, and keeps it registered only while
 * enabled.
 */
#include "platform/render/WorldBar.h"

#include "platform/core/GameObject.h"
#include "platform/render/Registry.h"

namespace platform {

Vector3 WorldBar::worldPosition() const {
    return transform().position() + offset;
}
void WorldBar::OnEnable() {
    render::Registry<WorldBar>::Add(this);
}
void WorldBar::OnDisable() {
    render::Registry<WorldBar>::Remove(this);
}

}  // namespace platform
