/*
 * Keeps finished ImGui font atlases so that the same fonts are not rasterised twice. Build hashes
 * the atlas's inputs into a key and looks for a matching blob, first in memory and then in the
 * file; only when neither serves does it run the stb_truetype builder, capture the result and keep
 * it in both places. One blob format serves both: a magic, the key, a checksum and the payload,
 * whose fields Capture writes and Restore reads in the same order. BuildAhead takes the same path
 * on a second thread. The state in Kept() and Count() has no lock, so the caller's side joins that
 * thread through FinishAhead before touching it.
 */
#include "platform/ui/FontAtlasCache.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"

namespace platform::ui {

namespace {

// The key covers ImGui's version and struct sizes but not the order of the payload's fields. A
// change to what Capture writes must change these bytes too, or an older file would be read with
// the new layout.
constexpr char kMagic[8] = {'B', 'S', 'F', 'O', 'N', 'T', 'S', '1'};
// 67,108,864 bytes, compared with the file's size before any of it is read into memory.
constexpr uintmax_t kMaxFileBytes = 64u << 20;
// Per side, so width times height is at most 268,435,456 and still fits the int that carries the
// pixel count.
constexpr int kMaxTexSide = 16384;
const char* kFileName = "font-atlas.cache";

// Glyphs go in and out of the payload as raw bytes, which is only valid for a trivially copyable
// type.
static_assert(std::is_trivially_copyable_v<ImFontGlyph>);

// 64-bit FNV-1a, for the small fields of the key and the payload check.
struct Hasher {
    // The state runs on from call to call, so the order in which fields are hashed is part of the
    // key.
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the object's raw bytes. A type with padding could hash differently for equal
        // values, so pass scalars or structs without gaps.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    // Large blocks (font files, pixels) through the library's faster hash.
    void Block(const void* p, size_t n) {
        // std::hash may give other results in another standard library. A file made there then has
        // a key that does not match, and the fonts are rasterised again.
        Value(n);
        Value(std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(p), n)));
    }
};

// Everything the stb_truetype builder reads. Nothing when the atlas holds something
// the cache does not keep (custom rectangles added before the build).
std::optional<uint64_t> KeyOf(const ImFontAtlas& a) {
    // Without a key, Build goes straight to the rasteriser and keeps nothing.
    if (!a.CustomRects.empty() || a.Fonts.empty()) return std::nullopt;
    Hasher k;
    k.Bytes(IMGUI_VERSION, sizeof IMGUI_VERSION);
    // These sizes are here because glyphs and lookup tables are stored as raw memory: a build with
    // a wider ImWchar must not take up a blob made with a narrow one.
    k.Value(sizeof(ImWchar));
    k.Value(sizeof(ImFontGlyph));
    k.Value(sizeof(ImFont));
    k.Value(a.Flags);
    k.Value(a.TexDesiredWidth);
    k.Value(a.TexGlyphPadding);
    k.Value(a.FontBuilderFlags);
    k.Value(a.Fonts.Size);
    for (const ImFontConfig& c : a.ConfigData) {
        if (!c.FontData || c.FontDataSize <= 0) return std::nullopt;
        // The font's bytes are hashed, not its address, so the same font loaded elsewhere in
        // memory or in a later run gives the same key.
        k.Block(c.FontData, static_cast<size_t>(c.FontDataSize));
        k.Value(c.FontNo);
        k.Value(c.SizePixels);
        k.Value(c.OversampleH);
        k.Value(c.OversampleV);
        k.Value(c.PixelSnapH);
        k.Value(c.GlyphExtraSpacing);
        k.Value(c.GlyphOffset);
        k.Value(c.GlyphMinAdvanceX);
        k.Value(c.GlyphMaxAdvanceX);
        k.Value(c.MergeMode);
        k.Value(c.FontBuilderFlags);
        k.Value(c.RasterizerMultiply);
        k.Value(c.EllipsisChar);
        // The whole fixed array goes in, so bytes left behind the terminator count as well.
        k.Bytes(c.Name, sizeof c.Name);
        // The target font is a pointer that differs between runs, so its position in the list
        // stands for it; -1 when it is not in the list.
        int dst = -1;
        for (int i = 0; i < a.Fonts.Size; ++i)
            if (a.Fonts[i] == c.DstFont) dst = i;
        k.Value(dst);
        // No ranges means ImGui's default ones, fixed by its version (in the key).
        for (const ImWchar* r = c.GlyphRanges; r && r[0]; r += 2) {
            k.Value(r[0]);
            k.Value(r[1]);
        }
        // Tells a null range pointer from a list that ends at once; both add no pairs above.
        k.Value(c.GlyphRanges == nullptr);
    }
    return k.h;
}

