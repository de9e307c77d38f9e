#include "platform/render/OffscreenMarker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Registry.h"

namespace platform {

namespace {

// The inner edge rectangle of a marker in pixels, walked as one loop: along the bottom
// to the right, up the right side, along the top to the left, down the left side.
struct EdgeLoop {
    float x0, y0, w, h;
    EdgeLoop(float margin, float width, float height)
        : x0(margin * width),
          y0(margin * height),
          w((1 - 2 * margin) * width),
          h((1 - 2 * margin) * height) {}
    float length() const { return 2 * (w + h); }

    float Along(Vector2 px) const {
        const float dBottom = std::abs(px.y - y0), dRight = std::abs(px.x - (x0 + w)),
                    dTop = std::abs(px.y - (y0 + h)), dLeft = std::abs(px.x - x0);
        const float nearest = std::min({dBottom, dRight, dTop, dLeft});
        if (nearest == dBottom) return std::clamp(px.x - x0, 0.0f, w);
        if (nearest == dRight) return w + std::clamp(px.y - y0, 0.0f, h);
        if (nearest == dTop) return w + h + std::clamp(x0 + w - px.x, 0.0f, w);
        return 2 * w + h + std::clamp(y0 + h - px.y, 0.0f, h);
    }

    Vector2 At(float t) const {
        const float p = length();
        t = std::fmod(t, p);
        if (t < 0) t += p;
        if (t <= w) return {x0 + t, y0};
        t -= w;
        if (t <= h) return {x0 + w, y0 + t};
        t -= h;
        if (t <= w) return {x0 + w - t, y0 + h};
        t -= w;
        return {x0, y0 + h - std::min(t, h)};
    }
};

struct KeepOut {
    std::array<OffscreenMarker::Area, OffscreenMarker::MaxKeepOut> areas{};
    int count = 0;
};
KeepOut keepOut;

}  // namespace

void OffscreenMarker::KeepOutOf(std::span<const Area> areas) {
    keepOut.count = 0;
    for (const Area& a : areas) {
        if (keepOut.count == MaxKeepOut) break;
        keepOut.areas[static_cast<size_t>(keepOut.count++)] = a;
    }
}

void OffscreenMarker::OnEnable() {
    render::Registry<OffscreenMarker>::Add(this);
}
void OffscreenMarker::OnDisable() {
    render::Registry<OffscreenMarker>::Remove(this);
    showing_ = false;
}

void OffscreenMarker::Place(const Vector3& vp, float width, float height) {
    bool inside = vp.z > 0 && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1;
    if (inside) {
        showing_ = false;
        return;
    }
    Vector2 d(vp.x - 0.5f, vp.y - 0.5f);
    if (vp.z <= 0) d = -d;                    // the projection mirrors points behind the camera
    if (glm::length(d) < 1e-5f) d = {0, -1};  // straight behind: point down
    float half = 0.5f - margin;
    // Scale the direction until it meets the inner edge rectangle.
    float s = half / std::max(std::abs(d.x), std::abs(d.y));
    edge_ = Vector2(0.5f) + d * s;
    if (keepOut.count > 0 && width > 0 && height > 0) {
        // Walk the edge both ways from the arrow's spot to the nearest place that is clear
        // of every area by half an arrow; the nearer way wins.
        const EdgeLoop loop(margin, width, height);
        const float pad = 0.5f * sizePixels * height / 1280.0f;
        auto blocked = [&](Vector2 px) {
            for (int i = 0; i < keepOut.count; ++i) {
                const Area& a = keepOut.areas[static_cast<size_t>(i)];
                if (px.x >= a.min.x * width - pad && px.x <= a.max.x * width + pad && px.y >= a.min.y * height - pad &&
                    px.y <= a.max.y * height + pad)
                    return true;
            }
            return false;
        };
        const float from = loop.Along({edge_.x * width, edge_.y * height});
        if (blocked(loop.At(from))) {
            const float step = std::max(1.0f, pad * 0.25f);
            for (float walked = step; walked < loop.length() * 0.5f; walked += step) {
                const Vector2 forward = loop.At(from + walked), back = loop.At(from - walked);
                const bool forwardClear = !blocked(forward), backClear = !blocked(back);
                if (forwardClear || backClear) {
                    const Vector2 px = forwardClear ? forward : back;
                    edge_ = {px.x / width, px.y / height};
                    break;
                }
            }
        }
    }
    position_ = edge_;
    angle_ = std::atan2(d.y, d.x) * math::Rad2Deg;
    showing_ = true;
}

void OffscreenMarker::Spread(std::span<OffscreenMarker* const> markers, float width, float height) {
    if (width <= 0 || height <= 0) return;
    std::array<OffscreenMarker*, MaxSpread> m{};
    std::array<float, MaxSpread> t{};
    int n = 0;
    float size = 0;
    for (OffscreenMarker* marker : markers) {
        if (!marker || !marker->showing_) continue;
        marker->position_ = marker->edge_;
        if (n == MaxSpread) continue;
        const EdgeLoop loop(marker->margin, width, height);
        const float along = loop.Along({marker->edge_.x * width, marker->edge_.y * height});
        // Kept in order along the loop as they come.
        int i = n++;
        for (; i > 0 && t[i - 1] > along; --i) {
            t[i] = t[i - 1];
            m[i] = m[i - 1];
        }
        t[i] = along;
        m[i] = marker;
        size = std::max(size, marker->sizePixels);
    }
    if (n < 2) return;

    // Arrows are drawn at their size on a 1280-pixel-high screen, scaled with the height.
    const EdgeLoop loop(m[0]->margin, width, height);
    const float perimeter = loop.length();
    const float gap = std::min(Spacing * size * height / 1280.0f, perimeter / static_cast<float>(n));

    // The loop is cut at the widest empty stretch, so neighbours across the cut are far apart.
    int start = 0;
    float widest = t[0] + perimeter - t[n - 1];
    for (int i = 0; i + 1 < n; ++i)
        if (t[i + 1] - t[i] > widest) {
            widest = t[i + 1] - t[i];
            start = i + 1;
        }
    std::array<float, MaxSpread> u{};  // positions along the cut-open loop, ascending
    std::array<OffscreenMarker*, MaxSpread> order{};
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        u[k] = t[i] + (i < start ? perimeter : 0);
        order[k] = m[i];
    }

