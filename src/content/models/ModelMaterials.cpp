/*
 * Makes the battle models' materials and keeps them in one map keyed by material name. Get looks
 * in the map first and builds a brick skin, a costume or the carried brick on a miss; Shared does
 * the same for plain materials with a given colour. Both store new ones through Remember, while
 * Own bypasses the map. ReleaseUnused later drops the entries that only the map still holds, and
 * because the patterns are computed from fixed formulas, a material made again looks the same.
 */
#include "content/models/ModelMaterials.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "content/palette/Palette.h"
#include "platform/core/AssetCaches.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

using MaterialPtr = ModelMaterials::MaterialPtr;

// The transparent comparator std::less<> lets Get and Shared look up a string_view without
// building a string first.
std::map<std::string, MaterialPtr, std::less<>>& Cache() {
    static std::map<std::string, MaterialPtr, std::less<>> cache;
    // Registers the clean-up once, on first use of the map. The callback itself goes through
    // Cache(), so it must not run during Register, while this static is still being initialised.
    static const int registered =
        AssetCaches::Register("model materials", [] { return ModelMaterials::ReleaseUnused(); });
    (void)registered;
    return cache;
}

// Small procedural textures that multiply a material's colour: light where the
// colour shows as is, darker for edges, stripes and spots.
std::shared_ptr<Texture> Pattern(const char* name, int size,
                                 const std::function<float(float, float)>& shade) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at texel centres keeps the pattern symmetric: with size 32, u runs from
            // 0.0156 to 0.9844 and does not touch 0 or 1.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            float k = shade(u, v);
            t->SetPixel(x, y, {k, k, k, 1});
        }
    t->Apply();
    return t;
}

// Like Pattern, but every texel is exactly one of two colours, chosen by useB.
std::shared_ptr<Texture> TwoTone(const char* name, int size, const Color& a, const Color& b,
                                 const std::function<bool(float, float)>& useB) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            t->SetPixel(x, y, useB(u, v) ? b : a);
        }
    t->Apply();
    return t;
}

// The rim every brick face has, so the bricks of a pile read one by one.
std::shared_ptr<Texture> BrickFace() {
    // The value e is the distance to the nearest edge. At 32 texels the two outermost rings
    // (0.016, 0.047) get 0.62, the next two (0.078, 0.109) get 0.86 and the rest stay at full
    // colour. The static keeps this texture alive even after the materials using it are released.
    static auto t = Pattern("BrickFace", 32, [](float u, float v) {
        float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        return e < 0.07f ? 0.62f : e < 0.12f ? 0.86f : 1.0f;
    });
    return t;
}

// A repeatable pseudo-random value from 0 up to 1: the same cell gives the same answer, so the
// camouflage does not change when it is rebuilt.
float Hash(float x, float y) {
    float h = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
    return h - std::floor(h);
}