// ---- the payload: what a build leaves in the atlas and its fonts

class Writer {
public:
    template <class T>
    void Value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // The count comes first, then the elements: three floats take 4 + 12 = 16 bytes.
    template <class T>
    void Array(const T* p, int n) {
        Value(n);
        if (n > 0) out.append(reinterpret_cast<const char*>(p), sizeof(T) * static_cast<size_t>(n));
    }
    std::string out;
};

// Each read checks what is left before it moves at_, so at_ never passes the end and the
// subtraction in_.size() - at_ cannot wrap. With 10 bytes and at_ at 8, reading a 4-byte int fails
// because 2 < 4.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    template <class T>
    bool Value(T& v) {
        if (in_.size() - at_ < sizeof v) return false;
        std::memcpy(&v, in_.data() + at_, sizeof v);
        at_ += sizeof v;
        return true;
    }
    template <class T>
    bool Array(ImVector<T>& v, int maxCount) {
        int n = 0;
        // The count comes from the file, so it is held to maxCount and then to the bytes really
        // present before resize allocates anything.
        if (!Value(n) || n < 0 || n > maxCount) return false;
        const size_t bytes = sizeof(T) * static_cast<size_t>(n);
        if (in_.size() - at_ < bytes) return false;
        v.resize(n);
        if (n > 0) std::memcpy(v.Data, in_.data() + at_, bytes);
        at_ += bytes;
        return true;
    }
    bool Bytes(void* p, size_t n) {
        if (in_.size() - at_ < n) return false;
        std::memcpy(p, in_.data() + at_, n);
        at_ += n;
        return true;
    }
    // `n` bytes where they lie, without a copy.
    const char* Skip(size_t n) {
        // The pointer leads into the caller's buffer and is good only while that buffer lives;
        // null means too few bytes are left.
        if (in_.size() - at_ < n) return nullptr;
        const char* p = in_.data() + at_;
        at_ += n;
        return p;
    }
    bool AtEnd() const { return at_ == in_.size(); }

private:
    std::string_view in_;
    size_t at_ = 0;
};

// A font's data while Restore is still checking it. Pointers are held as indices: configIndex into
// the atlas's ConfigData, fallbackGlyph into glyphs, where -1 means none.
struct FontState {
    float fontSize, ascent, descent, scale, fallbackAdvanceX;
    int configIndex, configCount, metricsTotalSurface, fallbackGlyph;
    ImWchar fallbackChar, ellipsisChar, dotChar;
    bool dirty;
    ImU8 used4k[sizeof(ImFont::Used4kPagesMap)];
    ImVector<float> indexAdvanceX;
    ImVector<ImWchar> indexLookup;
    ImVector<ImFontGlyph> glyphs;
};

// Written and read as one block, so the order and types of these members are part of the file
// format. font is an index into the atlas's fonts, or -1.
struct RectState {
    unsigned short w, h, x, y;
    unsigned int glyphId;
    float advanceX;
    ImVec2 offset;
    int font;
};

// Plain pointer subtraction, so c must point into this atlas's own ConfigData.
int IndexOf(const ImFontAtlas& a, const ImFontConfig* c) {
    return c ? static_cast<int>(c - a.ConfigData.Data) : -1;
}
int IndexOf(const ImFontAtlas& a, const ImFont* f) {
    for (int i = 0; i < a.Fonts.Size; ++i)
        if (a.Fonts[i] == f) return i;
    return -1;
}

