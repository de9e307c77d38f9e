/*
 * Checks what a start does when the preferences store cannot say whether the player has been here
 * before. Helpers lay down a healthy store with a good save, a test then damages or locks the
 * store, and Start opens it and loads the player data as a new launch would. A damaged or busy
 * store must leave the save as it is, while an absent one counts as a first start and brings the
 * defaults. The last test opens the data read-only and compares the whole folder before and after.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "data/NrbfStream.h"
#include "data/PrefKeys.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Compared as a whole with the output of ToJson, so it keeps the writer's member order and has no
// spaces.
const std::string kSavedJson =
    R"({"UserName":"Ana","Progress":{"Money":250,"XP":40,"Level":7,"CurrnetHealth":80,"MaxHealth":120},"User_Config":{"Music":true,"Vibration":false}})";
const std::string kDefaultJson = User{}.ToJson();

// Scribbles on the key index so that lookups of "UserContent" miss the row; the
// quick check of SQLite passes such a file.
void DamageKeyIndex(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    int root = 0, pageSize = 0;
    // SQLite itself is asked where the index begins, so the damage lands in the index and not in
    // the table row that holds the same key text.
    ASSERT_EQ(
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                           "WHERE type = 'index' AND tbl_name = 'prefs'",
                           -1, &s, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    root = sqlite3_column_int(s, 0);
    pageSize = sqlite3_column_int(s, 1);
    // Finalized first, since sqlite3_close refuses to close a connection that still has an open
    // statement. The file is then edited with no connection on it.
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::string bytes = *ReadFile(file);
    // SQLite numbers its pages from 1: root page 3 with pages of 4096 bytes begins at byte 8192.
    const size_t page = static_cast<size_t>(root - 1) * static_cast<size_t>(pageSize);
    size_t at = bytes.find(PrefKeys::UserContent, page);
    // A key that is not found gives npos, which fails this check just as a hit beyond the index
    // page does.
    ASSERT_LT(at, page + static_cast<size_t>(pageSize));
    // Offset 10 is the last of the key's 11 letters. The length stays the same, so the layout of
    // the page is not disturbed.
    bytes[at + 10] = 'u';  // "UserContenu": still in order, no longer the key
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
}

// A data folder after an earlier run: a healthy store with both markers and a good save.
class StoreTrust : public ::testing::Test {
protected:
    fs::path Store() const { return dir.path() / "prefs.sqlite"; }
    fs::path SavePath() const { return dir.path() / PrefsManager::FileName; }
    // An error comes back as text in angle brackets, so a failed comparison shows the reason. No
    // flush is needed after Start, whose manager finishes its pending saves when it is destroyed.
    std::string SavedText() const {
        auto bytes = ReadFile(SavePath());
        if (!bytes) return "<" + bytes.error() + ">";
        auto text = NrbfStream::ReadStringRoot(*bytes);
        return text ? *text : "<" + text.error() + ">";
    }
    void EarlierRun() {
        {
            // The inner scope closes the store, so a test can damage a file that nobody holds
            // open.
            Preferences p(Store());
            p.SetInt("AppLoading", 1);
            p.SetInt(PrefKeys::UserContent, 1);
            p.SetInt(PrefKeys::NewUI, 1);
            p.SetInt("Step", 3);
        }
        ASSERT_TRUE(WriteFileAtomic(SavePath(), NrbfStream::WriteStringRoot(kSavedJson)));
    }
    // One start of the player data on the store as it now is.
    User Start(const PreferencesOptions& options = {}) {
        Preferences prefs(Store(), options);
        PlayerPrefs::Use(&prefs);
        // The manager is a temporary that ends with this statement, while the store is still open
        // behind the facade. Just the record outlives it.
        User loaded = UserDataManager(dir.path()).UserData;
        PlayerPrefs::Use(nullptr);
        return loaded;
    }
    int CountKeptAside() const {
        int n = 0;
        // Searching backwards from position 0 can match at the start alone, so this counts names
        // that begin with the prefix.
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) ++n;
        return n;
    }

    test::TempDir dir;
};

TEST_F(StoreTrust, AStoreThatCannotVouchNeverCostsTheSave) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> malform;
        bool keptAside;  // the damaged store is moved aside for rescue
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const fs::path& f) { ASSERT_TRUE(WriteFileAtomic(f, std::string(5000, '\x5a') + "garbage")); },
         true},
        {"truncated by 1 byte",
         [](const fs::path& f) {
             std::string b = *ReadFile(f);
             // One byte less and the size is no longer a whole number of pages.
             ASSERT_TRUE(WriteFileAtomic(f, b.substr(0, b.size() - 1)));
         },
         true},
        {"key index damaged", DamageKeyIndex, true},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         false},
        {"a dangling symbolic link",
         [](const fs::path& f) {
             fs::remove(f);
             // The folder "gone" does not exist, so SQLite can neither open the target of the link
             // nor create it.
             fs::create_symlink(f.parent_path() / "gone" / "prefs.sqlite", f);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder case leaves a directory under the store's name, which needs remove_all, and
        // files moved aside earlier would spoil the count below.
        for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        EarlierRun();
        c.malform(Store());

        test::LogCapture logs;
        EXPECT_EQ(Start().ToJson(), kSavedJson);
        EXPECT_EQ(SavedText(), kSavedJson);
        EXPECT_TRUE(logs.Contains("cannot vouch")) << c.name;
        EXPECT_EQ(CountKeptAside(), c.keptAside ? 1 : 0);
        // The next start, on whatever store there is now, still has the player's record.
        EXPECT_EQ(Start().ToJson(), kSavedJson);
    }
}

TEST_F(StoreTrust, AStoreLockedByAnotherConnectionIsWaitedForAndThenNotTrusted) {
    EarlierRun();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Store().c_str(), &other), SQLITE_OK);
    // The lock is held until the COMMIT below, which comes after the start has used up its 300 ms
    // of waiting.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        test::LogCapture logs;
        EXPECT_EQ(Start({.busyWaitMs = 300}).ToJson(), kSavedJson);
        EXPECT_TRUE(logs.Contains("cannot vouch"));
        EXPECT_TRUE(logs.Contains("locked"));
    }
    EXPECT_EQ(SavedText(), kSavedJson);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(CountKeptAside(), 0);  // a busy store is not a damaged one
    EXPECT_EQ(Start().ToJson(), kSavedJson);
}

TEST_F(StoreTrust, ARealFirstStartStillDropsASaveWithoutAStore) {
    // A save left by an earlier install whose preferences are gone.
    ASSERT_TRUE(WriteFileAtomic(SavePath(), NrbfStream::WriteStringRoot(kSavedJson)));
    // The absence of the file is what sets this test apart from the damaged stores: with nothing
    // there, the start is a real first one and the save is not kept.
    ASSERT_FALSE(fs::exists(Store()));
    EXPECT_EQ(Start(), User{});
    EXPECT_EQ(SavedText(), kDefaultJson);
    Preferences p(Store());
    EXPECT_EQ(p.GetInt(PrefKeys::UserContent), 1);
    EXPECT_EQ(p.GetInt(PrefKeys::NewUI), 1);
}

TEST_F(StoreTrust, LookingAtThePlayersDataChangesNothing) {
    // Directory order is unspecified, so the pairs of name and content are sorted to make two
    // listings comparable.
    auto listing = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& e : fs::directory_iterator(dir.path()))
            out.emplace_back(e.path().filename().string(), *ReadFile(e.path()));
        std::sort(out.begin(), out.end());
        return out;
    };
    // What the dump tools do, on a folder that is not there: nothing appears.
    const fs::path absent = dir.path() / "none" / "bricksiege";
    {
        auto folder = DataFolder::OpenReadOnly(absent.string());
        ASSERT_TRUE(folder) << folder.error();
        Preferences prefs(*folder / "prefs.sqlite", {.readOnly = true});
        EXPECT_EQ(prefs.DumpJson(), "{}");
        EXPECT_FALSE(PrefsManager(*folder).LoadUserData());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "none"));

    // And on an earlier run's folder, even one with a leftover of a killed write.
    EarlierRun();
    // The leftover is part of the listing, so tidying it away while merely looking would fail the
    // test.
    ASSERT_TRUE(WriteFileAtomic(dir.path() / ".PlayerProgress_{0}.dat.tmp-2147483646-0", "half"));
    const auto before = listing();
    {
        auto folder = DataFolder::OpenReadOnly(dir.path().string());
        ASSERT_TRUE(folder);
        Preferences prefs(*folder / "prefs.sqlite", {.readOnly = true});
        EXPECT_EQ(prefs.GetInt(PrefKeys::NewUI), 1);
        auto user = PrefsManager(*folder).LoadUserData();
        ASSERT_TRUE(user);
        EXPECT_EQ(user->ToJson(), kSavedJson);
    }
    // A journal or other side file left next to the store would show up here as an extra entry.
    EXPECT_EQ(listing(), before);
}

}  // namespace
