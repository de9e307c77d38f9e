/*
 * Checks that an ImGui font atlas comes out byte for byte the same whether it was rasterised,
 * copied from memory or loaded from the cache file. GameAtlas attaches the cache's builder, so
 * Build() goes through FontAtlasCache; the change in its counters tells which source served, and
 * Snapshot turns the result into a comparable string. The memory copy, counters, data folder and
 * background writer are shared by the whole process. Pending writes must therefore be flushed
 * before the file is read, replaced or removed.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/FontAtlasCache.h"
#include "support/TestWorld.h"

using namespace platform;
using ui::FontAtlasCache;
namespace fs = std::filesystem;

namespace {

const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Inclusive first and last pairs ended by 0. ImGui keeps the pointer rather than a copy, so the
// array has to outlive every atlas that uses it.
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x024F, 0x0400, 0x04FF, 0x2010, 0x2027, 0};

// The fonts the game puts in its atlas (smaller, so the tests stay quick).
void AddGameFonts(ImFontAtlas& a, bool extraFont) {
    a.AddFontDefault();
    ImFontConfig cfg;
    cfg.OversampleH = cfg.OversampleV = 1;
    a.AddFontFromFileTTF(kRegular, 24, &cfg, kRanges);
    a.AddFontFromFileTTF(kBold, 24, &cfg, kRanges);
    // The same bold file at another size, with default settings, is enough to make a different
    // font set.
    if (extraFont) a.AddFontFromFileTTF(kBold, 13);
    // Must be set before Build(), which otherwise uses ImGui's own builder and leaves the cache
    // and its counters out.
    a.FontBuilderIO = FontAtlasCache::Builder();
}
std::unique_ptr<ImFontAtlas> GameAtlas(bool extraFont = false) {
    auto a = std::make_unique<ImFontAtlas>();
    AddGameFonts(*a, extraFont);
    return a;
}

// Everything a build leaves for ImGui to use, with pointers as indices.
std::string Snapshot(ImFontAtlas& a) {
    std::string s;
    auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    // Copies raw bytes, so pass no pointers: two equal atlases hold them at different addresses.
    auto val = [&add](const auto& v) { add(&v, sizeof v); };
    val(a.TexWidth);
    val(a.TexHeight);
    val(a.TexUvScale);
    val(a.TexUvWhitePixel);
    val(a.TexReady);
    val(a.TexPixelsUseColors);
    add(a.TexUvLines, sizeof a.TexUvLines);
    val(a.PackIdMouseCursors);
    val(a.PackIdLines);
    add(a.TexPixelsAlpha8, static_cast<size_t>(a.TexWidth * a.TexHeight));
    for (const ImFontAtlasCustomRect& r : a.CustomRects) {
        val(r.Width), val(r.Height), val(r.X), val(r.Y), val(r.GlyphID), val(r.GlyphAdvanceX),
            val(r.GlyphOffset);
        // Only whether a font is attached is recorded, as its address differs between atlases.
        val(r.Font == nullptr);
    }
    for (ImFont* f : a.Fonts) {
        // The owner differs for each atlas, so it is checked here instead of going into the bytes.
        EXPECT_EQ(f->ContainerAtlas, &a);
        val(f->FontSize), val(f->Ascent), val(f->Descent), val(f->Scale), val(f->FallbackAdvanceX);
        val(f->ConfigDataCount), val(f->MetricsTotalSurface), val(f->FallbackChar), val(f->EllipsisChar);
        val(f->DotChar), val(f->DirtyLookupTables);
        add(f->Used4kPagesMap, sizeof f->Used4kPagesMap);
        val(static_cast<long>(f->ConfigData - a.ConfigData.Data));
        // -1 stands for no fallback glyph; otherwise this is its index in Glyphs.
        val(static_cast<long>(f->FallbackGlyph ? f->FallbackGlyph - f->Glyphs.Data : -1));
        add(f->IndexAdvanceX.Data, sizeof(float) * static_cast<size_t>(f->IndexAdvanceX.Size));
        add(f->IndexLookup.Data, sizeof(ImWchar) * static_cast<size_t>(f->IndexLookup.Size));
        add(f->Glyphs.Data, sizeof(ImFontGlyph) * static_cast<size_t>(f->Glyphs.Size));
        // Measuring text exercises the lookup tables as a caller would. The sample takes
        // characters from the Latin, Cyrillic and punctuation ranges, and the huge maximum width
        // with wrap width 0 keeps it on one line.
        const char* text = "Kale fethedildi — Çok güzel! Привет…";
        ImVec2 size = f->CalcTextSizeA(30, 1e9f, 0, text);
        val(size);
    }
    return s;
}

class FontAtlasCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontAtlasCache::ForgetMemory();
        DataFolder::Set(dir.path());
    }
    void TearDown() override {
        // Waits for queued writes while the temporary folder still exists; dir is destroyed only
        // after TearDown.
        BackgroundWriter::Get().Flush();
        DataFolder::Reset();
        FontAtlasCache::ForgetMemory();
    }
    // The reference: rasterised, with no cache anywhere.
    std::string Rasterised(bool extraFont = false) {
        DataFolder::Reset();
        FontAtlasCache::ForgetMemory();
        auto a = GameAtlas(extraFont);
        const auto before = FontAtlasCache::counters();
        EXPECT_TRUE(a->Build());
        EXPECT_EQ(FontAtlasCache::counters().rasterised, before.rasterised + 1);
        std::string snap = Snapshot(*a);
        // Drops the copy this build may have left, so the next build cannot be served by the
        // reference itself.
        FontAtlasCache::ForgetMemory();
        DataFolder::Set(dir.path());
        return snap;
    }
    // One build as a new start would do it: nothing in memory, the file as it is.
    std::string FreshStart(FontAtlasCache::Counters& delta, bool extraFont = false) {
        // Flushing comes first so that the file of an earlier build is complete and the source
        // does not depend on timing.
        BackgroundWriter::Get().Flush();
        FontAtlasCache::ForgetMemory();
        auto a = GameAtlas(extraFont);
        const auto before = FontAtlasCache::counters();
        EXPECT_TRUE(a->Build());
        const auto after = FontAtlasCache::counters();
        // Filled by position: Counters must declare rasterised, fromMemory and fromFile in this
        // order.
        delta = {after.rasterised - before.rasterised, after.fromMemory - before.fromMemory,
                 after.fromFile - before.fromFile};
        return Snapshot(*a);
    }

    test::TempDir dir;
};

TEST_F(FontAtlasCacheTest, FromMemoryAndFromTheFileTheAtlasIsTheRasterisedOne) {
    const std::string reference = Rasterised();
    FontAtlasCache::Counters d;
    EXPECT_EQ(FreshStart(d), reference);  // no file yet: rasterised, file written
    EXPECT_EQ(d.rasterised, 1);
    BackgroundWriter::Get().Flush();  // written in the background
    EXPECT_TRUE(fs::is_regular_file(FontAtlasCache::FilePath()));
    EXPECT_EQ(FreshStart(d), reference);
    EXPECT_EQ(d.fromFile, 1);
    // A second context in the same run gets it from memory.
    auto again = GameAtlas();
    // No ForgetMemory since the load from the file, so that load must have filled the memory copy
    // too.
    const int fromMemory = FontAtlasCache::counters().fromMemory;
    ASSERT_TRUE(again->Build());
    EXPECT_EQ(FontAtlasCache::counters().fromMemory, fromMemory + 1);
    EXPECT_EQ(Snapshot(*again), reference);
}

TEST_F(FontAtlasCacheTest, ABadFileIsLoggedIgnoredAndReplaced) {
    const std::string reference = Rasterised();
    FontAtlasCache::Counters d;
    FreshStart(d);
    BackgroundWriter::Get().Flush();
    const fs::path file = FontAtlasCache::FilePath();
    const std::string good = *ReadFile(file);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a flipped byte",
         [&] {
             std::string b = good;
             // XOR with a non-zero value always changes the byte, while the size stays right.
             b[b.size() / 2] ^= 0x5A;
             return b;
         }()},
        {"cut short", good.substr(0, good.size() / 3)},
        {"not a cache at all", std::string(5000, 'x')},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
        test::LogCapture logs;
        EXPECT_EQ(FreshStart(d), reference);
        EXPECT_EQ(d.rasterised, 1);
        EXPECT_TRUE(logs.Contains("font atlas cache " + file.string() + " not used"));
        BackgroundWriter::Get().Flush();
        // Equality with the first file requires the format to be deterministic: a time or an
        // address stored in it would fail here.
        EXPECT_EQ(*ReadFile(file), good);  // written anew
    }
}

TEST_F(FontAtlasCacheTest, OtherFontsDoNotUseAnotherSetsCache) {
    const std::string withExtra = Rasterised(true);
    FontAtlasCache::Counters d;
    FreshStart(d);  // the file now holds the usual set
    test::LogCapture logs;
    // The extra 13 pixel font makes the stored set differ, so this build must rasterise.
    EXPECT_EQ(FreshStart(d, true), withExtra);
    EXPECT_EQ(d.rasterised, 1);
    EXPECT_FALSE(logs.Contains("not used"));  // out of date is not damage
}

}  // namespace

// Start-up builds the atlas on another thread while the window is made; the build that
// follows must get exactly that atlas when the fonts match and build its own when not.
TEST_F(FontAtlasCacheTest, AnAtlasBuiltAheadServesOnlyTheSameFonts) {
    const std::string reference = Rasterised();
    for (bool sameFonts : {true, false}) {
        SCOPED_TRACE(sameFonts ? "same fonts" : "other fonts");
        BackgroundWriter::Get().Flush();
        FontAtlasCache::ForgetMemory();
        std::error_code ec;
        // Needs the flush above, or a late write could bring the file back. The error code
        // overload does not throw.
        fs::remove(FontAtlasCache::FilePath(), ec);  // a first start
        const auto before = FontAtlasCache::counters();
        // Captured by value because the callback may run on another thread. The counters were read
        // before this call, so the build ahead is counted too.
        FontAtlasCache::BuildAhead([sameFonts](ImFontAtlas& a) { AddGameFonts(a, !sameFonts); });
        auto a = GameAtlas();
        ASSERT_TRUE(a->Build());  // waits for the one ahead when it is still running
        const auto after = FontAtlasCache::counters();
        EXPECT_EQ(after.fromMemory - before.fromMemory, sameFonts ? 1 : 0);
        // With the same fonts, the build ahead rasterises once and Build() takes its result from
        // memory: 1 and 1. With others, each build rasterises its own: 2, and none from memory.
        EXPECT_EQ(after.rasterised - before.rasterised, sameFonts ? 1 : 2);
        EXPECT_EQ(Snapshot(*a), reference);
    }
}