// Takes only a finished atlas with one byte per pixel. Nothing comes back for an RGBA or coloured
// one; Build then still succeeds but keeps no copy.
std::optional<std::string> Capture(const ImFontAtlas& a) {
    if (!a.TexPixelsAlpha8 || a.TexPixelsRGBA32 || a.TexPixelsUseColors || !a.TexReady) return std::nullopt;
    Writer w;
    w.Value(a.TexWidth);
    w.Value(a.TexHeight);
    w.Value(a.TexUvScale);
    w.Value(a.TexUvWhitePixel);
    // No count is written, because Restore reads the same fixed number of lines as a single block.
    for (const ImVec4& uv : a.TexUvLines) w.Value(uv);
    w.Value(a.PackIdMouseCursors);
    w.Value(a.PackIdLines);
    w.Value(a.CustomRects.Size);
    for (const ImFontAtlasCustomRect& r : a.CustomRects)
        w.Value(RectState{r.Width, r.Height, r.X, r.Y, r.GlyphID, r.GlyphAdvanceX, r.GlyphOffset,
                          IndexOf(a, r.Font)});
    w.Value(a.Fonts.Size);
    for (const ImFont* f : a.Fonts) {
        // The config index below is an address difference within this atlas, so it would mean
        // nothing for a font that belongs to another.
        if (f->ContainerAtlas != &a) return std::nullopt;
        w.Value(f->FontSize);
        w.Value(f->Ascent);
        w.Value(f->Descent);
        w.Value(f->Scale);
        w.Value(f->FallbackAdvanceX);
        w.Value(IndexOf(a, f->ConfigData));
        // Widened because Restore reads an int here; writing the field's own short would shift
        // everything after it by two bytes.
        w.Value(static_cast<int>(f->ConfigDataCount));
        w.Value(f->MetricsTotalSurface);
        // The pointer becomes an index, as the glyph array will lie elsewhere after a restore: the
        // fourth glyph is stored as 3.
        w.Value(f->FallbackGlyph ? static_cast<int>(f->FallbackGlyph - f->Glyphs.Data) : -1);
        w.Value(f->FallbackChar);
        w.Value(f->EllipsisChar);
        w.Value(f->DotChar);
        w.Value(f->DirtyLookupTables);
        w.Value(f->Used4kPagesMap);
        w.Array(f->IndexAdvanceX.Data, f->IndexAdvanceX.Size);
        w.Array(f->IndexLookup.Data, f->IndexLookup.Size);
        w.Array(f->Glyphs.Data, f->Glyphs.Size);
    }
    // One byte per pixel: a 512 by 256 texture writes the count 131,072 and then as many bytes.
    w.Array(a.TexPixelsAlpha8, a.TexWidth * a.TexHeight);
    // A member is not moved out implicitly on return; without the move the whole payload, pixels
    // included, would be copied.
    return std::move(w.out);
}

