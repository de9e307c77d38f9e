/*
 * Frees GL objects only while the flag says a context lives, as GL calls need one.
 */
#include "platform/render/GpuResources.h"

#include <GL/glew.h>

namespace platform::render {

namespace {
bool glAlive = false;
}
bool GlAlive() {
    return glAlive;
}
void SetGlAlive(bool alive) {
    glAlive = alive;
}

void ReleaseMeshGpu(Mesh::Gpu& g) {
    if (glAlive) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
    }
    // The handles are cleared even without a context, so names that died with it are not used or
    // deleted later.
    g = {};
}

void ReleaseTexture(uint32_t& id) {
    if (glAlive && id) glDeleteTextures(1, &id);
    id = 0;
}

void ReleaseFramebuffer(uint32_t& fbo, uint32_t& depth) {
    if (glAlive) {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    fbo = depth = 0;
}

}  // namespace platform::render
