/*
 * Turns the modifier's box and its object's world matrix into a bake source.
 */
#include "platform/nav/NavMeshModifier.h"

#include "platform/core/GameObject.h"

namespace platform {

NavMeshSource NavMeshModifier::ToSource() const {
    return NavMeshSource::Box(kind, transform().localToWorldMatrix(), center, size);
}

}  // namespace platform
