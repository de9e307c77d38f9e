/*
 * Checks the rival name pool from two sides: the shipped file is read and its contents measured,
 * and small files written by the tests exercise drawing and refusal. PoolRoot points the assets at
 * a temporary folder for one scope and resets FakeNames on entry and exit, because both the assets
 * root and the pool are shared by the whole process. NextCodePoint and Drawable decode the shipped
 * names and check that their characters can be shown.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/storage/Assets.h"
#include "support/TestWorld.h"
#include "tournament/FakeNames.h"

using namespace platform;

namespace {

// Built from the source directory and not from the assets root, so it leads to the shipped file
// whatever root a test has set.
const std::filesystem::path kPool = std::filesystem::path(BS_SOURCE_DIR) / "assets" / FakeNames::PoolFile;

// Puts a pool file of its own under a temporary assets root; the real root comes back after.
class PoolRoot {
public:
    // The temporary stream closes at the end of its statement, so the file is complete on disk
    // before the root changes and the pool is reset.
    explicit PoolRoot(const std::string& json) {
        std::filesystem::create_directories(dir.path() / "names");
        std::ofstream(dir.path() / FakeNames::PoolFile) << json;
        Assets::SetRoot(dir.path());
        FakeNames::Reset();
    }
    // The folder is a member and is removed after this body has run, so the root has already moved
    // away from it by then.
    ~PoolRoot() {
        Assets::SetRoot({});
        FakeNames::Reset();
    }
    test::TempDir dir;
};

// The first code point of UTF-8 text at `i`, moving `i` past it (the pool is valid UTF-8).
char32_t NextCodePoint(const std::string& s, size_t& i) {
    // Plain char may be signed; without the cast a byte from 0x80 up could be negative and pass as
    // a one-byte character.
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes follow this
    // path.
    const int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    // The lead byte gives its low bits and each later byte adds six. For C3 A9, 0xC3 & 0x1F is 3,
    // and 3 << 6 | 0x29 is 0xE9, the letter é.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(len);
    return cp;
}

// What the interface and the names over the fighters can draw: Latin with its extensions,
// Greek and Cyrillic. Anything else shows as a question mark in the game.
bool Drawable(char32_t cp) {
    // A combining accent such as U+0301 falls in the gap between 0x24F and 0x370 and fails, so
    // accented letters must be single code points.
    return (cp >= 0x20 && cp <= 0x24F) || (cp >= 0x370 && cp <= 0x3FF) || (cp >= 0x400 && cp <= 0x52F);
}

}  // namespace

TEST(FakeNames, TheShippedPoolHas3166NamesOfOneToTenCharactersInLengthOrder) {
    auto pool = FakeNames::ReadPool(kPool);
    ASSERT_TRUE(pool) << pool.error();
    ASSERT_EQ(pool->size(), static_cast<size_t>(FakeNames::PoolSize));
    std::set<int> lengths;
    std::set<std::string> unique;
    int previous = 0, accentedOrOther = 0, handles = 0;
    for (const std::string& name : *pool) {
        // Malformed UTF-8 counts as -1, so the check for at least 1 also stops bad text before
        // NextCodePoint, which does no bounds checks, walks over it.
        int n = FakeNames::CharacterCount(name);
        ASSERT_GE(n, 1) << name;
        ASSERT_LE(n, 10) << name;
        ASSERT_GE(n, previous) << name << " breaks the length order";
        previous = n;
        lengths.insert(n);
        unique.insert(name);
        // More bytes than characters means the name holds something outside ASCII: "Noé" has three
        // characters in four bytes.
        accentedOrOther += static_cast<int>(n != static_cast<int>(name.size()));
        handles += static_cast<int>(name.find(' ') != std::string::npos);
        for (size_t i = 0; i < name.size();) {
            const char32_t cp = NextCodePoint(name, i);
            EXPECT_TRUE(Drawable(cp)) << name << " has U+" << std::hex << static_cast<uint32_t>(cp);
        }
    }
    EXPECT_EQ(lengths.size(), 10u);  // every length from 1 to 10 occurs
    EXPECT_EQ(unique.size(), pool->size());
    // Mostly plain Latin first names, some two-word handles, a few others.
    EXPECT_GT(accentedOrOther, 20);
    // Integer division: with 3166 names the limit is 316, so at most 315 may hold such characters.
    EXPECT_LT(accentedOrOther, static_cast<int>(pool->size()) / 10);
    EXPECT_GT(handles, 100);
}

TEST(FakeNames, TheGameReadsThePoolFromItsAssets) {
    FakeNames::Reset();
    EXPECT_EQ(FakeNames::fakePlayerNameArray().size(), static_cast<size_t>(FakeNames::PoolSize));
    // The first entry is compared with a separate read of the shipped file, because the size alone
    // would not show which file was used.
    EXPECT_EQ(FakeNames::fakePlayerNameArray().front(), FakeNames::ReadPool(kPool)->front());
    FakeNames::Reset();
}

TEST(FakeNames, CharactersAreCodePointsNotBytes) {
    EXPECT_EQ(FakeNames::CharacterCount("Mira"), 4);
    EXPECT_EQ(FakeNames::CharacterCount("Noé"), 3);
    EXPECT_EQ(FakeNames::CharacterCount("Σαο"), 3);
    EXPECT_EQ(FakeNames::CharacterCount("Red Fox"), 7);
    EXPECT_EQ(FakeNames::CharacterCount("\xC3"), -1);    // cut short
    EXPECT_EQ(FakeNames::CharacterCount("a\x80z"), -1);  // a stray continuation byte
}

TEST(FakeNames, TheLastEntryIsNeverDrawnAndTheOthersAre) {
    PoolRoot root(R"({"names": ["Al", "Bo", "Zed"]})");
    test::TestWorld world;
    std::set<std::string> drawn;
    // If both names can be drawn, 400 draws make missing one of them practically impossible, while
    // one "Zed" would spoil the set.
    for (int i = 0; i < 400; ++i) drawn.insert(FakeNames::GetRandomName());
    EXPECT_EQ(drawn, (std::set<std::string>{"Al", "Bo"}));
}

TEST(FakeNames, ABadPoolFileIsRefusedWithTheFieldAndAFallbackNamesTheRivals) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"not json", "fake_names.json:1:"},
        {R"({"names": "Al"})", "names"},
        {R"({"names": ["Al", 7]})", "names[1]"},
        {R"({"names": ["Al", ""]})", "1 to 10 characters"},
        {R"({"names": ["Al", "Bartholomew"]})", "1 to 10 characters"},
        {R"({"names": ["Bob", "Al"]})", "length order"},
        {"{\"names\": [\"Al\", \"B\xff\"]}", "fake_names.json"},
        {R"({"names": ["Al"]})", "at least 2 names"},
    };
    // Each case gets its own root. The file is first read directly for the error text, then
    // through the game's own path for the fallback.
    for (const Case& c : cases) {
        PoolRoot root(c.json);
        auto pool = FakeNames::ReadPool(root.dir.path() / FakeNames::PoolFile);
        ASSERT_FALSE(pool) << c.json;
        EXPECT_NE(pool.error().find(c.message), std::string::npos) << c.json << " -> " << pool.error();
        // Capturing starts after the direct read, so the expected line has to come from the call
        // below.
        test::LogCapture logs;
        const auto& fallback = FakeNames::fakePlayerNameArray();
        // Two names are the least that works, since the last entry is not drawn.
        EXPECT_GE(fallback.size(), 2u) << c.json;
        EXPECT_TRUE(logs.Contains("built-in pool")) << c.json;
    }
}