    // Runs of arrows closer than the gap become evenly spaced groups centred where their
    // arrows were; a group that then reaches the one before joins it.
    std::array<int, MaxSpread> first{}, count{};
    std::array<float, MaxSpread> offsetSum{};  // sum of (position - index in the group * gap)
    int groups = 0;
    for (int k = 0; k < n; ++k) {
        first[groups] = k;
        count[groups] = 1;
        offsetSum[groups] = u[k];
        ++groups;
        while (groups > 1) {
            const int a = groups - 2, b = groups - 1;
            const float aLow = offsetSum[a] / static_cast<float>(count[a]);
            const float bLow = offsetSum[b] / static_cast<float>(count[b]);
            if (bLow >= aLow + static_cast<float>(count[a]) * gap) break;
            offsetSum[a] += offsetSum[b] - static_cast<float>(count[a] * count[b]) * gap;
            count[a] += count[b];
            --groups;
        }
    }
    for (int g = 0; g < groups; ++g) {
        const float low = offsetSum[g] / static_cast<float>(count[g]);
        for (int j = 0; j < count[g]; ++j) {
            OffscreenMarker* marker = order[first[g] + j];
            const Vector2 px = EdgeLoop(marker->margin, width, height).At(low + static_cast<float>(j) * gap);
            marker->position_ = {px.x / width, px.y / height};
        }
    }
}

void OffscreenMarker::LateUpdate() {
    GameObject* t = target.get();
    Camera* cam = camera ? camera.get() : Camera::main();
    if (!t || !t->activeInHierarchy() || !cam) {
        showing_ = false;
    } else {
        Place(cam->WorldToViewportPoint(t->transform().position() + targetOffset), static_cast<float>(Screen::width()),
              static_cast<float>(Screen::height()));
    }
    // Every marker's turn spreads them all again from their edge spots, so after the
    // frame's last one they are spread from this frame's places.
    Spread(render::Registry<OffscreenMarker>::Items(), static_cast<float>(Screen::width()),
           static_cast<float>(Screen::height()));
}

}  // namespace platform
