#pragma once
#include <cstdint>
#include <filesystem>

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
