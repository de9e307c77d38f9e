/*
 * Stores a material's properties in maps keyed by name and resolves the few that a draw reads into
 * a cached struct. Each setter raises version_, and drawValues() looks the names up again only
 * when that number differs from the one it last resolved. color(), alpha() and isTransparent()
 * read through the same cache, so a property changed without raising version_ would leave them
 * stale.
 */
#include "platform/render/Material.h"

#include "platform/render/Texture.h"

namespace platform {

Material::Material(std::string n, ShaderKind s) : name(std::move(n)), shader(s) {
    colors_["_Color"] = Color(1);
}

// Textures are shared with the source, not duplicated. The version and cached draw values are left
// at their defaults, so the copy resolves its own on first use.
Material::Material(const Material& o)
    : name(o.name + " (Instance)"),
      shader(o.shader),
      renderQueue(o.renderQueue),
      colors_(o.colors_),
      floats_(o.floats_),
      textures_(o.textures_),
      keywords_(o.keywords_) {}

void Material::SetEmission(const Color& c) {
    SetColor("_EmissionColor", c);
    if (c.r > 0 || c.g > 0 || c.b > 0)
        EnableKeyword("_EMISSION");
    else
        DisableKeyword("_EMISSION");
}

void Material::SetAlpha(float a) {
    // Keeps the current red, green and blue; an alpha of 1.5 is stored as 1.
    Color c = color();
    c.a = math::Clamp01(a);
    SetColor(c);
}

// Setters look the name up before making a key of it: a property set again (every
// frame, for some) then takes no new block.
void Material::SetColor(std::string_view p, const Color& c) {
    if (auto it = colors_.find(p); it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(p), c);
    ++version_;
}

Color Material::GetColor(std::string_view p) const {
    auto it = colors_.find(p);
    if (it != colors_.end()) return it->second;
    return p == "_Color" ? Color(1) : Color(0, 0, 0, 1);
}

bool Material::HasColor(std::string_view p) const {
    return colors_.find(p) != colors_.end();
}

void Material::SetFloat(std::string_view p, float v) {
    if (auto it = floats_.find(p); it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(p), v);
    ++version_;
}

float Material::GetFloat(std::string_view p) const {
    auto it = floats_.find(p);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> t) {
    if (auto it = textures_.find(p); it != textures_.end())
        it->second = std::move(t);
    else
        textures_.emplace(std::string(p), std::move(t));
    ++version_;
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view p) const {
    // Static, so the reference returned for an unset name outlives the call.
    static const std::shared_ptr<Texture> none;
    auto it = textures_.find(p);
    return it != textures_.end() ? it->second : none;
}

bool Material::Keywords::Has(std::string_view k) const {
    for (size_t i = 0; i < count; ++i)
        if (inlined[i] == k) return true;
    for (const std::string& m : more)
        if (m == k) return true;
    return false;
}
// Fills the inline array before the list, so the list holds something only while all four inline
// places are taken. Adding a keyword twice stores it once.
void Material::Keywords::Add(std::string_view k) {
    if (Has(k)) return;
    if (count < inlined.size())
        inlined[count++].assign(k);
    else
        more.emplace_back(k);
}
void Material::Keywords::Remove(std::string_view k) {
    for (size_t i = 0; i < count; ++i)
        if (inlined[i] == k) {
            // The last inline keyword fills the gap, then one from the list refills the array;
            // order is not kept. With A B C D inline and E F in the list, removing B leaves A D C
            // F and E.
            inlined[i].swap(inlined[count - 1]);
            inlined[--count].clear();
            if (!more.empty()) {
                inlined[count++].swap(more.back());
                more.pop_back();
            }
            return;
        }
    for (size_t i = 0; i < more.size(); ++i)
        if (more[i] == k) {
            more.erase(more.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void Material::EnableKeyword(std::string_view k) {
    keywords_.Add(k);
    ++version_;
}
void Material::DisableKeyword(std::string_view k) {
    keywords_.Remove(k);
    ++version_;
}
bool Material::IsKeywordEnabled(std::string_view k) const {
    return keywords_.Has(k);
}

const Material::DrawValues& Material::drawValues() const {
    // The stored version starts at the largest value and version_ at 0, so the first call
    // resolves.
    if (drawValuesVersion_ != version_) {
        drawValues_.color = GetColor("_Color");
        drawValues_.emission =
            IsKeywordEnabled("_EMISSION") ? Vector3(GetColor("_EmissionColor")) : Vector3(0);
        // A plain pointer is enough: textures_ owns the texture, and replacing it raises version_,
        // which refreshes this on the next call.
        drawValues_.mainTexture = GetTexture("_MainTex").get();
        drawValuesVersion_ = version_;
    }
    return drawValues_;
}

void Material::CopyPropertiesFromMaterial(const Material& o) {
    if (&o == this) return;
    shader = o.shader;
    renderQueue = o.renderQueue;
    colors_ = o.colors_;
    floats_ = o.floats_;
    textures_ = o.textures_;
    keywords_ = o.keywords_;
    // The maps were assigned directly, past the setters, so the cache has to be outdated here.
    ++version_;
}

}  // namespace platform
