#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>

struct ImFontAtlas;
struct ImFontBuilderIO;

namespace platform::ui {

// Rasterising the interface's fonts costs tens of milliseconds at every start, for
// the same result every time. This builder of ImGui font atlases keeps the result:
// in memory for the rest of the run (a new ImGui context gets it at once), and in a
// file in the data folder for the next start. It is keyed by everything the atlas is
// built from (the font files' bytes, sizes, ranges, options, the ImGui version), so a
// changed font rebuilds it. A file that does not match or does not hold up (it is
// read from outside) is ignored, logged, and rebuilt.
class FontAtlasCache {
public:
    // Builds `atlas` like ImFontAtlas::Build, from the cache when it can.
    static bool Build(ImFontAtlas& atlas);
    // To set as an atlas's FontBuilderIO, so Build() goes through the cache.
    static const ImFontBuilderIO* Builder();

    // Builds, on a thread of its own, an atlas holding the fonts `addFonts` puts in, so
    // that the next Build of an atlas with the same fonts is served from memory; that
    // Build waits for it when it is still running. Start-up runs it beside the window's
    // making. An atlas with other fonts is simply built as usual.
    static void BuildAhead(std::function<void(ImFontAtlas&)> addFonts);
    // Waits for a build started by BuildAhead (done at once when there is none).
    static void FinishAhead();

    // The file, in the data folder (empty when no data folder is set).
    static std::filesystem::path FilePath();
    // Tests: forget the copy kept in memory; count how builds were served.
    static void ForgetMemory();
    struct Counters {
        int rasterised = 0;
        int fromMemory = 0;
        int fromFile = 0;
    };
    static Counters counters();
};

}  // namespace platform::ui
