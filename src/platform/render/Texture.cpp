#include "platform/render/Texture.h"

#include <algorithm>

#include "platform/render/GpuResources.h"

namespace platform {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int w, int h)
    : width_(std::max(1, w)), height_(std::max(1, h)), pixels_(static_cast<size_t>(width_) * height_ * 4, 255) {}

Texture::~Texture() { render::ReleaseTexture(id_); }

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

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
    int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    t->filterMode = FilterMode::Point;
    return t;
}

RenderTexture::RenderTexture(int w, int h) : Texture(w, h) {}

RenderTexture::~RenderTexture() { render::ReleaseFramebuffer(fbo_, depth_); }

}  // namespace platform
