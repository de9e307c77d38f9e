/*
 * Draws the scene with OpenGL once per enabled camera, and separately draws bars, texts and
 * markers over the screen through ImGui. RenderCameras orders the cameras and binds their targets,
 * then RenderCamera runs its passes in a fixed order: opaque batches, sky, outline hulls, and last
 * the blended renderers, particles and trails with depth writes off. Apart from the sky, these
 * passes go through BindMaterial and DrawInstanced, which share one program, one instance buffer
 * and a mesh upload that depends on the mesh version. GL state and uniforms persist between
 * passes, so a pass that changes them has to put them back for the next.
 */
#include "platform/render/SceneRenderer.h"

#include <GL/glew.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenMarker.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Registry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"

namespace platform::render {

// ------------------------------------------------------------ shaders

namespace {

// The shapes are flat shaded (every face has its own vertices), so lighting
// per vertex is exact and keeps the per-pixel work small, which is what a
// software renderer pays for.
const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform float uOutline;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uCamPos;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    if (uOutline > 0.0) {
        // Push outwards from the object's centre: a hull without cracks at flat-shaded edges.
        vec3 d = w.xyz - iModel[3].xyz;
        float l = length(d);
        if (l > 1e-5) w.xyz += d / l * uOutline;
    }
    vec4 base = uColor * aColor * iColor;
    vec3 col = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(mat3(iModel) * aNormal);
        // Wrapped diffuse keeps the shadow side soft; a little sky from above.
        float d = dot(n, -uLightDir);
        float wrap = clamp((d + 0.3) / 1.3, 0.0, 1.0);
        vec3 amb = uAmbient * (0.82 + 0.18 * n.y);
        col = base.rgb * (amb + uLightColor * wrap * 0.62);
    }
    vColor = vec4(col + uEmission, base.a);
    vUv = aUv;
    float f = 0.0;
    if (uFogMode > 0) {
        float dist = length(w.xyz - uCamPos);
        if (uFogMode == 1) f = clamp((dist - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
        else if (uFogMode == 2) f = 1.0 - exp(-uFogParams.x * dist);
        else f = 1.0 - exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
    }
    vFog = f;
    gl_Position = uViewProj * w;
}
)";

// Fog is mixed in after the texture, so a fully fogged pixel has exactly the fog colour whatever
// its texture. Alpha bypasses the mix, so fog does not change how transparent a surface is.
const char* kLitFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform sampler2D uTex;
uniform int uTextured;
uniform vec3 uFogColor;
out vec4 frag;
void main() {
    vec4 c = vColor;
    if (uTextured == 1) {
        // Emission is in vColor too; a texture darkens only the lit part in practice.
        c *= texture(uTex, vUv);
    }
    frag = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";

// Builds one oversized triangle from gl_VertexID without a vertex buffer: ids 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3), which covers the whole screen. Its depth is exactly 1, so it passes
// against a cleared depth buffer only because the depth test is GL_LEQUAL.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only where nothing was drawn
}
)";

// Turns the pixel's far-plane point back into world space and takes the ray from the camera to it.
// Rays at or below the horizontal get the plain horizon colour. The exponent under 1 brings the
// overhead colour in early: a dir.y of 0.5 already gives t of about 0.66.
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 frag;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCamPos);
    float t = pow(clamp(dir.y, 0.0, 1.0), 0.6);
    frag = vec4(mix(uHorizon, uSky, t), 1.0);
}
)";

// Returns 0 after logging when compilation fails, which Link tests for. On success the caller owns
// the shader object.
uint32_t Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
        char logText[2048];
        glGetShaderInfoLog(s, sizeof logText, nullptr, logText);
        log::Write(LogLevel::Error, "render", Str("Shader compile failed: ", logText));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller must delete, or 0 when either stage or the link fails; the cause is