// Checks every count and index first: an atlas half restored from a bad file would
// send ImGui reading out of its arrays.
bool Restore(ImFontAtlas& a, std::string_view payload, std::string& why) {
    // Works in two halves: all is read into locals and checked, and only then is the atlas
    // changed. A false return therefore leaves the atlas as it was, and Build can go on to the
    // next source with it.
    Reader r(payload);
    int texW = 0, texH = 0;
    ImVec2 uvScale, uvWhite;
    ImVec4 lines[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1];
    int packCursors = -1, packLines = -1, rectCount = 0, fontCount = 0;
    if (!r.Value(texW) || !r.Value(texH) || !r.Value(uvScale) || !r.Value(uvWhite) ||
        !r.Bytes(lines, sizeof lines) || !r.Value(packCursors) || !r.Value(packLines) ||
        !r.Value(rectCount)) {
        why = "cut short";
        return false;
    }
    // The two pack ids index the rectangles, with -1 for none. The limit of 1024 also bounds the
    // vector allocated next.
    if (texW < 1 || texH < 1 || texW > kMaxTexSide || texH > kMaxTexSide || rectCount < 0 ||
        rectCount > 1024 || packCursors < -1 || packCursors >= rectCount || packLines < -1 ||
        packLines >= rectCount) {
        why = "bad texture size or rectangles";
        return false;
    }
    std::vector<RectState> rects(static_cast<size_t>(rectCount));
    for (RectState& rect : rects) {
        if (!r.Value(rect)) {
            why = "cut short";
            return false;
        }
        // ImGui marks a rectangle that was not packed with x = 0xFFFF, so its position is not
        // checked. The sums are done in int: 60000 + 10000 gives 70000 and does not wrap as a
        // short would.
        const bool packed = rect.x != 0xFFFF;
        if ((packed && (rect.x + rect.w > texW || rect.y + rect.h > texH)) || rect.font < -1 ||
            rect.font >= a.Fonts.Size) {
            why = "a rectangle lies outside the texture";
            return false;
        }
    }
    // Saved fonts are matched to the atlas's fonts by position, so the counts must agree.
    if (!r.Value(fontCount) || fontCount != a.Fonts.Size) {
        why = "holds another set of fonts";
        return false;
    }
    std::vector<FontState> fonts(static_cast<size_t>(fontCount));
    for (FontState& f : fonts) {
        int configCount = 0;
        if (!r.Value(f.fontSize) || !r.Value(f.ascent) || !r.Value(f.descent) || !r.Value(f.scale) ||
            !r.Value(f.fallbackAdvanceX) || !r.Value(f.configIndex) || !r.Value(configCount) ||
            !r.Value(f.metricsTotalSurface) || !r.Value(f.fallbackGlyph) || !r.Value(f.fallbackChar) ||
            !r.Value(f.ellipsisChar) || !r.Value(f.dotChar) || !r.Value(f.dirty) || !r.Value(f.used4k) ||
            !r.Array(f.indexAdvanceX, IM_UNICODE_CODEPOINT_MAX + 1) ||
            !r.Array(f.indexLookup, IM_UNICODE_CODEPOINT_MAX + 1) || !r.Array(f.glyphs, 1 << 20)) {
            why = "cut short";
            return false;
        }
        f.configCount = configCount;
        if (f.configIndex < 0 || configCount < 1 || f.configIndex + configCount > a.ConfigData.Size ||
            f.fallbackGlyph < -1 || f.fallbackGlyph >= f.glyphs.Size ||
            f.indexLookup.Size != f.indexAdvanceX.Size) {
            why = "a font's tables do not fit together";
            return false;
        }
        // The table maps a character to a glyph index, with all bits set for no glyph. With 200
        // glyphs, 199 passes and 200 is refused.
        for (ImWchar g : f.indexLookup)
            if (g != static_cast<ImWchar>(-1) && g >= f.glyphs.Size) {
                why = "a font's lookup points past its glyphs";
                return false;
            }
    }
    int pixelCount = 0;
    const size_t pixelBytes = static_cast<size_t>(texW) * static_cast<size_t>(texH);
    const char* pixels = nullptr;
    // A negative count turns into a huge size_t and fails the comparison. Bytes left over after
    // the pixels are refused too, as a sign that the layout is not the expected one.
    if (!r.Value(pixelCount) || static_cast<size_t>(pixelCount) != pixelBytes ||
        !(pixels = r.Skip(pixelBytes)) || !r.AtEnd()) {
        why = "the pixels do not fit the texture";
        return false;
    }

    // Nothing below returns false, so the atlas is not left half restored by a failed check.
    a.ClearTexData();
    // The atlas frees its pixels with ImGui's allocator, so they must come from IM_ALLOC.
    a.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixelBytes));
    std::memcpy(a.TexPixelsAlpha8, pixels, pixelBytes);
    a.TexWidth = texW;
    a.TexHeight = texH;
    a.TexUvScale = uvScale;
    a.TexUvWhitePixel = uvWhite;
    std::memcpy(a.TexUvLines, lines, sizeof lines);
    a.TexPixelsUseColors = false;
    a.CustomRects.resize(rectCount);
    for (int i = 0; i < rectCount; ++i) {
        const RectState& s = rects[static_cast<size_t>(i)];
        ImFontAtlasCustomRect& d = a.CustomRects[i];
        d.Width = s.w;
        d.Height = s.h;
        d.X = s.x;
        d.Y = s.y;
        d.GlyphID = s.glyphId;
        d.GlyphAdvanceX = s.advanceX;
        d.GlyphOffset = s.offset;
        d.Font = s.font >= 0 ? a.Fonts[s.font] : nullptr;
    }
    a.PackIdMouseCursors = packCursors;
    a.PackIdLines = packLines;
    for (int i = 0; i < fontCount; ++i) {
        FontState& s = fonts[static_cast<size_t>(i)];
        ImFont& f = *a.Fonts[i];
        // Must come before the fields are set, since it resets them along with the old glyph
        // tables.
        f.ClearOutputData();
        f.FontSize = s.fontSize;
        f.Ascent = s.ascent;
        f.Descent = s.descent;
        f.Scale = s.scale;
        f.ContainerAtlas = &a;
        f.ConfigData = &a.ConfigData[s.configIndex];
        f.ConfigDataCount = static_cast<short>(s.configCount);
        f.MetricsTotalSurface = s.metricsTotalSurface;
        f.FallbackChar = s.fallbackChar;
        f.EllipsisChar = s.ellipsisChar;
        f.DotChar = s.dotChar;
        f.DirtyLookupTables = s.dirty;
        std::memcpy(f.Used4kPagesMap, s.used4k, sizeof s.used4k);
        // Swapping hands the tables over without copying them.
        f.IndexAdvanceX.swap(s.indexAdvanceX);
        f.IndexLookup.swap(s.indexLookup);
        f.Glyphs.swap(s.glyphs);
        // Must follow the swap of Glyphs, because it takes an address inside the font's new array.
        f.FallbackGlyph = s.fallbackGlyph >= 0 ? &f.Glyphs[s.fallbackGlyph] : nullptr;
        f.FallbackAdvanceX = s.fallbackAdvanceX;
    }
    a.TexReady = true;
    return true;
}

