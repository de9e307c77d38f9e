/*
 * Draws the scene for each active camera with OpenGL and then the screen overlays with ImGui. For
 * a camera it first records draws and their instance data on the CPU, uploads the instances in one
 * go, and replays the draws in recorded order: opaque, sky, outlines, transparent, particles;
 * trails follow directly. The replay goes through small caches of the bound vertex array, texture,
 * material, outline and pass, which must match the real GL state, so ForgetState and
 * SetFrameUniforms run before it. DrawOverlays is a separate entry that projects bars, texts and
 * markers through the main camera.
 */
#include "platform/render/SceneRenderer.h"

#include <GL/glew.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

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

// Fog is mixed in after the texture, so at full fog the pixel is exactly the fog colour whatever
// the texture holds. Alpha is left out of the mix, so blended surfaces keep their transparency.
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

// Builds one triangle from gl_VertexID without any vertex buffer: ids 0, 1 and 2 give (-1,-1),
// (3,-1) and (-1,3), which covers the whole -1..1 screen square.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only where nothing was drawn
}
)";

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

// Returns 0 when compilation fails, after logging the driver's message, so callers can test the
// handle. A message longer than the buffer is cut.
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

uint32_t Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion here and goes away with the
    // program, so nothing else has to remember these two handles.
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

// GL_FALSE means no transpose: glm stores matrices column by column, which is the order GL
// expects.
void SetMat4(GLint loc, const Matrix4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint loc, const Vector3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

// Each layer is one bit of the mask: a mask of binary 101 shows layers 0 and 2 and hides layer 1.
bool LayerVisible(const Camera& cam, const GameObject& g) {
    return (cam.cullingMask >> g.layer()) & 1u;
}

// The fallback covers both a missing texture and one whose GPU handle is 0. Passing 0 as the
// fallback lets BindMaterial tell whether there is a usable texture at all.
uint32_t TextureHandle(const Texture* t, uint32_t fallback) {
    if (!t) return fallback;
    uint32_t id = t->GpuHandle();
    return id ? id : fallback;
}

}  // namespace

// ------------------------------------------------------------ programs

// Uniform locations are looked up once, when the program is linked.
struct SceneRenderer::LitProgram {
    GLuint id = 0;
    GLint viewProj, outline, color, emission, tex, textured, lit, lightDir, lightColor, ambient, fogMode,
        fogColor, fogParams, camPos;
    // Takes ownership of the linked program and deletes it in the destructor. A uniform the linker
    // dropped gets location -1, which GL silently ignores when it is set.
    explicit LitProgram(GLuint p) : id(p) {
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
    }
    ~LitProgram() {
        // GL delete calls need a living context, and this object may outlast it, so GlAlive is
        // asked first.
        if (id && GlAlive()) glDeleteProgram(id);
    }
};

struct SceneRenderer::SkyProgram {
    GLuint id = 0;
    GLint invViewProj, camPos, sky, horizon;
    explicit SkyProgram(GLuint p) : id(p) {
        auto u = [&](const char* n) { return glGetUniformLocation(p, n); };
        invViewProj = u("uInvViewProj");
        camPos = u("uCamPos");
        sky = u("uSky");
        horizon = u("uHorizon");
    }
    ~SkyProgram() {
        if (id && GlAlive()) glDeleteProgram(id);
    }
};

// What every pass of one camera needs.
struct SceneRenderer::View {
    Camera& cam;
    Matrix4 viewProj;
    // Has to stay declared after viewProj: members are initialised in declaration order and the
    // frustum is built from that matrix.
    Frustum frustum;
    Vector3 camPos;
    explicit View(Camera& c)
        : cam(c),
          viewProj(c.projectionMatrix() * c.worldToCameraMatrix()),
          frustum(viewProj),
          camPos(c.transform().position()) {}
};

// ------------------------------------------------------------ renderer

SceneRenderer::SceneRenderer() {
    // Needs a current GL context. If either program fails, ok_ is not set and RenderCameras
    // returns before drawing anything.
    GLuint lit = Link(kLitVs, kLitFs);
    GLuint sky = Link(kSkyVs, kSkyFs);
    if (!lit || !sky) return;
    lit_ = std::make_unique<LitProgram>(lit);
    sky_ = std::make_unique<SkyProgram>(sky);
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(kInstanceRing, instanceRing_);
    glGenBuffers(1, &trailVbo_);
    // The shader takes its model matrix and colour from instance attributes, but trail vertices
    // are already in world space. This buffer holds one identity matrix with white, so a trail can
    // go through DrawRange as a single instance that changes nothing.
    const Instance identity{Matrix4(1), Color(1)};
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    // One white texel is bound whenever a draw has no texture, so the sampler has a complete
    // texture behind it.
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A hexagon facing -z, turned to the camera per particle.
    auto disc = Mesh::Disc(0.5f, 6);
    particleMesh_ =
        Mesh::Combine({{disc.get(), math::TRS(math::Zero, math::Euler(-90, 0, 0), math::One)}}, false);
    trailMesh_ = std::make_shared<Mesh>();
    draws_.reserve(256);
    instances_.reserve(1024);
    ok_ = true;
}

