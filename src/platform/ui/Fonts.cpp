#include "platform/ui/Fonts.h"

#include <imgui.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/ui/FontAtlasCache.h"

namespace platform::ui::fonts {

namespace {

ImFont* gRegular = nullptr;
ImFont* gBold = nullptr;
ImFontAtlas* gAtlas = nullptr;  // the atlas our fonts live in
bool gTried = false;

// Ranges are read by ImGui when the atlas builds, so they must outlive it.
const ImWchar kRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x0100, 0x024F,  // Latin Extended A and B
    0x0370, 0x03FF,  // Greek
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x2010, 0x2027,  // dashes, quotes, bullets, ellipsis
    0x20AC, 0x20AC,  // euro
    0x2122, 0x2122,  // trade mark
    0,
};

// Drawn sizes up to about this many pixels stay sharp; larger ones are scaled up.
constexpr float kBaseSize = 56.0f;
const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

ImFont* Load(ImFontAtlas* atlas, const char* path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log::Warn(std::string("[ui] font not found: ") + path + "; using ImGui's built-in font");
        return nullptr;
    }
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    return atlas->AddFontFromFileTTF(path, kBaseSize, &cfg, kRanges);
}

void AddOurs(ImFontAtlas* atlas, ImFont*& regular, ImFont*& bold) {
    // Keep ImGui's default font first so the overlay looks as ImGui intends.
    if (atlas->Fonts.empty()) atlas->AddFontDefault();
    regular = Load(atlas, kRegularPath);
    bold = Load(atlas, kBoldPath);
    if (!bold) bold = regular;
    // Rasterised once; later starts (and contexts) take it from the cache. Its height
    // is what the glyphs need, not the next power of two (a third less to upload).
    atlas->FontBuilderIO = FontAtlasCache::Builder();
    atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
}

}  // namespace

void BuildAhead(std::function<void(ImFontAtlas&)> addFirst) {
    FontAtlasCache::BuildAhead([addFirst = std::move(addFirst)](ImFontAtlas& atlas) {
        atlas.AddFontDefault();
        if (addFirst) addFirst(atlas);
        ImFont* regular = nullptr;
        ImFont* bold = nullptr;
        AddOurs(&atlas, regular, bold);
    });
}

bool Ensure() {
    if (!ImGui::GetCurrentContext()) {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
    }
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // The same atlas as last time, with our fonts still in it (a new context may have
    // been given an atlas at the old one's address).
    if (gTried && atlas == gAtlas && (!gRegular || atlas->Fonts.contains(gRegular)))
        return gRegular != nullptr;
    gTried = true;
    gAtlas = atlas;
    gRegular = gBold = nullptr;
    if (atlas->Locked) {
        log::Warn("[ui] font atlas is locked; texts use the current font");
        return false;
    }
    AddOurs(atlas, gRegular, gBold);
    if (!atlas->Build()) {
        log::Error("[ui] font atlas failed to build");
        gRegular = gBold = nullptr;
    }
    return gRegular != nullptr;
}

void* Font(bool bold) {
    Ensure();
    ImFont* f = bold ? gBold : gRegular;
    if (!f) f = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    return f;
}

Vector2 Measure(std::string_view utf8, float size, bool bold) {
    auto* f = static_cast<ImFont*>(Font(bold));
    if (!f || !f->IsLoaded()) return {utf8.size() * size * 0.5f, size};
    ImVec2 s = f->CalcTextSizeA(size, 1e9f, 0.0f, utf8.data(), utf8.data() + utf8.size());
    return {s.x, size};
}

}  // namespace platform::ui::fonts