// The header is 8 + 8 + 8 = 24 bytes: magic, key, checksum. The checksum covers the payload alone.
std::string Frame(uint64_t key, const std::string& payload) {
    Hasher check;
    check.Block(payload.data(), payload.size());
    std::string out(kMagic, sizeof kMagic);
    out.append(reinterpret_cast<const char*>(&key), sizeof key);
    out.append(reinterpret_cast<const char*>(&check.h), sizeof check.h);
    out += payload;
    return out;
}

// The payload of a framed blob made for `key`; nothing (with why) otherwise. Our own
// copy in memory needs no checksum.
std::optional<std::string_view> Unframe(std::string_view blob, uint64_t key, std::string& why,
                                        bool verify = true) {
    const size_t head = sizeof kMagic + 2 * sizeof(uint64_t);
    if (blob.size() < head || std::memcmp(blob.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a font atlas cache";
        return std::nullopt;
    }
    uint64_t fileKey = 0, fileCheck = 0;
    std::memcpy(&fileKey, blob.data() + sizeof kMagic, sizeof fileKey);
    std::memcpy(&fileCheck, blob.data() + sizeof kMagic + sizeof fileKey, sizeof fileCheck);
    // Compared before the checksum, so an outdated file is turned away without hashing its pixels.
    // The empty reason keeps Build from logging it.
    if (fileKey != key) {
        why.clear();  // made from other fonts or settings: out of date, not damaged
        return std::nullopt;
    }
    // A view into blob, not a copy; the blob must outlive its use.
    std::string_view payload = blob.substr(head);
    if (!verify) return payload;
    Hasher check;
    check.Block(payload.data(), payload.size());
    if (check.h != fileCheck) {
        why = "its contents do not match their checksum";
        return std::nullopt;
    }
    return payload;
}

// An empty blob means nothing is kept; the key alone cannot say so, as 0 is also a possible hash.
struct Memory {
    uint64_t key = 0;
    std::string blob;
};
Memory& Kept() {
    static Memory m;
    return m;
}
FontAtlasCache::Counters& Count() {
    static FontAtlasCache::Counters c;
    return c;
}

// The build started ahead. Its thread is only started and joined on the caller's
// thread; Kept() and Count() are handed over by the join.
struct Ahead {
    std::thread thread;
    // Destroying a std::thread that is still joinable ends the program, so exit waits for the
    // build.
    ~Ahead() {
        if (thread.joinable()) thread.join();
    }
};
Ahead& Pending() {
    static Ahead a;
    return a;
}
// True only on the thread BuildAhead starts. That thread's own Build calls FinishAhead, which
// would otherwise have it join itself.
thread_local bool tBuildingAhead = false;

bool BuildThunk(ImFontAtlas* atlas) {
    return FontAtlasCache::Build(*atlas);
}
// Atlases hold a pointer to this, so it has static lifetime.
const ImFontBuilderIO kBuilder{BuildThunk};

}  // namespace