// Indexes the palette without a check, so n must lie in 0..kBrickSkinCount - 1, as Get ensures.
// The name set here is also the map key.
MaterialPtr MakeBrickSkin(int n) {
    auto m = std::make_shared<Material>(std::string(ModelMaterials::kBrickSkinPrefix) + std::to_string(n));
    m->SetColor(Palette::BrickSkins[static_cast<size_t>(n)]);
    // The rimmed face is the default; the cases below replace it, add a glow, or do both.
    std::shared_ptr<Texture> tex = BrickFace();
    switch (n) {
        case 3:  // timber: grain along the brick
            tex = Pattern("BrickTimber", 32, [](float u, float v) {
                float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
                // The grain swings between 0.76 and 1. With v * 40 there are about six bands
                // across the face, and the inner sine over u bends them.
                float grain = 0.88f + 0.12f * std::sin(v * 40 + std::sin(u * 9) * 2);
                return (e < 0.07f ? 0.66f : 1.0f) * grain;
            });
            break;
        case 4:
            m->SetEmission({0.28f, 0.20f, 0.02f, 1});
            break;
        case 5:
            m->SetEmission({0.10f, 0.16f, 0.22f, 1});
            break;
        case 6:
            m->SetEmission({0.45f, 0.10f, 0.0f, 1});
            tex = Pattern("BrickLava", 32, [](float u, float v) {
                float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
                // A crack runs wherever the warped sine passes near zero. The factors multiply, so
                // a crack crossing the rim darkens to 0.5 * 0.55, about 0.28.
                float crack = std::fabs(std::sin(u * 17 + std::sin(v * 11) * 3)) < 0.18f ? 0.55f : 1.0f;
                return (e < 0.07f ? 0.5f : 1.0f) * crack;
            });
            break;
        case 7:  // candy: diagonal stripes
            tex = Pattern("BrickCandy", 32, [](float u, float v) {
                float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
                // The sum u + v is constant along a diagonal, which makes the stripes. At (0.2,
                // 0.2) it is 0.4, giving 0.8; at (0.3, 0.3) it wraps from 0.6 to 0.1, giving 1.
                return e < 0.07f ? 0.7f : (std::fmod(u + v, 0.5f) < 0.25f ? 1.0f : 0.8f);
            });
            break;
        case 10:  // marble: faint veins
            tex = Pattern("BrickMarble", 32, [](float u, float v) {
                float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
                float vein =
                    std::fabs(std::sin(u * 9 + v * 5 + std::sin(v * 13) * 1.5f)) < 0.1f ? 0.78f : 1.0f;
                return (e < 0.07f ? 0.72f : 1.0f) * vein;
            });
            break;
        case 11:
            m->SetEmission({0.30f, 0.05f, 0.45f, 1});
            break;
        default:
            break;
    }
    m->SetMainTexture(tex);
    return m;
}

// Needs n within the costume table, as Get ensures.
MaterialPtr MakeCostume(int n) {
    auto m = std::make_shared<Material>(std::string(ModelMaterials::kCostumePrefix) + std::to_string(n));
    const Color base = Palette::Costumes[static_cast<size_t>(n)];
    m->SetColor(base);
    // Patterned costumes carry their colours in the texture over a white base.
    auto patterned = [&](std::shared_ptr<Texture> t) {
        t->filterMode = FilterMode::Point;  // crisp bands rather than a blur at phone size
        m->SetMainTexture(std::move(t));
        // The base colour is already in the texels; leaving it on the material too would multiply
        // it in twice.
        m->SetColor({1, 1, 1, 1});
    };
    switch (n) {
        // The pattern repeats every 0.5 in v, so of 16 rows the first four of each eight turn red.
        case 1:
            // Black alone reads as the dark work clothes at icon size: red sash bands set it apart.
            patterned(TwoTone("NinjaSash", 16, base, {0.92f, 0.12f, 0.12f, 1},
                              [](float, float v) { return std::fmod(v, 0.5f) < 0.22f; }));
            break;
        case 2:
            m->SetEmission({0.06f, 0.06f, 0.08f, 1});
            break;
        case 3:
            m->SetEmission({0.30f, 0.20f, 0.0f, 1});
            break;
        case 4:
            patterned(TwoTone("Camo", 16, base, {0.62f, 0.56f, 0.34f, 1}, [](float u, float v) {
                // Rounding down to a 4 by 4 grid gives each block of four by four texels one hash,
                // and so one colour.
                return Hash(std::floor(u * 4), std::floor(v * 4)) > 0.5f;
            }));
            break;
        case 5:
            patterned(TwoTone("Zebra", 16, base, {0.08f, 0.08f, 0.10f, 1},
                              [](float u, float v) { return std::fmod(v + 0.15f * u, 0.34f) < 0.15f; }));
            break;
        case 6:
            patterned(TwoTone("Dots", 16, base, {1, 1, 1, 1}, [](float u, float v) {
                // Folds the face into four quarters with one dot in the middle of each; 0.012 is
                // the squared radius, about 0.11.
                float du = std::fmod(u, 0.5f) - 0.25f, dv = std::fmod(v, 0.5f) - 0.25f;
                return du * du + dv * dv < 0.012f;
            }));
            break;
        case 7:
            // The glow survives the call below, which changes only texture and colour.
            m->SetEmission({0.42f, 0.08f, 0.0f, 1});
            patterned(TwoTone("Embers", 16, base, {0.45f, 0.10f, 0.05f, 1}, [](float u, float v) {
                return std::fabs(std::sin(u * 14 + std::sin(v * 9) * 2)) < 0.25f;
            }));
            break;
        case 8:
            m->SetEmission({0.08f, 0.14f, 0.20f, 1});
            break;
        case 9:
            patterned(Texture::Checker(16, 4, base, {0.10f, 0.10f, 0.12f, 1}));
            break;
        case 10:
            patterned(TwoTone("Royal", 16, base, Palette::Gold,
                              [](float u, float) { return std::fmod(u, 0.5f) < 0.12f; }));
            break;
        default:
            break;
    }
    return m;
}

