#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class FilterMode { Point, Bilinear };

// An RGBA8 image kept in memory and copied to the GPU when first drawn.
class Texture {
public:
    Texture(int width, int height);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    bool repeat = true;

    // Pixels row by row from the bottom row up, 4 bytes each.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    // Call after SetPixel/Fill so the GPU copy follows.
    void Apply() { ++version_; }

    static std::shared_ptr<Texture> Solid(const Color& c);
    static std::shared_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b);

    // Internal to the renderer.
    virtual uint32_t GpuHandle() const;

protected:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
    mutable uint32_t gpuVersion_ = 0;
    mutable uint32_t id_ = 0;
};

// A texture a camera draws into. In a headless run it stays empty.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;
    // Reads the GPU image back into pixels(); false without a GL context.
    bool ReadBack();

    // Internal to the renderer: binds (creating on first use) the framebuffer.
    bool BindTarget();
    uint32_t GpuHandle() const override;

private:
    uint32_t fbo_ = 0, depth_ = 0;
};

}  // namespace platform