const ImFontBuilderIO* FontAtlasCache::Builder() {
    return &kBuilder;
}

std::filesystem::path FontAtlasCache::FilePath() {
    // On an empty path Build neither reads nor writes a file.
    return DataFolder::IsSet() ? DataFolder::Get() / kFileName : std::filesystem::path();
}

void FontAtlasCache::BuildAhead(std::function<void(ImFontAtlas&)> addFonts) {
    // Assigning to a thread that is still joinable would end the program, so an earlier build is
    // joined first.
    FinishAhead();
    // What the thread uses outlives the holder that joins it at exit.
    Kept();
    Count();
    BackgroundWriter::Get();
    // The fonts go in here: ImGui unpacks its default font with a decompressor that keeps
    // its state in globals. Only the build (rasterising or reading the file) runs beside.
    auto atlas = std::make_shared<ImFontAtlas>();
    addFonts(*atlas);
    // Set after addFonts, so that it replaces a builder chosen there and the build goes through
    // the cache.
    atlas->FontBuilderIO = Builder();
    Pending().thread = std::thread([atlas] {
        // Must be set before Build runs. The atlas itself is dropped when the thread is done; what
        // remains for later builds is the blob in Kept().
        tBuildingAhead = true;
        if (!atlas->Build()) log::Write(LogLevel::Warn, "ui", "font atlas could not be built ahead");
    });
}

void FontAtlasCache::FinishAhead() {
    if (!tBuildingAhead && Pending().thread.joinable()) Pending().thread.join();
}

void FontAtlasCache::ForgetMemory() {
    FinishAhead();
    // The file stays, so the next Build may still be served from it.
    Kept() = {};
}

FontAtlasCache::Counters FontAtlasCache::counters() {
    FinishAhead();
    return Count();
}

bool FontAtlasCache::Build(ImFontAtlas& atlas) {
    // Comes first, both to make Kept() ours to read and so that a build started ahead can serve
    // this one.
    FinishAhead();
    const std::optional<uint64_t> key = KeyOf(atlas);
    std::string why;
    // A blob that fails here is no error: the file is tried next, then the rasteriser.
    if (key && Kept().key == *key && !Kept().blob.empty()) {
        if (auto payload = Unframe(Kept().blob, *key, why, false); payload && Restore(atlas, *payload, why)) {
            ++Count().fromMemory;
            return true;
        }
    }
    const std::filesystem::path file = FilePath();
    std::error_code ec;
    // The error_code overload returns false on failure instead of throwing.
    if (key && !file.empty() && std::filesystem::is_regular_file(file, ec)) {
        const uintmax_t size = std::filesystem::file_size(file, ec);
        std::string problem;
        if (ec || size > kMaxFileBytes) {
            problem = Str("it holds ", size, " bytes; at most ", kMaxFileBytes, " are read");
        } else if (Result<std::string> bytes = ReadFile(file); !bytes) {
            problem = bytes.error();
        } else if (auto payload = Unframe(*bytes, *key, problem); payload) {
            if (Restore(atlas, *payload, problem)) {
                // payload points into *bytes, so the string may be moved away only after Restore
                // has copied from it. Keeping it lets the next Build skip the file.
                Kept() = {*key, std::move(*bytes)};
                ++Count().fromFile;
                return true;
            }
        }
        if (!problem.empty())
            log::Write(LogLevel::Warn, "ui",
                       Str("font atlas cache ", file.string(), " not used (", problem,
                           "); building the fonts anew"));
    }
    // The stb_truetype builder is called directly; atlas.Build() would come back here through
    // FontBuilderIO and never end.
    if (!ImFontAtlasGetBuilderForStbTruetype()->FontBuilder_Build(&atlas)) return false;
    ++Count().rasterised;
    if (!key) return true;
    if (std::optional<std::string> payload = Capture(atlas)) {
        // Replaces what was kept before: memory holds one atlas at a time, as does the file.
        Kept() = {*key, Frame(*key, *payload)};
        // Written off the main thread; the next start reads it.
        if (!file.empty()) BackgroundWriter::Get().Write(file, Kept().blob);
    }
    return true;
}

}  // namespace platform::ui
