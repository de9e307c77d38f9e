#pragma once
#include <cstdint>

#include "platform/render/Mesh.h"

// Internal to the render module: GL objects are freed only while a GL context
// lives (meshes and textures may outlive the window, or never meet one).
namespace platform::render {

bool GlAlive();
void SetGlAlive(bool alive);
void ReleaseMeshGpu(Mesh::Gpu& gpu);
void ReleaseTexture(uint32_t& id);
void ReleaseFramebuffer(uint32_t& fbo, uint32_t& depth);

}  // namespace platform::render
