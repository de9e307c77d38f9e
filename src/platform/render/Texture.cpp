/*
 * Keeps RGBA8 images in memory and gives the renderer GL handles for them. Drawing code edits the
 * byte array, Apply raises a version number, and GpuHandle uploads when that number differs from
 * the one last sent. A render texture takes the other direction: BindTarget makes its GPU image
 * for a camera to draw into, and ReadBack copies the result into the same byte array. With no live
 * GL context the handles are 0, while pixel access still works.
 */
#include "platform/render/Texture.h"

#include <GL/glew.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/GpuResources.h"

namespace platform {

namespace {
// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
// cut to 255.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

// Sizes below 1 become 1, so the pixel array is never empty. It is sized from the clamped members,
// which works because they are declared before it. Every byte starts at 255, opaque white.
Texture::Texture(int w, int h)
    : width_(std::max(1, w)),
      height_(std::max(1, h)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 255) {}

Texture::~Texture() {
    render::ReleaseTexture(id_);
}

// Writes outside the image are dropped. In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 +
// 1) * 4 = 36. The GPU copy stays as it was until Apply.
void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

// Unlike SetPixel, coordinates outside the image read the nearest edge pixel.
Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return Color(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

void Texture::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

std::shared_ptr<Texture> Texture::Solid(const Color& c) {
    auto t = std::make_shared<Texture>(1, 1);
    t->Fill(c);
    return t;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const Color& a, const Color& b) {
    auto t = std::make_shared<Texture>(size, size);
    // Both max calls keep the divisors at 1 or more. Whole division can give more cells than
    // asked: size 10 with 4 cells gives cells of 2 pixels, so 5 a side.
    int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    t->filterMode = FilterMode::Point;
    return t;
}

RenderTexture::RenderTexture(int w, int h) : Texture(w, h) {}

uint32_t Texture::GpuHandle() const {
    if (!render::GlAlive()) return 0;
    // A new texture has version 1 against 0 here, so the first call uploads without Apply.
    if (id_ && gpuVersion_ == version_) return id_;
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // Filter and wrap are read only during an upload, so changing them later needs Apply too. No
    // mipmaps are made, so the minifying filter must be one that doesn't use them.
    GLint filter = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gpuVersion_ = version_;
    return id_;
}

// Stays 0 until BindTarget has made the image; pixels set from the CPU are not uploaded here.
uint32_t RenderTexture::GpuHandle() const {
    return render::GlAlive() ? id_ : 0;
}

// Leaves the framebuffer bound on success; the caller sets the viewport and binds the next target.
bool RenderTexture::BindTarget() {
    if (!render::GlAlive()) return false;
    if (!fbo_) {
        glGenTextures(1, &id_);
        glBindTexture(GL_TEXTURE_2D, id_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::Write(LogLevel::Error, "render",
                       Str("Render texture ", width_, "x", height_, " is incomplete"));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            render::ReleaseFramebuffer(fbo_, depth_);
            render::ReleaseTexture(id_);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

bool RenderTexture::ReadBack() {
    if (!render::GlAlive() || !fbo_) return false;
    // The caller's framebuffer is put back afterwards, so a read in the middle of a frame does not
    // redirect later drawing.
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
    return true;
}

// Only the framebuffer and depth buffer go here; the colour texture follows in the base
// destructor.
RenderTexture::~RenderTexture() {
    render::ReleaseFramebuffer(fbo_, depth_);
}

}  // namespace platform
