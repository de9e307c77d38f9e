/*
 * Checks a key and value store kept in an SQLite file, mostly by what it leaves on disk. Tests
 * write through one Preferences object, let its scope end to close the database, then reopen the
 * file or compare its bytes and the folder's listing. Damaged stores must be set aside and
 * replaced, while busy, unreachable or read-only ones must be left untouched. The last test covers
 * PlayerPrefs, a static front that forwards to whichever store was handed to it and does not own
 * it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A small store such as a first run leaves.
void MakeStore(const fs::path& f) {
    // The store closes when this function returns, so callers can read or damage the file as plain
    // bytes.
    Preferences p(f);
    for (const char* key : {"AppLoading", "UserContent", "NewUI"}) p.SetInt(key, 1);
}

// Changes one key in the key index only, so that lookups miss it while the quick
// check of SQLite still passes.
void DamageKeyIndex(const fs::path& f) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Asks the database itself for the index's root page and the page size, so the byte offset
    // holds whatever layout the store was given.
    ASSERT_EQ(
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                           "WHERE type = 'index' AND tbl_name = 'prefs'",
                           -1, &s, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const size_t pageSize = static_cast<size_t>(sqlite3_column_int(s, 1));
    // SQLite numbers pages from 1. With root page 3 and pages of 4096 bytes, the index starts at
    // byte 8192.
    const size_t page = static_cast<size_t>(sqlite3_column_int(s, 0) - 1) * pageSize;
    // The statement must be finalized before the close, or sqlite3_close refuses with a busy
    // result and the connection stays open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::string b = *ReadFile(f);
    // The table's own row holds the same text, so the search starts at the index page. The check
    // below rejects a hit past that page, and also a miss, since npos is larger than any offset.
    size_t at = b.find("UserContent", page);
    ASSERT_LT(at, page + pageSize);
    // Offset 10 is the final "t", so the entry becomes "UserContenu". Length and sort order stay
    // as they were, which keeps the page well formed while it disagrees with the table.
    b[at + 10] = 'u';
    ASSERT_TRUE(WriteFileAtomic(f, b));
}

// Another connection holding the store's write lock.
class Locker {
public:
    explicit Locker(const fs::path& f) {
        EXPECT_EQ(sqlite3_open(f.c_str(), &db_), SQLITE_OK);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first read or write
        // and leave the store free.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Locker() { Release(); }
    // Can be called twice: the null pointer marks the lock as already given up, so the destructor
    // does nothing after an early release.
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

class PreferencesTest : public ::testing::Test {
protected:
    // Must stay above the file member, whose initializer uses it; members are initialized in order
    // of declaration.
    test::TempDir dir;
    fs::path file = dir.path() / "prefs.sqlite";

    std::vector<fs::path> Listing() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PreferencesTest, ValuesSurviveReopen) {
    // As part of the SQL text this key would end the statement and drop the table. It has to come
    // back as an ordinary key.
    const std::string hostileKey = "name'); DROP TABLE prefs; --";
    {
        Preferences p(file);
        ASSERT_TRUE(p.persistent());
        p.SetInt("coins", 1250);
        p.SetInt("negative", -7);
        p.SetFloat("volume", 0.25f);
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
    // Sorted in code because Keys returns its names in order, and the hostile key's place among
    // them is easy to get wrong by hand.
    std::sort(keys.begin(), keys.end());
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

    // Getters do not convert: a value stored as another type counts as missing and yields the
    // caller's default, even from int to float.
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
        // Deleting a key that was not set is harmless and must not disturb the others.
        p.DeleteKey("never-set");
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_TRUE(p.HasKey("b"));
    }
    {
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

// Each case builds one kind of bad file, then the shared loop demands the same result: an empty
// working store, the old bytes kept under another name, and a log line saying where.
TEST_F(PreferencesTest, BadFileIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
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
                 Preferences p(f);
                 // 200 values of 100 bytes come to at least 20000 bytes, so the file reaches well
                 // past the first 4096 that are spared below.
                 for (int i = 0; i < 200; ++i) p.SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             // Keep SQLite's header, scribble over the pages after it.
             auto bytes = ReadFile(f);
             ASSERT_TRUE(bytes);
             std::string b = *bytes;
             for (size_t i = 4096; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
             ASSERT_TRUE(WriteFileAtomic(f, b));
         }},
        {"truncated by 1 byte",
         [](const fs::path& f) {
             MakeStore(f);
             std::string b = *ReadFile(f);
             // One byte short, the file's size is no longer a whole number of pages, although the
             // header and nearly all the data are intact.
             ASSERT_TRUE(WriteFileAtomic(f, b.substr(0, b.size() - 1)));
         }},
        {"key index damaged",
         [](const fs::path& f) {
             MakeStore(f);
             DamageKeyIndex(f);
         }},
        {"foreign layout",
         [](const fs::path& f) {
             // A sound database, but its prefs table is not ours.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
             // SQLite finds no fault with this file, so it can be rejected only by looking at the
             // table's columns.
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, amount INTEGER)", nullptr, nullptr,
                                    nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the files kept aside by the case before, so each case starts from an empty
        // folder.
        for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        c.make(file);
        // Read before the store is opened, because the constructor moves the file away.
        const std::string original = *ReadFile(file);

        // Must exist before the store, which logs from its constructor.
        test::LogCapture logs;
        Preferences p(file);
        EXPECT_TRUE(p.persistent());
        EXPECT_TRUE(p.Keys().empty());
        // The store works but is empty because data was lost, so its lack of keys says nothing
        // about earlier runs.
        EXPECT_FALSE(p.vouches());
        EXPECT_NE(p.problem().find("kept as"), std::string::npos) << p.problem();
        ASSERT_FALSE(p.keptAside().empty());
        EXPECT_NE(p.keptAside().filename().string().find("prefs.sqlite.corrupt-"), std::string::npos);
        EXPECT_EQ(*ReadFile(p.keptAside()), original);  // nothing of the player's is lost
        EXPECT_TRUE(logs.Contains(p.keptAside().string()));

        p.SetInt("fresh", 1);
        // The first store is still open here and Save was not called, so the new key must already
        // be visible to a second connection.
        Preferences again(file);  // the replacement is a healthy store
        EXPECT_EQ(again.GetInt("fresh"), 1);
        EXPECT_TRUE(again.keptAside().empty());
        EXPECT_EQ(again.standing(), Preferences::Standing::Existing);
    }
}

// SQLite takes a file of zero bytes as an empty database, so there is nothing to set aside.
TEST_F(PreferencesTest, EmptyFileIsANewStoreNotACorruptOne) {
    ASSERT_TRUE(WriteFileAtomic(file, ""));
    Preferences p(file);
    EXPECT_TRUE(p.persistent());
    EXPECT_TRUE(p.keptAside().empty());
    EXPECT_EQ(Listing(), std::vector<fs::path>{"prefs.sqlite"});
    // Still, an empty file holds nothing that speaks for earlier runs.
    EXPECT_FALSE(p.vouches());
}

// A store vouches when its content can be believed: either it held data from before, or there was
// no file at all. Anything unusable at the path gives Unknown, because earlier data may exist but
// cannot be seen.
TEST_F(PreferencesTest, OnlyAStoreOfEarlierRunsOrNoneAtAllVouches) {
    {
        Preferences p(file);
        EXPECT_EQ(p.standing(), Preferences::Standing::New);
        EXPECT_TRUE(p.vouches());
        p.SetInt("UserContent", 1);
    }
    EXPECT_EQ(Preferences(file).standing(), Preferences::Standing::Existing);

    // These are things at the path that are not regular files. Opening a pipe to read can block
    // until a writer appears, so its kind has to be found out without such an open.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* problem;
    } cases[] = {
        {"folder", [&] { fs::create_directory(file); }, "a folder"},
        {"dangling link", [&] { fs::create_symlink(dir.path() / "gone" / "prefs.sqlite", file); },
         "leads nowhere"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        c.make();
        Preferences p(file);
        EXPECT_FALSE(p.persistent());
        EXPECT_EQ(p.standing(), Preferences::Standing::Unknown);
        EXPECT_NE(p.problem().find(c.problem), std::string::npos) << p.problem();
        p.SetInt("coins", 5);  // the session still works, in memory
        EXPECT_EQ(p.GetInt("coins"), 5);
        // Nothing was created behind the link or moved aside.
        EXPECT_EQ(Listing(), std::vector<fs::path>{"prefs.sqlite"});
    }
}

TEST_F(PreferencesTest, ABusyStoreIsWaitedForThenLeftAloneForTheSession) {
    MakeStore(file);
    const std::string original = *ReadFile(file);
    {
        Locker lock(file);
        test::LogCapture logs;
        // The short wait keeps the test quick; the lock is held throughout, so the wait is bound
        // to run out.
        Preferences p(file, {.busyWaitMs = 200});
        EXPECT_FALSE(p.persistent());
        EXPECT_FALSE(p.vouches());
        EXPECT_NE(p.problem().find("locked"), std::string::npos) << p.problem();
        EXPECT_TRUE(p.keptAside().empty());  // busy is not damaged
    }
    // Compared after the lock is gone, so the bytes show that giving up on the store did not alter
    // it.
    EXPECT_EQ(*ReadFile(file), original);
    EXPECT_EQ(Listing(), std::vector<fs::path>{"prefs.sqlite"});

    // A lock that goes away while the store waits costs nothing.
    Locker lock(file);
    // The constructor below blocks this thread while it waits, so the lock has to be released from
    // another one.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock.Release();
    });
    // The limit is far above the 300 ms the lock is held, so a slow machine does not turn the wait
    // into a failure.
    Preferences p(file, {.busyWaitMs = 60000});
    // Joined before the scope ends, since the thread uses the lock object and a thread destroyed
    // while joinable ends the program.
    release.join();
    EXPECT_TRUE(p.persistent());
    EXPECT_EQ(p.standing(), Preferences::Standing::Existing);
    EXPECT_EQ(p.GetInt("UserContent"), 1);
}

TEST_F(PreferencesTest, ReadOnlyChangesNothingOnDisk) {
    // Missing: reads as empty, and neither the folder nor the file appears.
    const fs::path absent = dir.path() / "new" / "prefs.sqlite";
    {
        // The parent folder is missing too, so opening must neither fail nor create it.
        Preferences p(absent, {.readOnly = true});
        EXPECT_TRUE(p.Keys().empty());
        EXPECT_EQ(p.DumpJson(), "{}");
        // A write to a read-only store is dropped, not held in memory as it is when a writable
        // store cannot reach its file.
        p.SetInt("coins", 1);
        EXPECT_FALSE(p.HasKey("coins"));
    }
    EXPECT_FALSE(fs::exists(dir.path() / "new"));

    MakeStore(file);
    const std::string original = *ReadFile(file);
    {
        Preferences p(file, {.readOnly = true});
        EXPECT_EQ(p.GetInt("NewUI"), 1);
        EXPECT_EQ(p.Keys().size(), 3u);
        p.SetInt("NewUI", 7);
        p.DeleteAll();
        // Save reports failure, so a caller can tell that the changes above did not reach the
        // disk.
        EXPECT_FALSE(p.Save());
    }
    EXPECT_EQ(*ReadFile(file), original);
    EXPECT_EQ(Listing(), std::vector<fs::path>{"prefs.sqlite"});

    // Damaged: reported, but neither moved aside nor replaced.
    DamageKeyIndex(file);
    // Taken after the damage, as the baseline is now the damaged bytes and not the sound store.
    const std::string damaged = *ReadFile(file);
    {
        Preferences p(file, {.readOnly = true});
        // A damaged store reads as empty instead of handing out the keys that can still be found.
        EXPECT_TRUE(p.Keys().empty());
        EXPECT_FALSE(p.problem().empty());
        EXPECT_TRUE(p.keptAside().empty());
    }
    EXPECT_EQ(*ReadFile(file), damaged);
    EXPECT_EQ(Listing(), std::vector<fs::path>{"prefs.sqlite"});
}

TEST_F(PreferencesTest, UnreachableFolderFallsBackToMemory) {
    test::LogCapture logs;
    // Missing parent folders are not created for a writable store either; the values live in
    // memory and are gone with the object.
    Preferences p(dir.path() / "no" / "such" / "folder" / "prefs.sqlite");
    EXPECT_FALSE(p.persistent());
    p.SetInt("coins", 5);  // the session still works
    EXPECT_EQ(p.GetInt("coins"), 5);
    // False although the set and get above worked: Save speaks for the disk, not for the session.
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(logs.Contains("no/such/folder/prefs.sqlite"));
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
    // 0.5 has an exact binary form, so it passes from float through JSON to double without
    // rounding.
    EXPECT_DOUBLE_EQ(dump["volume"]["value"].get<double>(), 0.5);
    EXPECT_EQ(dump["nick"]["type"], "string");
    EXPECT_EQ(dump["nick"]["value"], "Bob");
}

TEST_F(PreferencesTest, PlayerPrefsForwardsToTheStoreInUse) {
    // The store in use is shared by the process, so the test first detaches whatever was set
    // before. Without a store, reads give the caller's default.
    PlayerPrefs::Use(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
    PlayerPrefs::SetInt("coins", 1);  // dropped with a log line, not a crash
    {
        Preferences p(file);
        PlayerPrefs::Use(&p);
        EXPECT_EQ(PlayerPrefs::Get(), &p);
        PlayerPrefs::SetInt("coins", 11);
        PlayerPrefs::SetFloat("volume", 0.75f);
        PlayerPrefs::SetString("nick", "Ann");
        // Read through the store itself, which shows that the call was forwarded and not kept in
        // PlayerPrefs.
        EXPECT_EQ(p.GetInt("coins"), 11);
        EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
        PlayerPrefs::DeleteKey("volume");
        EXPECT_FALSE(p.HasKey("volume"));
        EXPECT_EQ(PlayerPrefs::GetString("nick"), "Ann");
        // Detached before the scope ends, because the pointer would otherwise outlive the store it
        // points to.
        PlayerPrefs::Use(nullptr);
    }
    // Reopening the file shows that the forwarded value reached the disk, not just the object.
    EXPECT_EQ(Preferences(file).GetInt("coins"), 11);
}

}  // namespace
