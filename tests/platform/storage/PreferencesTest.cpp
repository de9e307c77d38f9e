/*
 * Checks the SQLite-backed preference store and the static PlayerPrefs front that forwards to it.
 * Preferences opens its file in the constructor, and tests prove persistence by ending one store's
 * scope and opening a second on the same path. A file that cannot be used is moved aside and
 * replaced with a new store, and a path that cannot be opened leaves the store working in memory
 * only. PlayerPrefs works on whichever store was last passed to Use, so that pointer must be
 * cleared before the store is destroyed.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The order of the members matters: file is initialised from dir, so dir has to be declared first.
class PreferencesTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path file = dir.path() / "prefs.sqlite";

    // Names only, sorted because the iterator's order is unspecified.
    std::vector<fs::path> Listing() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PreferencesTest, ValuesSurviveReopen) {
    // Were keys pasted into the SQL text, this one would close the statement and drop the table;
    // it must come back as ordinary data.
    const std::string hostileKey = "name'); DROP TABLE prefs; --";
    {
        Preferences p(file);
        ASSERT_TRUE(p.persistent());
        p.SetInt("coins", 1250);
        p.SetInt("negative", -7);
        p.SetFloat("volume", 0.25f);
        // Non-ASCII UTF-8 bytes and double quotes have to survive the round trip unchanged.
        p.SetString("nick", "Brick \xC3\xA9 \"quoted\"");
        p.SetString(hostileKey, "still a key");
        p.SetInt("coins", 1300);  // overwrite, not a second row
        EXPECT_TRUE(p.Save());
    }
    Preferences p(file);
    EXPECT_EQ(p.GetInt("coins"), 1300);
    EXPECT_EQ(p.GetInt("negative"), -7);
    EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.25f);
    EXPECT_EQ(p.GetString("nick"), "Brick \xC3\xA9 \"quoted\"");
    EXPECT_EQ(p.GetString(hostileKey), "still a key");
    std::vector<std::string> keys = {"coins", hostileKey, "negative", "nick", "volume"};
    std::sort(keys.begin(), keys.end());
    // Keys() returns names in sorted order, so the expected list is sorted the same way instead of
    // following the order of insertion.
    EXPECT_EQ(p.Keys(), keys);
}

TEST_F(PreferencesTest, MissingOrOtherTypeGivesDefault) {
    Preferences p(file);
    p.SetInt("i", 3);
    p.SetFloat("f", 1.5f);
    p.SetString("s", "12");
    p.SetString("empty", "");

    EXPECT_EQ(p.GetInt("absent", 42), 42);
    EXPECT_FLOAT_EQ(p.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(p.GetString("absent", "dflt"), "dflt");
    EXPECT_EQ(p.GetInt("absent"), 0);

    // Types are strict in both directions: an int is not widened to a float, and 1.5 is not cut
    // down to 1 but gives the default.
    EXPECT_FLOAT_EQ(p.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("i", "dflt"), "dflt");
    EXPECT_EQ(p.GetInt("f", -1), -1);
    EXPECT_EQ(p.GetString("f", "dflt"), "dflt");
    EXPECT_EQ(p.GetInt("s", -1), -1);  // "12" is a string, not a number
    EXPECT_FLOAT_EQ(p.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("empty", "dflt"), "");  // stored empty is not missing

    // Setting another type replaces the value and its type.
    p.SetString("i", "three");
    EXPECT_EQ(p.GetInt("i", -1), -1);
    EXPECT_EQ(p.GetString("i"), "three");
    EXPECT_EQ(p.TypeOf("i"), Preferences::Type::String);
    EXPECT_EQ(p.TypeOf("f"), Preferences::Type::Float);
    EXPECT_EQ(p.TypeOf("absent"), Preferences::Type::None);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllPersist) {
    {
        Preferences p(file);
        p.SetInt("a", 1);
        p.SetInt("b", 2);
        p.SetString("c", "x");
        p.DeleteKey("a");
        // Deleting a key that does not exist is a harmless no-op.
        p.DeleteKey("never-set");
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_TRUE(p.HasKey("b"));
    }
    {
        // The first store was closed without a call to Save(), so this also shows that sets and
        // deletes reach the file without one.
        Preferences p(file);
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_EQ(p.GetInt("a", 9), 9);
        EXPECT_EQ(p.Keys(), (std::vector<std::string>{"b", "c"}));
        p.DeleteAll();
        EXPECT_TRUE(p.Keys().empty());
    }
    Preferences p(file);
    EXPECT_TRUE(p.Keys().empty());
    EXPECT_FALSE(p.HasKey("b"));
}

TEST_F(PreferencesTest, BadFileIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        // The makers return void because ASSERT macros use a bare return, which a function
        // returning a value would not compile with.
        std::function<void(const fs::path&)> make;
    };
    std::vector<Case> cases = {
        {"text",
         [](const fs::path& f) { ASSERT_TRUE(WriteFileAtomic(f, "coins=1250\nthis is no database\n")); }},
        {"4 KiB of filler",
         [](const fs::path& f) { ASSERT_TRUE(WriteFileAtomic(f, std::string(4096, '\x5a'))); }},
        {"damaged database",
         [](const fs::path& f) {
             {
                 // The inner scope closes the database before its bytes are read. The 200 values
                 // of 100 bytes come to 20000 bytes, so the file reaches well past offset 4096,
                 // where the damage starts.
                 Preferences p(f);
                 for (int i = 0; i < 200; ++i) p.SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             // Keep SQLite's header, scribble over the pages after it.
             auto bytes = ReadFile(f);
             ASSERT_TRUE(bytes);
             std::string b = *bytes;
             // The pattern depends only on the offset, so the damage is the same on each run.
             for (size_t i = 4096; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
             ASSERT_TRUE(WriteFileAtomic(f, b));
         }},
        {"foreign layout",
         [](const fs::path& f) {
             // A sound database, but its prefs table is not ours.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, amount INTEGER)", nullptr, nullptr,
                                    nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its replacement store and its kept-aside copy behind; both are
        // cleared so each case starts with a single file.
        for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        c.make(file);
        // The bytes are taken before the store opens the file, as opening it is what moves the
        // file away.
        const std::string original = *ReadFile(file);

        test::LogCapture logs;
        Preferences p(file);
        EXPECT_TRUE(p.persistent());
        EXPECT_TRUE(p.Keys().empty());
        ASSERT_FALSE(p.keptAside().empty());
        EXPECT_NE(p.keptAside().filename().string().find("prefs.sqlite.corrupt-"), std::string::npos);
        EXPECT_EQ(*ReadFile(p.keptAside()), original);  // nothing of the player's is lost
        EXPECT_TRUE(logs.Contains(p.keptAside().string()));

        p.SetInt("fresh", 1);
        // Opened while p is still alive, so the value must already have been committed to the file
        // and not just be held by p.
        Preferences again(file);  // the replacement is a healthy store
        EXPECT_EQ(again.GetInt("fresh"), 1);
        // An empty keptAside() means that this opening found nothing wrong with the file.
        EXPECT_TRUE(again.keptAside().empty());
    }
}

TEST_F(PreferencesTest, EmptyFileIsANewStoreNotACorruptOne) {
    ASSERT_TRUE(WriteFileAtomic(file, ""));
    Preferences p(file);
    EXPECT_TRUE(p.persistent());
    EXPECT_TRUE(p.keptAside().empty());
    // SQLite accepts a zero-length file as an empty database. The listing is taken while the store
    // is open, so it rules out side files as well as a kept-aside copy.
    EXPECT_EQ(Listing(), std::vector<fs::path>{"prefs.sqlite"});
}

TEST_F(PreferencesTest, UnreachableFolderFallsBackToMemory) {
    test::LogCapture logs;
    Preferences p(dir.path() / "no" / "such" / "folder" / "prefs.sqlite");
    EXPECT_FALSE(p.persistent());
    p.SetInt("coins", 5);  // the session still works
    EXPECT_EQ(p.GetInt("coins"), 5);
    // Save() reports false because nothing was written to disk, although the value can be read
    // back from memory.
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(logs.Contains("no/such/folder/prefs.sqlite"));
    // The store must not create missing parent folders by itself.
    EXPECT_FALSE(fs::exists(dir.path() / "no"));
}

TEST_F(PreferencesTest, DumpNamesEveryKeyWithItsType) {
    Preferences p(file);
    p.SetInt("coins", 3);
    p.SetFloat("volume", 0.5f);
    p.SetString("nick", "Bob");
    auto dump = nlohmann::json::parse(p.DumpJson());
    EXPECT_EQ(dump.size(), 3u);
    EXPECT_EQ(dump["coins"]["type"], "int");
    EXPECT_EQ(dump["coins"]["value"], 3);
    EXPECT_EQ(dump["volume"]["type"], "float");
    // 0.5 has an exact binary form, so widening the stored float to double loses nothing and a
    // strict comparison holds.
    EXPECT_DOUBLE_EQ(dump["volume"]["value"].get<double>(), 0.5);
    EXPECT_EQ(dump["nick"]["type"], "string");
    EXPECT_EQ(dump["nick"]["value"], "Bob");
}

TEST_F(PreferencesTest, PlayerPrefsForwardsToTheStoreInUse) {
    // The store in use is static, so the test begins by clearing whatever was set before. With no
    // store, reads return the default.
    PlayerPrefs::Use(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
    PlayerPrefs::SetInt("coins", 1);  // dropped with a log line, not a crash
    {
        Preferences p(file);
        PlayerPrefs::Use(&p);
        PlayerPrefs::SetInt("coins", 11);
        PlayerPrefs::SetFloat("volume", 0.75f);
        PlayerPrefs::SetString("nick", "Ann");
        EXPECT_EQ(p.GetInt("coins"), 11);
        EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
        PlayerPrefs::DeleteKey("volume");
        EXPECT_FALSE(p.HasKey("volume"));
        EXPECT_EQ(PlayerPrefs::GetString("nick"), "Ann");
        // Cleared while p is still alive; otherwise the static front would keep a pointer to a
        // destroyed object.
        PlayerPrefs::Use(nullptr);
    }
    // The temporary store reads the file after p has closed, which shows that the forwarded write
    // was persisted.
    EXPECT_EQ(Preferences(file).GetInt("coins"), 11);
}

}  // namespace
