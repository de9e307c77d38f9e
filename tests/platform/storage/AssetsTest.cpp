/*
 * Checks how asset paths become files under a root folder, and how JSON is loaded through them.
 * Assets keeps one root for the whole process, so tests override it through RootGuard, whose
 * destructor brings the default back. Resources::Load resolves against that same root, which is
 * why its test writes real files into a temporary folder before loading.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/storage/Assets.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Resources.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// SetRoot with an empty path means no override, so the default returns even when an ASSERT leaves
// the test early.
struct RootGuard {
    explicit RootGuard(const fs::path& p) { Assets::SetRoot(p); }
    ~RootGuard() { Assets::SetRoot({}); }
};

TEST(Assets, ResolveStaysInsideTheRoot) {
    test::TempDir dir;
    RootGuard root(dir.path());
    auto ok = Assets::Resolve("menus/./shop.json");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(*ok, dir.path() / "menus" / "shop.json");

    struct Case {
        std::string path;
        std::string says;
    };
    // The last path needs its length of 12 spelled out: built from the bare literal, the string
    // would end at the NUL and become an acceptable "shop.json".
    const std::vector<Case> refused = {
        {"../prefs.sqlite", "escapes"},
        {"menus/../../etc/passwd", "escapes"},
        {"menus/..", "escapes"},
        {"/etc/passwd", "absolute"},
        {"", "empty"},
        {".", "names no file"},
        {std::string("shop.json\0/x", 12), "NUL"},
    };
    for (auto& c : refused) {
        SCOPED_TRACE(c.path);
        auto r = Assets::Resolve(c.path);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
}

TEST(Assets, DefaultRootWhenNoOverride) {
    Assets::SetRoot({});
    fs::path fallback = Assets::Root();
    EXPECT_EQ(fallback.filename(), "assets");
    {
        RootGuard root("/tmp/elsewhere");
        EXPECT_EQ(Assets::Root(), fs::path("/tmp/elsewhere"));
    }
    EXPECT_EQ(Assets::Root(), fallback);
}

TEST(Resources, LoadsJsonByAddressAndNamesBadFiles) {
    test::TempDir dir;
    RootGuard root(dir.path());
    fs::create_directories(dir.path() / "menus");
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "menus" / "shop.json", R"({"items": [1, 2, 3]})"));
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "menus" / "city.json", "{\n  \"x\": [1,\n}"));

    for (const char* address : {"menus/shop", "menus/shop.json"}) {
        auto doc = Resources::Load(address);
        ASSERT_TRUE(doc) << doc.error();
        EXPECT_EQ((*doc)["items"].size(), 3u);
    }
    auto bad = Resources::Load("menus/city");
    ASSERT_FALSE(bad);
    // The address carried no extension, yet the message names city.json. Position 3:1 is the
    // closing brace met where a second array element was due.
    EXPECT_NE(bad.error().find("menus/city.json:3:1: "), std::string::npos) << bad.error();

    EXPECT_FALSE(Resources::Load("menus/absent"));
    auto escape = Resources::Load("../outside");
    ASSERT_FALSE(escape);
    EXPECT_NE(escape.error().find("escapes"), std::string::npos);
}

}  // namespace
