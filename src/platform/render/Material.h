#pragma once
#include <map>
#include <memory>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Texture;

// How a material is lit: Lit takes the sun, ambient and fog; Unlit shows its colour as is.
enum class ShaderKind { Lit, Unlit };

// Named colours, floats and textures plus keywords, read by the renderer:
// "_Color" (base colour, alpha included), "_EmissionColor" (added when the
// "_EMISSION" keyword is on), "_MainTex". Alpha below 1 draws it blended.
class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);
    // A copy with the same properties (what a renderer's own material starts as).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    ShaderKind shader;
    // Drawn later when higher; transparent materials sort back to front after opaque ones.
    int renderQueue = 2000;

    Color color() const { return drawValues().color; }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    Color emissionColor() const { return GetColor("_EmissionColor"); }
    // Sets "_EmissionColor" and switches the "_EMISSION" keyword on (off for black).
    void SetEmission(const Color& c);
    const std::shared_ptr<Texture>& mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    float alpha() const { return color().a; }
    void SetAlpha(float a);
    bool isTransparent() const { return color().a < 0.999f || renderQueue >= 3000; }

    // What a draw reads, resolved from the named properties once per change rather
    // than looked up by name on every draw.
    struct DrawValues {
        Color color{1, 1, 1, 1};
        Vector3 emission{0, 0, 0};  // zero unless "_EMISSION" is on
        const Texture* mainTexture = nullptr;
    };
    const DrawValues& drawValues() const;

    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;  // black when unset, white for "_Color"
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;  // 0 when unset
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
    const std::shared_ptr<Texture>& GetTexture(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // Takes every property, keyword and the shader of `other`; the name stays.
    void CopyPropertiesFromMaterial(const Material& other);

    // Bumped on every change (the renderer keys batches on identity, not on this).
    uint32_t version() const { return version_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    // A material has one or two keywords: kept inline (short names fit in the strings
    // themselves), so switching one on in play takes no block; more spill into a list.
    struct Keywords {
        std::array<std::string, 4> inlined;
        size_t count = 0;
        std::vector<std::string> more;
        bool Has(std::string_view k) const;
        void Add(std::string_view k);
        void Remove(std::string_view k);
    };
    Keywords keywords_;
    uint32_t version_ = 0;
    mutable DrawValues drawValues_;
    mutable uint32_t drawValuesVersion_ = ~0u;
};

}  // namespace platform
