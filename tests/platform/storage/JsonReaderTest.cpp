/*
 * Checks JSON parsing errors and the typed reading of fields. ParseJson and LoadJson return a
 * document or a message that starts with name, line and column. JsonReader then walks a parsed
 * document: a bad field does not throw but yields the caller's fallback, is logged, and is added
 * to an error list. Readers handed out for nested objects and array elements report into the list
 * of the reader they came from, so one check of ok() on the root covers the whole document.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonReader.h"
#include "support/TestWorld.h"

using namespace platform;
using nlohmann::json;

namespace {

TEST(LoadJson, SyntaxErrorNamesFileLineAndColumn) {
    struct Case {
        std::string text;
        std::string where;
    };
    // Columns count from 1: in the first text the third line is two blanks, "b" in quotes, a colon
    // and a blank, so the stray comma stands at column 8. The last text holds a complete value
    // followed by a second one, and the error points at where that second one begins.
    const std::vector<Case> cases = {
        {"{\n  \"a\": 1,\n  \"b\": ,\n}", "shop.json:3:8: "},
        {"{\"a\": tru}", "shop.json:1:10: "},  // the literal is judged once "}" is read
        {"", "shop.json:1:1: "},
        {"[1, 2]\n[3]", "shop.json:2:1: "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = ParseJson(c.text, "shop.json");
        ASSERT_FALSE(r);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(r.error().rfind(c.where, 0), 0u) << r.error();
        // The library's messages open with its own exception tag, which must be stripped from what
        // the user reads.
        EXPECT_EQ(r.error().find("json.exception"), std::string::npos) << r.error();
    }
}

TEST(LoadJson, ReadsFilesAndReportsMissingOnes) {
    test::TempDir dir;
    auto file = dir.path() / "level.json";
    ASSERT_TRUE(WriteFileAtomic(file, "{\"bricks\": 40}"));
    // The second argument is the name shown in errors in place of the real path, which here lies
    // in a temporary folder.
    auto ok = LoadJson(file, "assets/level.json");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ((*ok)["bricks"], 40);

    ASSERT_TRUE(WriteFileAtomic(file, "{\"bricks\": 40,,}"));
    auto bad = LoadJson(file, "assets/level.json");
    ASSERT_FALSE(bad);
    // Column 15 is the second comma: the key and its quotes fill columns 2 to 9, the number 40
    // fills 12 and 13, and the permitted comma is at 14.
    EXPECT_EQ(bad.error().rfind("assets/level.json:1:15: ", 0), 0u) << bad.error();

    // Without a display name the message falls back on the path itself.
    auto missing = LoadJson(dir.path() / "nope.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find((dir.path() / "nope.json").string()), std::string::npos)
        << missing.error();
}

TEST(JsonReader, ReadsTypedFieldsThroughNestedPaths) {
    json doc = json::parse(R"({
        "title": "Shop", "open": true, "rate": 2, "scale": 0.5, "count": 3.0,
        "items": [ {"price": 10, "tags": ["a", "b"]}, {"price": 25, "tags": []} ],
        "layout": {"columns": 4}
    })");
    JsonReader r(doc, "shop.json");
    EXPECT_EQ(r.String("title"), "Shop");
    EXPECT_TRUE(r.Bool("open"));
    EXPECT_FLOAT_EQ(r.Float("rate"), 2.0f);  // an integer is a fine float
    EXPECT_FLOAT_EQ(r.Float("scale"), 0.5f);
    EXPECT_EQ(r.Int("count"), 3);  // 3.0 is an integer written by a careless tool
    auto items = r.Array("items");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].Int("price"), 25);
    auto tags = items[0].Array("tags");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1].AsString(), "b");
    EXPECT_EQ(r.Object("layout").Int("columns"), 4);
    // Optional makes absence acceptable: the fallback comes back and no error is recorded, which
    // the ok() check below relies on.
    EXPECT_EQ(r.Int("discount", 7, JsonReader::Optional), 7);
    EXPECT_TRUE(r.ok()) << r.errors().front();
}

TEST(JsonReader, FieldErrorsNameFileAndFieldAndFallBack) {
    json doc = json::parse(R"({
        "items": [ {"price": 1}, {"price": 2}, {"price": 3}, {"price": "cheap"}, {"price": 2.5} ],
        "name": 12, "layout": [], "big": 10000000000, "flag": "yes", "list": {}
    })");
    JsonReader r(doc, "shop.json");
    auto items = r.Array("items");
    ASSERT_EQ(items.size(), 5u);

    // Each case performs one read and tells whether the fallback came out of it; the message is
    // what that read must have recorded.
    struct Case {
        std::function<bool()> readGivesFallback;
        std::string message;
    };
    // 2.5 is refused as an integer because it has a fraction, unlike 3.0. The value of "big" is
    // whole but exceeds what a 32-bit int can hold. Reading through a missing or mistyped object
    // still works and gives the inner fallback.
    const std::vector<Case> cases = {
        {[&] { return items[3].Int("price", -1) == -1; },
         "shop.json: field 'items[3].price': expected an integer, found a string"},
        {[&] { return items[4].Int("price", -1) == -1; },
         "shop.json: field 'items[4].price': expected an integer, found a float"},
        {[&] { return r.String("name", "Shop") == "Shop"; },
         "shop.json: field 'name': expected a string, found an integer"},
        {[&] { return r.Object("layout").Int("columns", 3) == 3; },
         "shop.json: field 'layout': expected an object, found an array"},
        {[&] { return r.Int("big", 5) == 5; }, "shop.json: field 'big': integer out of range"},
        {[&] { return r.Bool("flag", true); }, "shop.json: field 'flag': expected a boolean, found a string"},
        {[&] { return r.Array("list").empty(); },
         "shop.json: field 'list': expected an array, found an object"},
        {[&] { return r.Float("speed", 1.5f) == 1.5f; }, "shop.json: field 'speed': missing"},
        {[&] { return r.Object("theme").Int("hue", 9) == 9; }, "shop.json: field 'theme': missing"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].message);
        test::LogCapture logs;
        // Errors pile up over the cases, so the new message is found by the old list size. Only
        // growth is demanded, since a chained read may record more than one error.
        size_t before = r.errors().size();
        EXPECT_TRUE(cases[i].readGivesFallback());
        ASSERT_GT(r.errors().size(), before);
        EXPECT_EQ(r.errors()[before], cases[i].message);
        EXPECT_TRUE(logs.Contains(cases[i].message));
    }
    EXPECT_FALSE(r.ok());
}

TEST(JsonReader, NonObjectRootIsReportedNotThrown) {
    json doc = json::parse("[1, 2]");
    JsonReader r(doc, "names.json");
    EXPECT_EQ(r.Int("count", 4), 4);
    ASSERT_FALSE(r.ok());
    // The root has no field path, so the message goes straight from the file name to the type
    // mismatch.
    EXPECT_EQ(r.errors()[0], "names.json: expected an object, found an array");
}

}  // namespace