// Handles are still 0 if the constructor gave up early, hence the tests. The two programs are
// freed by their own destructors.
SceneRenderer::~SceneRenderer() {
    if (!GlAlive()) return;
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (instanceRing_[0]) glDeleteBuffers(kInstanceRing, instanceRing_);
    if (trailVbo_) glDeleteBuffers(1, &trailVbo_);
    if (whiteTex_) glDeleteTextures(1, &whiteTex_);
}

// Brings the GPU copy up to date and does nothing when its version already matches the mesh. The
// buffers are created once and refilled later, so code that edits a mesh must change its version
// or the old shape stays on screen.
void SceneRenderer::UploadMesh(const Mesh& mesh) {
    Mesh::Gpu& g = mesh.gpu();
    if (g.version == mesh.version() && g.vao) return;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    size_t n = mesh.vertices.size();
    // Trails change every frame: the staging array keeps its capacity.
    vertexData_.resize(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* d = &vertexData_[i * 12];
        const Vector3& p = mesh.vertices[i];
        // Normals, texture coordinates and colours may be shorter than the vertex list. Missing
        // entries become an up normal, (0, 0) and white, so reads stay in range.
        Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : math::Up;
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color(1);
        // Twelve floats per vertex: position at 0, normal at 3, texture coordinates at 6, colour
        // at 8. The attribute pointers below repeat these offsets, so both must change together.
        d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
        d[6] = uv.x, d[7] = uv.y, d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
    }
    // The vertex array is bound before the index buffer because GL stores the index buffer binding
    // inside it. This bind bypasses BindVertexArray, so boundVao_ is updated by hand to keep the
    // cache true.
    glBindVertexArray(g.vao);
    boundVao_ = g.vao;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexData_.size() * sizeof(float)),
                 vertexData_.data(), GL_DYNAMIC_DRAW);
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
    // Locations 4 to 7 are the four columns of the model matrix and 8 is the instance colour. A
    // divisor of 1 advances them once per instance instead of per vertex; their pointers are set
    // in DrawRange, since they differ from draw to draw.
    for (GLuint loc = 4; loc <= 8; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    // Recorded once the uploads are done, so the next call can return early.
    g.version = mesh.version();
}

// Vertex array binds should go through here or update boundVao_ themselves; otherwise a later call
// may skip a bind that is needed.
void SceneRenderer::BindVertexArray(uint32_t vao) {
    if (vao == boundVao_) return;
    glBindVertexArray(vao);
    boundVao_ = vao;
}