// "Mats/skin_7" -> 7 under the prefix; -1 when the rest is not a plain number.
int NumberAfter(std::string_view name, std::string_view prefix) {
    // The size test rejects a bare prefix, and the check of end below rejects trailing text such
    // as "7x". A minus sign does parse, so callers must still test the range.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
    std::string_view digits = name.substr(prefix.size());
    int n = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
    return n;
}

// Files the material under its own name, replacing an entry of that name if there is one.
MaterialPtr Remember(MaterialPtr m) {
    Cache()[m->name] = m;
    return m;
}

}  // namespace

int ModelMaterials::ClampBrickSkin(int n) {
    return math::Clamp(n, 0, kBrickSkinCount - 1);
}
int ModelMaterials::ClampCostume(int n) {
    return math::Clamp(n, 0, kCostumeCount - 1);
}
// Hats have no material here; kHatCount has to stay equal to HatModels::kCount for this to match
// the meshes.
int ModelMaterials::ClampHat(int n) {
    return math::Clamp(n, 0, kHatCount - 1);
}

MaterialPtr ModelMaterials::Get(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // This name also begins with the brick skin prefix, but "clear" is not a number, so without
    // this branch the lookup would end in null.
    if (name == kCarriedBrick) {
        auto m = std::make_shared<Material>(std::string(kCarriedBrick));
        m->SetColor(Palette::BrickCarried);
        m->SetMainTexture(BrickFace());
        return Remember(m);
    }
    if (int n = NumberAfter(name, kBrickSkinPrefix); n >= 0 && n < kBrickSkinCount)
        return Remember(MakeBrickSkin(n));
    if (int n = NumberAfter(name, kCostumePrefix); n >= 0 && n < kCostumeCount)
        return Remember(MakeCostume(n));
    return nullptr;
}

// Clamping first means Get is asked only for a number it can build, so the result is not null.
MaterialPtr ModelMaterials::BrickSkin(int n) {
    return Get(std::string(kBrickSkinPrefix) + std::to_string(ClampBrickSkin(n)));
}

MaterialPtr ModelMaterials::Costume(int n) {
    return Get(std::string(kCostumePrefix) + std::to_string(ClampCostume(n)));
}

MaterialPtr ModelMaterials::CarriedBrick() {
    return Get(kCarriedBrick);
}

// The first caller under a name decides colour and shader; later calls get that material back and
// their arguments are ignored.
MaterialPtr ModelMaterials::Shared(std::string_view name, const Color& color, ShaderKind shader) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto m = std::make_shared<Material>(std::string(name), shader);
    m->SetColor(color);
    return Remember(m);
}

MaterialPtr ModelMaterials::VertexColored() {
    return Shared("Models/VertexColored", {1, 1, 1, 1});
}

// Has its own name because the map ignores the shader: under the lit one's name, whichever was
// asked for first would serve both.
MaterialPtr ModelMaterials::VertexColoredUnlit() {
    return Shared("Models/VertexColoredUnlit", {1, 1, 1, 1}, ShaderKind::Unlit);
}

// Not entered in the map, so recolouring it affects only those who were handed it, and it lives as
// long as they hold it.
MaterialPtr ModelMaterials::Own(std::string name, const Color& color) {
    auto m = std::make_shared<Material>(std::move(name));
    m->SetColor(color);
    return m;
}

size_t ModelMaterials::ReleaseUnused() {
    auto& cache = Cache();
    // A count of 1 means the map's own pointer is the last. A user must keep a shared pointer, as
    // a raw one does not stop the release.
    return std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}