// in the log by then.
uint32_t Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only flags an attached shader for deletion, so both stay usable for the link below and go
    // away together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint okFlag = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &okFlag);
    if (!okFlag) {
        char logText[2048];
        glGetProgramInfoLog(p, sizeof logText, nullptr, logText);
        log::Write(LogLevel::Error, "render", Str("Shader link failed: ", logText));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Writes to whichever program is in use, so glUseProgram must come first. GLM stores matrices by
// column as GL does, hence no transpose.
void SetMat4(GLint loc, const Matrix4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint loc, const Vector3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

// Frustum planes from a clip matrix; a sphere is culled when fully outside one.
struct Frustum {
    // Each plane holds an inward normal in xyz and its offset in w, in the order left, right,
    // bottom, top, near, far.
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // GLM indexes by column, so the transpose makes t[i] a row. A point is inside when -w <= x
        // <= w in clip space, which gives row 3 plus row 0 for the left plane and row 3 minus row
        // 0 for the right one.
        Matrix4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[i * 2] = t[3] + t[i];
            planes[i * 2 + 1] = t[3] - t[i];
        }
        // With unit normals the plane equation yields a distance in world units, which Sees can
        // compare with a radius.
        for (auto& p : planes) p /= glm::length(Vector3(p));
    }
    // Conservative: a sphere near a frustum corner may pass although it is out of view, but one
    // that touches the view is kept. With its centre 2 units outside a plane, a radius of 1 is
    // rejected and a radius of 3 is kept.
    bool Sees(const Vector3& c, float r) const {
        for (auto& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Takes the longest of the three axis columns, so a bounding radius multiplied by it still
// encloses the mesh under uneven scale. Scales of 1, 3 and 2 give 3.
float MaxScale(const Matrix4& m) {
    return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

// The layer is a bit index into the mask: layer 3 is visible when the bit worth 8 is set. It must
// be lower than the mask's bit count.
bool LayerVisible(const Camera& cam, const GameObject& g) {
    return (cam.cullingMask >> g.layer()) & 1u;
}

// The fallback covers both a missing texture and one whose GPU handle is 0.
uint32_t TextureHandle(const Texture* t, uint32_t fallback) {
    if (!t) return fallback;
    uint32_t id = t->GpuHandle();
    return id ? id : fallback;
}

}  // namespace

// ------------------------------------------------------------ renderer

struct SceneRenderer::Program {
    // Owned by this struct and deleted in its destructor.
    GLuint id = 0;
    // The lit and sky programs share this struct. A name that a program lacks gets location -1,
    // which glUniform calls silently ignore.
    GLint viewProj, outline, color, emission, tex, textured, lit, lightDir, lightColor, ambient, fogMode,
        fogColor, fogParams, camPos, invViewProj, sky, horizon;
    explicit Program(GLuint p) : id(p) {
        auto u = [&](const char* n) { return glGetUniformLocation(p, n); };
        viewProj = u("uViewProj");
        outline = u("uOutline");
        color = u("uColor");
        emission = u("uEmission");
        tex = u("uTex");
        textured = u("uTextured");
        lit = u("uLit");
        lightDir = u("uLightDir");
        lightColor = u("uLightColor");
        ambient = u("uAmbient");
        fogMode = u("uFogMode");
        fogColor = u("uFogColor");
        fogParams = u("uFogParams");
        camPos = u("uCamPos");
        invViewProj = u("uInvViewProj");
        sky = u("uSky");
        horizon = u("uHorizon");
    }
    ~Program() {
        // Once the GL context is gone its objects went with it, and GL calls are no longer
        // allowed.
        if (id && GlAlive()) glDeleteProgram(id);
    }
};

SceneRenderer::SceneRenderer() {
    GLuint lit = Link(kLitVs, kLitFs);
    GLuint sky = Link(kSkyVs, kSkyFs);
    // Leaves before ok_ is set, and RenderCameras draws nothing while ok_ is false.
    if (!lit || !sky) return;
    lit_ = std::make_unique<Program>(lit);
    sky_ = std::make_unique<Program>(sky);
    // The core profile refuses to draw without a bound vertex array, even for the sky, which has
    // no attributes.
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    // One white texel, bound when a material has no usable texture so that the sampler still has a
    // complete texture behind it.
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them this one-level texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A hexagon facing -z, turned to the camera per particle.
    auto disc = Mesh::Disc(0.5f, 6);
    particleMesh_ =
        Mesh::Combine({{disc.get(), math::TRS(math::Zero, math::Euler(-90, 0, 0), math::One)}}, false);
    // Scratch mesh that RenderCamera refills for each trail in turn.
    trailMesh_ = std::make_shared<Mesh>();
    ok_ = true;
}

SceneRenderer::~SceneRenderer() {
    if (!GlAlive()) return;
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (whiteTex_) glDeleteTextures(1, &whiteTex_);
}

// Brings the GPU copy up to date and returns at once when the version matches, so code that edits
// a mesh must change its version for the edit to show. Buffers are created on the first upload and
// reused afterwards.
void SceneRenderer::UploadMesh(const Mesh& mesh) {
    Mesh::Gpu& g = mesh.gpu();
    if (g.version == mesh.version() && g.vao) return;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    size_t n = mesh.vertices.size();
    // Twelve floats per vertex: position 3, normal 3, uv 2, colour 4. The attribute offsets below
    // must follow this layout.
    std::vector<float> data(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * 12];
        const Vector3& p = mesh.vertices[i];
        // Normals, uvs and colours may be shorter than the vertex list. The gaps become an up
        // normal, a zero uv and white, and white leaves the material colour unchanged in the
        // shader's product.
        Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : math::Up;
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color(1);
        d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
        d[6] = uv.x, d[7] = uv.y, d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
    // The vertex array records the index buffer binding, so this has to happen while g.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_DYNAMIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // Unbound so that later buffer bindings cannot alter this mesh's vertex array by accident.
    glBindVertexArray(0);
    g.version = mesh.version();
}

// Draws one submesh `count` times with one matrix and colour per instance. The program, its
// uniforms and the material must already be set; empty input draws nothing and is not counted as a
// draw call.
void SceneRenderer::DrawInstanced(const Mesh& mesh, int subMesh, const Instance* inst, size_t count) {
    if (count == 0 || mesh.indices.empty()) return;
    Mesh::SubMesh sm = mesh.GetSubMesh(subMesh);
    if (sm.indexCount == 0) return;
    // Must precede the bind below, because an upload ends with no vertex array bound.
    UploadMesh(mesh);
    glBindVertexArray(mesh.gpu().vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = count * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        // Grows at least twofold so that slowly rising counts do not enlarge the store each time:
        // with a capacity of 800 bytes, a need of 900 gives 1600, while a need of 5000 gives 5000.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the store so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), inst);
    // A mat4 attribute takes four consecutive locations, here 4 to 7, one column each. The
    // pointers are recorded in the mesh's own vertex array, so they are set here for whichever
    // mesh is being drawn.
    for (int i = 0; i < 4; ++i) {
        GLuint loc = 4 + static_cast<GLuint>(i);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(sizeof(Vector4) * static_cast<size_t>(i)));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(sizeof(Matrix4)));
    glVertexAttribDivisor(8, 1);
    // The last pointer argument is a byte offset into the bound index buffer, so firstIndex is
    // scaled by the index size.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(sm.firstIndex * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
    ++drawCalls_;
}

// Sets what stays the same for a whole camera pass. Run it before the first BindMaterial, since it
// also puts the program in use.
void SceneRenderer::SetFrameUniforms(Program& p, Camera& cam, const Matrix4& viewProj) {
    glUseProgram(p.id);
    SetMat4(p.viewProj, viewProj);
    Light* sun = Light::sun();
    // Without a sun, a fixed slanting direction and a warm white keep lit shapes readable.
    Vector3 dir = sun ? sun->direction() : math::Normalized(Vector3(-0.4f, -0.8f, 0.45f));
    Color lc = sun ? sun->color * sun->intensity : Color(1, 0.96f, 0.88f, 1);
    SetVec3(p.lightDir, math::Normalized(dir));
    SetVec3(p.lightColor, Vector3(lc));
    SetVec3(p.ambient, Vector3(RenderSettings::ambientLight));
    int mode = 0;
    // The shader keeps 0 for no fog, so the enum is shifted by one: Linear becomes 1, Exponential
    // 2 and ExponentialSquared 3. Reordering FogMode would break the match with the shader's
    // branches.
    if (RenderSettings::fog) mode = 1 + static_cast<int>(RenderSettings::fogMode);
    glUniform1i(p.fogMode, mode);
    SetVec3(p.fogColor, Vector3(RenderSettings::fogColor));
    SetVec3(p.fogParams,
            {RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance});
    SetVec3(p.camPos, cam.transform().position());
    // A width of 0 leaves vertices where they are; the outline pass raises it for a while.
    glUniform1f(p.outline, 0);
    glUniform1i(p.tex, 0);
}

// Sets the per-material uniforms on the program in use, so each call overwrites everything the
// previous material set. A null material is drawn in magenta, and lit unless forceUnlit is set.
void SceneRenderer::BindMaterial(Program& p, const Material* m, bool forceUnlit) {
    Color c = m ? m->color() : Color(1, 0, 1, 1);  // magenta: a slot without material
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    Vector3 e(0);
    if (m && m->IsKeywordEnabled("_EMISSION")) e = Vector3(m->emissionColor());
    SetVec3(p.emission, e);
    glUniform1i(p.lit, (!forceUnlit && (!m || m->shader == ShaderKind::Lit)) ? 1 : 0);
    // A fallback of 0 here, not the white texture, lets the next line tell whether there is
    // anything to sample.
    uint32_t tex = TextureHandle(m ? m->mainTexture().get() : nullptr, 0);
    glUniform1i(p.textured, tex ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex_);
}

// Leaves the sky program in use and face culling off; RenderCamera restores both afterwards.
void SceneRenderer::DrawSky(Camera& cam, const Matrix4& viewProj) {
    glUseProgram(sky_->id);
    SetMat4(sky_->invViewProj, glm::inverse(viewProj));
    SetVec3(sky_->camPos, cam.transform().position());
    SetVec3(sky_->sky, Vector3(RenderSettings::skyColor));
    SetVec3(sky_->horizon, Vector3(RenderSettings::skyHorizonColor));
    // The depth test stays on, so opaque pixels keep their colour, while the depth buffer is left
    // as the opaque pass wrote it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
}

void SceneRenderer::RenderCameras(int screenWidth, int screenHeight) {
    drawCalls_ = 0;
    if (!ok_) return;
    std::vector<Camera*> cams;
    for (auto* c : Registry<Camera>::Items())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Cameras that draw into textures go first, so a screen camera can show this frame's result.
    // Within each group a lower depth draws earlier and ends up underneath; the stable sort keeps
    // registry order for equal depths.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    if (cams.empty() || cams.front()->targetTexture) {
        // Nothing looks at the screen: show the sky colour rather than garbage.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
        Color s = RenderSettings::skyColor;
        glClearColor(s.r, s.g, s.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (auto* c : cams) {
        if (c->targetTexture) {
            // A target that cannot be bound skips its camera, which would otherwise draw into
            // whatever framebuffer was bound before.
            if (!c->targetTexture->BindTarget()) continue;
            RenderCamera(*c, c->targetTexture->width(), c->targetTexture->height());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            RenderCamera(*c, screenWidth, screenHeight);
        }
    }
    // Leaves no target, vertex array or program bound for the GL code that runs next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Expects the target framebuffer to be bound already.
void SceneRenderer::RenderCamera(Camera& cam, int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask and the scissor box, so both are reset before the clears below.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Clockwise is the front face, as the mesh generators wind them.
    glFrontFace(GL_CW);
    Color bg = cam.backgroundColor;
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours already in the target, so this camera draws over the earlier ones
        // without being hidden by their depth.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    // Applied right to left: world to camera space first, then the projection.
    Matrix4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    Frustum frustum(viewProj);
    Vector3 camPos = cam.transform().position();

    // Gather: opaque batches keyed by mesh, material and slot; transparent ones one by one.
    using Key = std::tuple<const Mesh*, const Material*, int>;
    struct Batch {
        // Starts far beyond usual scene distances, so the first instance replaces it.
        float nearest = 1e30f;
        std::vector<Instance> list;
    };
    std::map<Key, Batch> batches;
    struct Blended {
        float dist;
        const Mesh* mesh;
        const Material* mat;
        int slot;
        Instance inst;
    };
    std::vector<Blended> blended;
    for (auto* r : Registry<MeshRenderer>::Items()) {
        if (!r->isActiveAndEnabled() || !r->mesh()) continue;
        GameObject& g = r->gameObject();
        if (!LayerVisible(cam, g)) continue;
        const Mesh& mesh = *r->mesh();
        const Matrix4& model = g.transform().localToWorldMatrix();
        // Culling uses the bounding sphere, with its centre moved by the model matrix and its
        // radius grown by the largest axis scale.
        Vector3 centre = math::MultiplyPoint(model, mesh.boundsCenter());
        if (!frustum.Sees(centre, mesh.boundsRadius() * MaxScale(model))) continue;
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const Material* m = r->MaterialForSlot(s);
            Instance inst{model, r->tint};
            // A tint below full alpha sends even an opaque material to the sorted pass, because
            // blending is off while batches are drawn.
            if ((m && m->isTransparent()) || r->tint.a < 0.999f) {
                blended.push_back({glm::distance(centre, camPos), &mesh, m, s, inst});
            } else {
                // The lookup creates the batch on first use; later renderers with the same mesh,
                // material and slot join it and share one draw call.
                Batch& b = batches[{&mesh, m, s}];
                b.list.push_back(inst);
                b.nearest = std::min(b.nearest, glm::distance(centre, camPos));
            }
        }
    }

    Program& p = *lit_;
    SetFrameUniforms(p, cam, viewProj);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Nearest first, so the depth test spares the shading of hidden pixels (it
    // matters most on software renderers).
    std::vector<std::pair<const Key*, Batch*>> order;
    order.reserve(batches.size());
    // Sorts pointers into the map instead of copying the batches. Map nodes do not move, and
    // nothing is inserted from here on.
    for (auto& [key, b] : batches) order.push_back({&key, &b});
    std::sort(order.begin(), order.end(),
              [](auto& a, auto& b) { return a.second->nearest < b.second->nearest; });
    for (auto& [key, b] : order) {
        BindMaterial(p, std::get<1>(*key), false);
        DrawInstanced(*std::get<0>(*key), std::get<2>(*key), b->list.data(), b->list.size());
    }
    // The sky fills only what the opaque pass left at the far plane.
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        DrawSky(cam, viewProj);
        // Undoes what DrawSky changed. The frame uniforms belong to the lit program object and
        // survive the switch, so they need no second upload.
        glUseProgram(p.id);
        glEnable(GL_CULL_FACE);
    }

    // Outlines: the back faces of a slightly grown hull, in the outline colour.
    glCullFace(GL_FRONT);
    for (auto* o : Registry<Outline>::Items()) {
        if (!o->isActiveAndEnabled()) continue;
        std::vector<MeshRenderer*> rs = o->includeChildren
                                            ? o->gameObject().GetComponentsInChildren<MeshRenderer>()
                                            : o->gameObject().GetComponents<MeshRenderer>();
        Material mat("Outline", ShaderKind::Unlit);
        mat.SetColor(o->color);
        BindMaterial(p, &mat, true);
        // The width is in world units, since the shader moves vertices after the model matrix;
        // scaling an object does not thicken its outline.
        glUniform1f(p.outline, o->width);
        for (auto* r : rs) {
            if (!r->isActiveAndEnabled() || !r->mesh() || !LayerVisible(cam, r->gameObject())) continue;
            Instance inst{r->gameObject().transform().localToWorldMatrix(), Color(1)};
            // Every slot goes through the single outline material bound above, so the hull has one
            // colour whatever the renderer's own materials are.
            for (int s = 0; s < r->mesh()->subMeshCount(); ++s) DrawInstanced(*r->mesh(), s, &inst, 1);
        }
        // The blended passes use the same program and would be inflated too if this stayed set.
        glUniform1f(p.outline, 0);
    }
    glCullFace(GL_BACK);

    // Blended things: transparent renderers back to front, then particles and trails.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blending depends on order, so the farthest goes first. The distance is measured to the
    // bounds centre.
    std::sort(blended.begin(), blended.end(),
              [](const Blended& a, const Blended& b) { return a.dist > b.dist; });
    // Depth is still tested, so opaque shapes hide blended ones, but blended ones do not cut holes
    // into each other.
    glDepthMask(GL_FALSE);
    for (auto& b : blended) {
        BindMaterial(p, b.mat, false);
        DrawInstanced(*b.mesh, b.slot, &b.inst, 1);
    }

    Quaternion camRot = cam.transform().rotation();
    // Each particle takes the camera's rotation, which turns it towards the viewer with one matrix
    // shared by all of them.
    Matrix4 face = glm::mat4_cast(camRot);
    std::vector<Instance> parts;
    for (auto* ps : Registry<ParticleSystem>::Items()) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty() || !LayerVisible(cam, ps->gameObject()))
            continue;
        // Clearing keeps the allocation, so the list is reused from one system to the next.
        parts.clear();
        for (auto& pt : ps->particles()) {
            Vector3 pos = ps->ParticleWorldPosition(pt);
            float t = math::Clamp01(pt.age / pt.lifetime);
            // With a size of 0.3, an end factor of 0.3 and a quarter of the life gone, the factor
            // is 0.825 and the drawn size about 0.25.
            float size = pt.size * math::Lerp(1.0f, ps->endSizeFactor, t);
            // Scales first, then turns, then moves; another order would swing the particle around
            // the world origin or scale its position.
            Matrix4 m = glm::translate(Matrix4(1), pos) * face * glm::scale(Matrix4(1), Vector3(size));
            parts.push_back({m, pt.color});
        }
        Material mat("Particles", ShaderKind::Unlit);
        BindMaterial(p, &mat, true);
        const Mesh& mesh = ps->mesh ? *ps->mesh : *particleMesh_;
        glDisable(GL_CULL_FACE);
        DrawInstanced(mesh, 0, parts.data(), parts.size());
        glEnable(GL_CULL_FACE);
    }

    for (auto* tr : Registry<TrailRenderer>::Items()) {
        // At least two points are needed, as the tangent below reads a neighbour on one side or
        // the other.
        const auto& pts = tr->points();
        if (!tr->isActiveAndEnabled() || pts.size() < 2 || !LayerVisible(cam, tr->gameObject())) continue;
        // All trails share this mesh, so each must be drawn before the next one overwrites it.
        Mesh& m = *trailMesh_;
        m.vertices.clear();
        m.normals.clear();
        m.uv.clear();
        m.colors.clear();
        m.indices.clear();
        // Ages are measured from the newest point, not from the clock, so the head of the trail
        // has age 0.
        double newest = pts.back().time;
        for (size_t i = 0; i < pts.size(); ++i) {
            Vector3 a = pts[i].position;
            // Points towards the next point; the last one has none and uses the direction from its
            // predecessor.
            Vector3 tangent = i + 1 < pts.size() ? pts[i + 1].position - a : a - pts[i - 1].position;
            // Perpendicular to both the trail and the line of sight, so the ribbon shows its width
            // to this camera. The mesh is therefore rebuilt per camera.
            Vector3 side = math::Normalized(glm::cross(tangent, camPos - a));
            // With a trail time of 2 seconds, a point 0.5 seconds older than the newest gets an
            // age of 0.25.
            float age = tr->time > 0 ? static_cast<float>((newest - pts[i].time) / tr->time) : 0.0f;
            age = math::Clamp01(age);
            float w = math::Lerp(tr->startWidth, tr->endWidth, age) * 0.5f;
            Color c = math::Lerp(tr->startColor, tr->endColor, age);
            m.vertices.push_back(a - side * w);
            m.vertices.push_back(a + side * w);
            for (int k = 0; k < 2; ++k) {
                m.normals.push_back(math::Up);
                m.uv.push_back(Vector2(0));
                m.colors.push_back(c);
            }
            if (i > 0) {
                // Joins this pair of vertices to the previous pair with two triangles: for i = 1,
                // b is 2 and the indices are 0, 1, 2 and 1, 3, 2.
                auto b = static_cast<uint32_t>(i * 2);
                m.indices.insert(m.indices.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
            }
        }
        // Without a new version UploadMesh would keep drawing the previous trail's data.
        m.MarkChanged();
        Material mat("Trail", ShaderKind::Unlit);
        BindMaterial(p, &mat, true);
        glDisable(GL_CULL_FACE);
        // The vertices are already in world space, so the instance matrix is the identity.
        Instance inst{Matrix4(1), Color(1)};
        DrawInstanced(m, 0, &inst, 1);
        glEnable(GL_CULL_FACE);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// ------------------------------------------------------------ overlays

namespace {
ImU32 ToImU32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// World texts read best in DejaVu Sans Bold when the atlas has it (the display or
// the interface adds it); ImGui's own font otherwise.
ImFont* WorldFont() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFont* best = nullptr;
    int bestRank = 0;
    // Ranks fonts by name prefix, 2 for the bold face and 1 for other names starting with
    // DejaVuSans. The strict comparison keeps the first font of equal rank, and rank 0 is not
    // picked here.
    for (ImFont* f : atlas->Fonts) {
        std::string n = f->GetDebugName();
        int rank = n.rfind("DejaVuSans-Bold", 0) == 0 ? 2 : n.rfind("DejaVuSans", 0) == 0 ? 1 : 0;
        if (rank > bestRank) best = f, bestRank = rank;
    }
    return best ? best : ImGui::GetFont();
}
}  // namespace

// toImX and toImY convert screen pixels to ImGui units. Needs an active ImGui frame, as it draws
// into the background list, behind ImGui's windows.
void SceneRenderer::DrawOverlays(float toImX, float toImY) {
    Camera* cam = Camera::main();
    if (!cam || cam->targetTexture) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    float h = static_cast<float>(Screen::height());
    // Pixel sizes are meant for a screen 1280 high and scale with its height: at 640 everything is
    // half as large.
    float scale = h / 1280.0f;
    // Screen points count y from the bottom and ImGui from the top, so y is flipped: at height
    // 1280, a y of 1000 becomes 280 before scaling.
    auto toIm = [&](const Vector3& s) { return ImVec2(s.x * toImX, (h - s.y) * toImY); };

    for (auto* b : Registry<WorldBar>::Items()) {
        if (!b->isActiveAndEnabled() || !b->visible() || !LayerVisible(*cam, b->gameObject())) continue;
        Vector3 s = cam->WorldToScreenPoint(b->worldPosition());
        // Points at or behind the camera plane would still project to a screen position, so they
        // are dropped.
        if (s.z <= 0) continue;
        ImVec2 c = toIm(s);
        float w = b->sizePixels.x * scale * toImX, hh = b->sizePixels.y * scale * toImY;
        ImVec2 lo(c.x - w / 2, c.y - hh / 2), hi(c.x + w / 2, c.y + hh / 2);
        // The backing sticks out by this margin on each side and never by less than one unit, so
        // the border survives on small screens.
        float pad = std::max(1.0f, 2.0f * scale * toImX);
        float r = hh * 0.5f;
        dl->AddRectFilled(ImVec2(lo.x - pad, lo.y - pad), ImVec2(hi.x + pad, hi.y + pad),
                          ToImU32(b->backColor), r + pad);
        float f = math::Clamp01(b->fill);
        // The fill grows from the left edge: a bar 200 wide at 0.25 is filled for 50. Zero is
        // skipped.
        if (f > 0) dl->AddRectFilled(lo, ImVec2(lo.x + w * f, hi.y), ToImU32(b->fillColor), r);
    }

    ImFont* font = WorldFont();
    for (auto* t : Registry<WorldText>::Items()) {
        if (!t->isActiveAndEnabled() || t->text.empty() || !LayerVisible(*cam, t->gameObject())) continue;
        Vector3 s = cam->WorldToScreenPoint(t->worldPosition());
        if (s.z <= 0) continue;
        float size = t->size * scale * toImY;
        // Shrinks text with distance within limits: for a reference of 10, a depth of 20 halves
        // it, 100 stops at 0.3 and 2 stops at double size.
        if (t->referenceDistance > 0) size *= math::Clamp(t->referenceDistance / s.z, 0.3f, 2.0f);
        ImVec2 ext = font->CalcTextSizeA(size, 1e6f, 0, t->text.c_str());
        ImVec2 c = toIm(s);
        ImVec2 at(c.x - ext.x / 2, c.y - ext.y / 2);
        if (t->outlineColor.a > 0) {
            float o = std::max(1.0f, size / 16);
            ImU32 oc = ToImU32(t->outlineColor);
            // The outline is the same text drawn four times, shifted left, right, up and down,
            // before the real text covers the middle.
            for (auto [dx, dy] : {std::pair{-o, 0.0f}, {o, 0.0f}, {0.0f, -o}, {0.0f, o}})
                dl->AddText(font, size, ImVec2(at.x + dx, at.y + dy), oc, t->text.c_str());
        }
        dl->AddText(font, size, at, ToImU32(t->color), t->text.c_str());
    }

    float w = static_cast<float>(Screen::width());
    for (auto* m : Registry<OffscreenMarker>::Items()) {
        if (!m->isActiveAndEnabled() || !m->showing()) continue;
        Vector2 vp = m->viewportPosition();
        // Viewport coordinates run from 0 to 1 and are scaled to pixels first; the z of 1 is
        // filler that toIm ignores.
        ImVec2 c = toIm(Vector3(vp.x * w, vp.y * h, 1));
        float a = -m->angleDegrees() * math::Deg2Rad;  // ImGui's y runs down
        float sz = m->sizePixels * scale * toImX;
        // Rotates an offset around the marker's centre c, so the corners below can be written as
        // if the arrow pointed right.
        auto rot = [&](float x, float y) {
            return ImVec2(c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a));
        };
        // For a size of 40 the tip lies 24 ahead of the centre and the base 16 behind it, 36 wide.
        // The outline below repeats these corners and must change with them.
        dl->AddTriangleFilled(rot(sz * 0.6f, 0), rot(-sz * 0.4f, -sz * 0.45f), rot(-sz * 0.4f, sz * 0.45f),
                              ToImU32(m->color));
        dl->AddTriangle(rot(sz * 0.6f, 0), rot(-sz * 0.4f, -sz * 0.45f), rot(-sz * 0.4f, sz * 0.45f),
                        IM_COL32(0, 0, 0, 140), std::max(1.0f, 2 * scale));
    }
}

}  // namespace platform::render