// Draws `count` instances starting at index `first` of `buffer`. The lit program, its uniforms and
// the pass state must already be set. Empty meshes, submeshes and runs are skipped and not
// counted.
void SceneRenderer::DrawRange(const Mesh& mesh, int subMesh, uint32_t buffer, size_t first, size_t count) {
    if (count == 0 || mesh.indices.empty()) return;
    Mesh::SubMesh sm = mesh.GetSubMesh(subMesh);
    if (sm.indexCount == 0) return;
    // Must come before the instance buffer is bound, because an upload leaves the mesh's own
    // vertex buffer on GL_ARRAY_BUFFER and the pointers below would then read vertices as
    // instances.
    UploadMesh(mesh);
    BindVertexArray(mesh.gpu().vao);
    // GL 3.3 has no base instance: the instance attributes point at this draw's run.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A run that starts at instance 10 begins 10 * sizeof(Instance) bytes into the buffer, and
    // column 2 of its matrix lies another 2 * 16 = 32 bytes on. The colour follows the whole
    // matrix.
    const size_t base = first * sizeof(Instance);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + sizeof(Vector4) * static_cast<size_t>(i)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + sizeof(Matrix4)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(sm.firstIndex * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
    ++drawCalls_;
    // Counts what is submitted, before any clipping: 36 indices drawn for 5 instances add 12 * 5 =
    // 60 triangles.
    triangles_ += static_cast<long long>(sm.indexCount / 3) * static_cast<long long>(count);
}

// Sets what stays the same for all lit draws of one camera. It also makes the lit program current,
// which the later uniform setters rely on.
void SceneRenderer::SetFrameUniforms(const View& view) {
    LitProgram& p = *lit_;
    glUseProgram(p.id);
    SetMat4(p.viewProj, view.viewProj);
    Light* sun = Light::sun();
    // A scene without a sun is still lit, by a fixed slanting light in a slightly warm white.
    Vector3 dir = sun ? sun->direction() : math::Normalized(Vector3(-0.4f, -0.8f, 0.45f));
    Color lc = sun ? sun->color * sun->intensity : Color(1, 0.96f, 0.88f, 1);
    SetVec3(p.lightDir, math::Normalized(dir));
    SetVec3(p.lightColor, Vector3(lc));
    SetVec3(p.ambient, Vector3(RenderSettings::ambientLight));
    int mode = 0;
    // The shader keeps 0 for no fog, so the enum is shifted by one: Linear becomes 1, Exponential
    // 2, and ExponentialSquared 3, which the shader takes as its last branch. Reordering FogMode
    // would change the fog without an error.
    if (RenderSettings::fog) mode = 1 + static_cast<int>(RenderSettings::fogMode);
    glUniform1i(p.fogMode, mode);
    SetVec3(p.fogColor, Vector3(RenderSettings::fogColor));
    SetVec3(p.fogParams,
            {RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance});
    SetVec3(p.camPos, view.camPos);
    // The uniform and its cached value are set together. If only one were reset, SetOutline could
    // wrongly skip a change.
    glUniform1f(p.outline, 0);
    outline_ = 0;
    glUniform1i(p.tex, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Drops the cached state, since code outside the cached setters may have changed GL bindings in
// the meantime. The outline width is not reset here; SetFrameUniforms does that once the lit
// program is current.
void SceneRenderer::ForgetState() {
    passSet_ = false;
    materialBound_ = false;
    flatBound_ = false;
    boundTex_ = 0;
    boundVao_ = 0;
    glBindVertexArray(0);
}

void SceneRenderer::BindTexture(uint32_t tex) {
    if (tex == boundTex_) return;
    glBindTexture(GL_TEXTURE_2D, tex);
    boundTex_ = tex;
}

// glUniform acts on the program in use, so the lit one must be current when the width changes.
void SceneRenderer::SetOutline(float width) {
    if (width == outline_) return;
    glUniform1f(lit_->outline, width);
    outline_ = width;
}

// Skips the work when the same material is still bound. The comparison is by pointer, so a value
// changed during the replay would go unnoticed, while ForgetState makes the next camera read it
// afresh. Null is a valid choice here, which is why materialBound_ exists beside the pointer.
void SceneRenderer::BindMaterial(const Material* m) {
    if (materialBound_ && !flatBound_ && boundMaterial_ == m) return;
    const LitProgram& p = *lit_;
    materialBound_ = true;
    flatBound_ = false;
    boundMaterial_ = m;
    if (!m) {
        glUniform4f(p.color, 1, 0, 1, 1);  // magenta: a slot without material
        SetVec3(p.emission, Vector3(0));
        glUniform1i(p.lit, 1);
        glUniform1i(p.textured, 0);
        BindTexture(whiteTex_);
        return;
    }
    const Material::DrawValues& v = m->drawValues();
    glUniform4f(p.color, v.color.r, v.color.g, v.color.b, v.color.a);
    SetVec3(p.emission, v.emission);
    glUniform1i(p.lit, m->shader == ShaderKind::Lit ? 1 : 0);
    // The shader's textured switch and the bound texture are decided from the same handle: without
    // one the switch is 0 and the white texel is bound.
    uint32_t tex = TextureHandle(v.mainTexture, 0);
    glUniform1i(p.textured, tex ? 1 : 0);
    BindTexture(tex ? tex : whiteTex_);
}

// Outlines, particles and trails: a flat colour, no light, no texture.
void SceneRenderer::BindUnlit(const Color& c) {
    // Flat colours and materials write the same uniforms, so binding one kind marks the other as
    // no longer bound. Without that, a material used again after an outline would keep the
    // outline's colour.
    if (flatBound_ && flatColor_ == c) return;
    const LitProgram& p = *lit_;
    flatBound_ = true;
    materialBound_ = false;
    flatColor_ = c;
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    SetVec3(p.emission, Vector3(0));
    glUniform1i(p.lit, 0);
    glUniform1i(p.textured, 0);
    BindTexture(whiteTex_);
}

// ------------------------------------------------------------ cameras

void SceneRenderer::SortCameras() {
    cameras_.clear();
    for (auto* c : Registry<Camera>::Items())
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    // Stable insertion sort: a handful of cameras, and std::stable_sort would take a buffer.
    auto before = [](const Camera* a, const Camera* b) {
        // Cameras that draw into a texture go first, so a screen camera can show this frame's
        // picture; within each group lower depth goes first. Screen depth 1, texture depth 5 and
        // screen depth 0 end up as texture, screen 0, screen 1.
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < cameras_.size(); ++i) {
        Camera* c = cameras_[i];
        size_t j = i;
        for (; j > 0 && before(c, cameras_[j - 1]); --j) cameras_[j] = cameras_[j - 1];
        cameras_[j] = c;
    }
}

// Draws one frame for the enabled cameras. The counters are cleared before the ok_ test, so they
// read zero rather than old values when the renderer could not start.
void SceneRenderer::RenderCameras(int screenWidth, int screenHeight, uint32_t screenFramebuffer) {
    drawCalls_ = 0;
    batchRebuilds_ = 0;
    collectMs_ = 0;
    triangles_ = 0;
    if (!ok_) return;
    SortCameras();
    if (cameras_.empty() || cameras_.front()->targetTexture) {
        // Nothing looks at the screen: show the sky colour rather than garbage.
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        glViewport(0, 0, screenWidth, screenHeight);
        Color s = RenderSettings::skyColor;
        glClearColor(s.r, s.g, s.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (auto* c : cameras_) {
        if (c->targetTexture) {
            // A target that cannot be bound skips its camera; going on would draw into whichever
            // framebuffer was bound before.
            if (!c->targetTexture->BindTarget()) continue;
            RenderCamera(*c, c->targetTexture->width(), c->targetTexture->height());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
            RenderCamera(*c, screenWidth, screenHeight);
        }
    }
    // Leaves GL unbound for whoever draws next, with boundVao_ kept in step. batches_ is cleared
    // because it points at the last camera's cache entry and is only meant for use during a
    // camera's turn.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    boundVao_ = 0;
    glUseProgram(0);
    batches_ = nullptr;
}

// Collects everything first, then issues the draws. Recorded draws hold pointers to meshes and
// materials and indices into instances_, so neither may be changed or freed between collecting and
// RunDraws.
void SceneRenderer::RenderCamera(Camera& cam, int width, int height) {
    BeginCamera(cam, width, height);
    const View view(cam);
    const auto collectStart = std::chrono::steady_clock::now();
    draws_.clear();
    instances_.clear();
    CollectRenderers(view);
    DrawOpaque();
    // The sky fills only what the opaque pass left at the far plane.
    if (cam.clearFlags == CameraClearFlags::Skybox) DrawSky(view);
    DrawOutlines(view);
    // Blended things: transparent renderers back to front, then particles and trails.
    DrawTransparent();
    DrawParticles(view);
    // Adds up over all cameras and covers only the gathering on the CPU, not the upload or the GL
    // calls below.
    collectMs_ +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - collectStart).count();

    UploadInstances();
    ForgetState();
    SetFrameUniforms(view);
    RunDraws(view);
    EnterPass(Pass::Particles);  // trails blend like particles, after everything else
    DrawTrails(view);
    // Trails leave blending on, depth writes off and culling off; this puts the usual state back
    // for the code that follows.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::BeginCamera(const Camera& cam, int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    // The sky is drawn at depth 1.0, equal to the cleared depth. A strict less-than test would
    // reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask and the scissor test, so both are reset before the clear below;
    // otherwise old depth or parts of the old picture could survive.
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
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps colour and depth, so this camera's objects are still hidden by nearer things
        // already in the target.
        case CameraClearFlags::Nothing:
            break;
    }
}

// ------------------------------------------------------------ recording and running

SceneRenderer::Draw& SceneRenderer::Record(Pass pass, const Mesh& mesh, int subMesh, const Instance* inst,
                                           size_t count) {
    // The returned reference is only good until the next draw is added, since draws_ may then
    // move. `inst` must not point into instances_, which grows here.
    Draw& d = draws_.emplace_back();
    d.pass = pass;
    d.mesh = &mesh;
    d.subMesh = subMesh;
    // Taken before the insert, so it is the index of this draw's first instance. A count of 0 is
    // allowed: DrawParticles appends its instances afterwards and fills in the count.
    d.first = static_cast<uint32_t>(instances_.size());
    d.count = static_cast<uint32_t>(count);
    instances_.insert(instances_.end(), inst, inst + count);
    return d;
}

// One upload per camera into a buffer of the ring: the frames before may still be
// reading the others, and writing one in use would make the driver wait.
void SceneRenderer::UploadInstances() {
    ringAt_ = (ringAt_ + 1) % kInstanceRing;
    const uint32_t buffer = instanceRing_[ringAt_];
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t bytes = instances_.size() * sizeof(Instance);
    size_t& capacity = ringCapacity_[ringAt_];
    if (bytes > capacity) {
        // Grows to at least double, and never below 64 instances, so slow growth does not
        // reallocate each frame: from room for 64, a need of 70 gives 128 and a need of 200 gives
        // 200. Each ring buffer has its own capacity.
        capacity = std::max({bytes, capacity * 2, size_t{64} * sizeof(Instance)});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

// Sets blending, depth writes and culling when the pass changes, and returns at once when it does
// not.
void SceneRenderer::EnterPass(Pass pass) {
    if (passSet_ && pass == pass_) return;
    const bool wasSky = passSet_ && pass_ == Pass::Sky;
    pass_ = pass;
    passSet_ = true;
    if (pass == Pass::Sky) return;  // the sky sets its own state
    // The sky ran its own program. The lit one has to be back before SetOutline or a material
    // setter writes a uniform; its earlier uniform values are still there, as GL keeps them per
    // program.
    if (wasSky) glUseProgram(lit_->id);
    const bool blended = pass == Pass::Transparent || pass == Pass::Particles;
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Blended surfaces test depth but do not write it, so a see-through surface cannot hide
    // another blended one drawn after it.
    glDepthMask(blended ? GL_FALSE : GL_TRUE);
    // Flat discs and ribbons may be seen from either side, so nothing is culled for them.
    if (pass == Pass::Particles) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Dropping the front faces of the grown hull leaves only its far side, which shows as a
        // rim around the object instead of covering it.
        glCullFace(pass == Pass::Outline ? GL_FRONT : GL_BACK);
    }
    // Resets the push-out so that a width left by an outline cannot inflate the next ordinary
    // mesh.
    if (pass != Pass::Outline) SetOutline(0);
}

void SceneRenderer::RunDraws(const View& view) {
    const uint32_t buffer = instanceRing_[ringAt_];
    // Runs in recorded order without sorting; the order of the collecting calls in RenderCamera is
    // therefore the order on screen.
    for (const Draw& d : draws_) {
        EnterPass(d.pass);
        if (d.pass == Pass::Sky) {
            glUseProgram(sky_->id);
            SetMat4(sky_->invViewProj, glm::inverse(view.viewProj));
            SetVec3(sky_->camPos, view.camPos);
            SetVec3(sky_->sky, Vector3(RenderSettings::skyColor));
            SetVec3(sky_->horizon, Vector3(RenderSettings::skyHorizonColor));
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            // The core profile needs a vertex array bound for a draw even though the sky shader
            // reads no attributes, so this one stays empty.
            BindVertexArray(skyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDepthMask(GL_TRUE);
            ++drawCalls_;
            continue;
        }
        if (d.flat)
            BindUnlit(d.color);
        else
            BindMaterial(d.material);
        SetOutline(d.outline);
        DrawRange(*d.mesh, d.subMesh, buffer, d.first, d.count);
    }
}

// ------------------------------------------------------------ collect and cull

// A camera's kept batches; a destroyed camera's entry goes to the next new camera.
CameraBatches& SceneRenderer::BatchesFor(Camera& cam) {
    // Looks for this camera first and remembers the first entry whose camera is gone. Only when
    // neither exists does the list grow, so it stays near the largest number of cameras alive at
    // once.
    CameraCache* free = nullptr;
    for (CameraCache& c : caches_) {
        Camera* seen = c.camera.get();
        if (seen == &cam) return c.batches;
        if (!seen && !free) free = &c;
    }
    if (!free) free = &caches_.emplace_back();
    free->camera = &cam;
    free->batches = CameraBatches{};  // a new camera: nothing of the old one's build holds
    return free->batches;
}

// Opaque slots in batches of one mesh, material and slot; blended ones back to front.
void SceneRenderer::CollectRenderers(const View& view) {
    batches_ = &BatchesFor(view.cam);
    const uint64_t rebuildsBefore = batches_->rebuilds();
    batches_->Gather(view.cam, view.viewProj, view.camPos, instances_);
    // rebuilds() is a running count kept per camera, so the difference around Gather is what this
    // frame added.
    batchRebuilds_ += static_cast<int>(batches_->rebuilds() - rebuildsBefore);
}

// ------------------------------------------------------------ passes

// Nearest batch first (the batches come sorted), so the depth test spares the shading
// of hidden pixels.
void SceneRenderer::DrawOpaque() {
    QueueRuns(batches_->opaque(), Pass::Opaque);
}

// Turns runs into draws without copying instances: Gather has already put them into instances_,
// and run.first indexes that list. Outlines recorded in between only append, so the indices of the
// blended runs stay right.
void SceneRenderer::QueueRuns(const std::vector<CameraBatches::Run>& runs, Pass pass) {
    for (const CameraBatches::Run& run : runs) {
        Draw& d = draws_.emplace_back();
        d.pass = pass;
        d.mesh = run.mesh;
        d.material = run.material;
        d.subMesh = run.slot;
        d.first = run.first;
        d.count = run.count;
    }
}

// Only marks the place of the sky among the draws; RunDraws reads the matrices and colours when it
// gets there.
void SceneRenderer::DrawSky(const View&) {
    Draw& d = draws_.emplace_back();
    d.pass = Pass::Sky;
}

// Depth first, as GetComponentsInChildren orders them, without its list.
void SceneRenderer::CollectRenderersUnder(const Transform& t) {
    const GameObject& g = t.gameObject();
    // An inactive object ends the walk for its whole subtree. Results are appended to outlined_,
    // so the caller clears it first.
    if (!g.activeInHierarchy()) return;
    for (auto& c : g.components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) outlined_.push_back(r);
    for (const Transform* child : t.children()) CollectRenderersUnder(*child);
}

// The back faces of a slightly grown hull, in the outline colour.
void SceneRenderer::DrawOutlines(const View& view) {
    for (auto* o : Registry<Outline>::Items()) {
        if (!o->isActiveAndEnabled()) continue;
        outlined_.clear();
        if (o->includeChildren) {
            CollectRenderersUnder(o->transform());
        } else {
            for (auto& c : o->gameObject().components())
                if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) outlined_.push_back(r);
        }
        for (auto* r : outlined_) {
            if (!r->isActiveAndEnabled() || !r->mesh() || !LayerVisible(view.cam, r->gameObject())) continue;
            const Mesh& mesh = *r->mesh();
            const Matrix4& model = r->gameObject().transform().localToWorldMatrix();
            // The hull is pushed out by the width at most: off screen, it draws nothing.
            const Vector3 centre = math::MultiplyPoint(model, mesh.boundsCenter());
            // The bounding sphere is scaled and then widened by the rim: radius 1 at scale 2 with
            // width 0.05 is tested as 2.05. A negative width counts as 0, so it cannot shrink the
            // test.
            if (!view.frustum.Sees(centre, mesh.boundsRadius() * MaxScale(model) + std::max(0.0f, o->width)))
                continue;
            const Instance inst{model, Color(1)};
            for (int s = 0; s < mesh.subMeshCount(); ++s) {
                // A carried stack is many bricks of one mesh in a row: one instanced draw,
                // whose instances are drawn in order just as the separate draws were.
                if (!draws_.empty()) {
                    Draw& last = draws_.back();
                    // Joining needs the same mesh, submesh, colour and width, and instances that
                    // end exactly where the list ends, as a draw reads one unbroken run. Meshes
                    // with two submeshes never join: the last draw is submesh 1 when the next
                    // object starts with 0.
                    if (last.pass == Pass::Outline && last.mesh == &mesh && last.subMesh == s &&
                        last.color == o->color && last.outline == o->width &&
                        last.first + last.count == instances_.size()) {
                        instances_.push_back(inst);
                        ++last.count;
                        continue;
                    }
                }
                Draw& d = Record(Pass::Outline, mesh, s, &inst, 1);
                d.flat = true;
                d.color = o->color;
                d.outline = o->width;
            }
        }
    }
}

// Back to front. Neighbours in that order sharing mesh, material and slot come as
// one run: instances are drawn in order, so the blend comes out the same.
void SceneRenderer::DrawTransparent() {
    QueueRuns(batches_->blended(), Pass::Transparent);
}

// Camera-facing discs, one instanced draw per system.
void SceneRenderer::DrawParticles(const View& view) {
    // The camera's own rotation, shared by all particles, turns the disc's -z side towards the
    // viewer.
    const Matrix4 face = glm::mat4_cast(view.cam.transform().rotation());
    for (auto* ps : Registry<ParticleSystem>::Items()) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty() || !LayerVisible(view.cam, ps->gameObject()))
            continue;
        const Mesh& mesh = ps->mesh ? *ps->mesh : *particleMesh_;
        // Recorded empty because the instances are built in place below. `d` stays valid through
        // the loop, as only instances_ grows there and not draws_.
        Draw& d = Record(Pass::Particles, mesh, 0, nullptr, 0);
        d.flat = true;
        for (auto& pt : ps->particles()) {
            Vector3 pos = ps->ParticleWorldPosition(pt);
            float t = math::Clamp01(pt.age / pt.lifetime);
            // Size runs from the particle's own size to its share at the end: 0.3 with a factor of
            // 0.3 is 0.3 * 0.65 = 0.195 at half its life.
            float size = pt.size * math::Lerp(1.0f, ps->endSizeFactor, t);
            // Read from right to left: scale the disc, turn it to the camera, then move it into
            // place. Another order would scale or rotate the position too.
            Matrix4 m = glm::translate(Matrix4(1), pos) * face * glm::scale(Matrix4(1), Vector3(size));
            instances_.push_back({m, pt.color});
        }
        d.count = static_cast<uint32_t>(instances_.size() - d.first);
    }
}

// A ribbon per trail, rebuilt each frame in one shared mesh that keeps its capacity;
// drawn at once (the next trail rewrites the mesh), after the recorded draws.
void SceneRenderer::DrawTrails(const View& view) {
    for (auto* tr : Registry<TrailRenderer>::Items()) {
        const auto& pts = tr->points();
        if (!tr->isActiveAndEnabled() || pts.size() < 2 || !LayerVisible(view.cam, tr->gameObject()))
            continue;
        Mesh& m = *trailMesh_;
        m.vertices.clear();
        m.normals.clear();
        m.uv.clear();
        m.colors.clear();
        m.indices.clear();
        // Age is measured from the newest point rather than from the clock, so the head of the
        // ribbon has the start width and colour.
        double newest = pts.back().time;
        for (size_t i = 0; i < pts.size(); ++i) {
            Vector3 a = pts[i].position;
            // Each point looks ahead to the next one; the last has none and looks back. The test
            // for at least two points above makes both reads valid.
            Vector3 tangent = i + 1 < pts.size() ? pts[i + 1].position - a : a - pts[i - 1].position;
            // At right angles to both the path and the line of sight, so the ribbon shows its flat
            // side to this camera. That is why the mesh is rebuilt for each camera.
            Vector3 side = math::Normalized(glm::cross(tangent, view.camPos - a));
            // With a trail time of 2, a point 0.5 s older than the newest gets 0.25. A time of 0
            // or less gives the whole ribbon its start look and avoids the division.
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
                // Every point adds two vertices, so point i starts at 2i and joins the pair before
                // it. For i = 1 the triangles are 0, 1, 2 and 1, 3, 2.
                auto b = static_cast<uint32_t>(i * 2);
                m.indices.insert(m.indices.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
            }
        }
        // Without this the version would still match and UploadMesh would keep the previous ribbon
        // on the GPU.
        m.MarkChanged();
        BindUnlit(Color(1));
        DrawRange(m, 0, trailVbo_, 0, 1);
    }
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
    for (ImFont* f : atlas->Fonts) {
        std::string_view n = f->GetDebugName();
        // The bold name also starts with the plain one, so it is tested first. On equal rank the
        // earlier font in the atlas stays.
        int rank = n.starts_with("DejaVuSans-Bold") ? 2 : n.starts_with("DejaVuSans") ? 1 : 0;
        if (rank > bestRank) best = f, bestRank = rank;
    }
    return best ? best : ImGui::GetFont();
}
}  // namespace

// The main camera's screen, in ImGui's coordinates.
struct SceneRenderer::Overlay {
    Camera& cam;
    ImDrawList* list;
    float toImX, toImY;
    float width, height;  // screen pixels
    float scale;          // of the 1280-pixel-high reference
    // Screen y runs up and ImGui's runs down, so y is flipped before scaling: at height 720 and a
    // factor of 1, y = 100 becomes 620.
    ImVec2 ToIm(const Vector3& s) const { return ImVec2(s.x * toImX, (height - s.y) * toImY); }
};

// Draws nothing when there is no main camera or when it renders into a texture. All three kinds
// share one ImGui list, so texts cover bars and markers cover both.
void SceneRenderer::DrawOverlays(float toImX, float toImY) {
    Camera* cam = Camera::main();
    if (!cam || cam->targetTexture) return;
    const float h = static_cast<float>(Screen::height());
    const Overlay o{*cam,       ImGui::GetBackgroundDrawList(),      toImX,
                    toImY,      static_cast<float>(Screen::width()), h,
                    h / 1280.0f};
    DrawWorldBars(o);
    DrawWorldTexts(o);
    DrawMarkers(o);
}

void SceneRenderer::DrawWorldBars(const Overlay& o) {
    for (auto* b : Registry<WorldBar>::Items()) {
        if (!b->isActiveAndEnabled() || !b->visible() || !LayerVisible(o.cam, b->gameObject())) continue;
        Vector3 s = o.cam.WorldToScreenPoint(b->worldPosition());
        // A point behind the camera still projects to a screen position, so without this test its
        // bar would appear in the wrong place.
        if (s.z <= 0) continue;
        ImVec2 c = o.ToIm(s);
        float w = b->sizePixels.x * o.scale * o.toImX, hh = b->sizePixels.y * o.scale * o.toImY;
        ImVec2 lo(c.x - w / 2, c.y - hh / 2), hi(c.x + w / 2, c.y + hh / 2);
        // The border scales with the screen but stays at least one unit wide, so it does not
        // vanish on small windows.
        float pad = std::max(1.0f, 2.0f * o.scale * o.toImX);
        float r = hh * 0.5f;
        o.list->AddRectFilled(ImVec2(lo.x - pad, lo.y - pad), ImVec2(hi.x + pad, hi.y + pad),
                              ToImU32(b->backColor), r + pad);
        // Fill is a share from 0 to 1 that grows from the left: 0.25 of a 100-wide bar covers 25.
        // An empty bar skips the call and shows only its back.
        float f = math::Clamp01(b->fill);
        if (f > 0) o.list->AddRectFilled(lo, ImVec2(lo.x + w * f, hi.y), ToImU32(b->fillColor), r);
    }
}

void SceneRenderer::DrawWorldTexts(const Overlay& o) {
    ImFont* font = WorldFont();
    for (auto* t : Registry<WorldText>::Items()) {
        if (!t->isActiveAndEnabled() || t->text.empty() || !LayerVisible(o.cam, t->gameObject())) continue;
        Vector3 s = o.cam.WorldToScreenPoint(t->worldPosition());
        if (s.z <= 0) continue;
        float size = t->size * o.scale * o.toImY;
        // Texts shrink with depth within limits: with a reference of 10, depth 20 halves the size,
        // depth 40 would give 0.25 but stops at 0.3, and depth 2 stops at 2. A reference of 0 or
        // less keeps the size constant.
        if (t->referenceDistance > 0) size *= math::Clamp(t->referenceDistance / s.z, 0.3f, 2.0f);
        ImVec2 ext = font->CalcTextSizeA(size, 1e6f, 0, t->text.c_str());
        ImVec2 c = o.ToIm(s);
        ImVec2 at(c.x - ext.x / 2, c.y - ext.y / 2);
        if (t->outlineColor.a > 0) {
            // The outline is four copies of the text shifted left, right, up and down, drawn
            // before the text so that it ends up on top. At size 24 the shift is 1.5; up to size
            // 16 it is 1.
            float d = std::max(1.0f, size / 16);
            ImU32 oc = ToImU32(t->outlineColor);
            for (auto [dx, dy] : {std::pair{-d, 0.0f}, {d, 0.0f}, {0.0f, -d}, {0.0f, d}})
                o.list->AddText(font, size, ImVec2(at.x + dx, at.y + dy), oc, t->text.c_str());
        }
        o.list->AddText(font, size, at, ToImU32(t->color), t->text.c_str());
    }
}

void SceneRenderer::DrawMarkers(const Overlay& o) {
    for (auto* m : Registry<OffscreenMarker>::Items()) {
        if (!m->isActiveAndEnabled() || !m->showing()) continue;
        Vector2 vp = m->viewportPosition();
        ImVec2 c = o.ToIm(Vector3(vp.x * o.width, vp.y * o.height, 1));
        // At 90 degrees `a` is -90, so the tip at (0.6 * sz, 0) lands 0.6 * sz above the centre,
        // where smaller y is up.
        float a = -m->angleDegrees() * math::Deg2Rad;  // ImGui's y runs down
        float sz = m->sizePixels * o.scale * o.toImX;
        auto rot = [&](float x, float y) {
            return ImVec2(c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a));
        };
        o.list->AddTriangleFilled(rot(sz * 0.6f, 0), rot(-sz * 0.4f, -sz * 0.45f),
                                  rot(-sz * 0.4f, sz * 0.45f), ToImU32(m->color));
        o.list->AddTriangle(rot(sz * 0.6f, 0), rot(-sz * 0.4f, -sz * 0.45f), rot(-sz * 0.4f, sz * 0.45f),
                            IM_COL32(0, 0, 0, 140), std::max(1.0f, 2 * o.scale));
    }
}

}  // namespace platform::render
