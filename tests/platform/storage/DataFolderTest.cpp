/*
 * Checks how the data folder is chosen, created, opened and remembered. Locate turns an override
 * and two environment values into a path, and takes them as arguments so the cases need no change
 * to the real environment. Prepare creates the folder and clears stale temporaries, while
 * OpenReadOnly accepts a missing folder and leaves the disk as it was. The current folder is state
 * shared by the process, which has to be set before it is read.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(DataFolder, LocatesByOverrideThenXdgThenHome) {
    struct Case {
        std::string overrideDir;
        const char* xdg;
        const char* home;
        std::string expected;  // empty: an error
    };
    // The override is taken as it stands, while the other two sources get a suffix: "/x/data"
    // becomes "/x/data/bricksiege". An empty value counts as unset, so the third row falls through
    // to the home folder.
    const std::vector<Case> cases = {
        {"/tmp/mine", "/x", "/h", "/tmp/mine"},
        {"", "/x/data", "/h", "/x/data/bricksiege"},
        {"", "", "/h", "/h/.local/share/bricksiege"},
        {"", "relative/data", "/h", "/h/.local/share/bricksiege"},  // relative XDG values are ignored
        {"", nullptr, "/home/p/", "/home/p/.local/share/bricksiege"},
        {"", nullptr, nullptr, ""},
        {"", "", "", ""},
    };
    for (auto& c : cases) {
        // Null pointers are replaced with text because appending a null char pointer to a string
        // is undefined.
        SCOPED_TRACE(c.overrideDir + "|" + (c.xdg ? c.xdg : "null") + "|" + (c.home ? c.home : "null"));
        auto r = DataFolder::Locate(c.overrideDir, c.xdg, c.home);
        if (c.expected.empty()) {
            EXPECT_FALSE(r);
            EXPECT_NE(r.error().find("HOME"), std::string::npos);
        } else {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r->string(), c.expected);
        }
    }
    // A relative override is accepted, unlike a relative XDG value, but comes back absolute so
    // that a later change of working folder cannot move it.
    auto relativeOverride = DataFolder::Locate("some/dir", nullptr, nullptr);
    ASSERT_TRUE(relativeOverride);
    EXPECT_TRUE(relativeOverride->is_absolute());
}

TEST(DataFolder, PrepareCreatesTheFolderOrNamesWhyNot) {
    test::TempDir dir;
    // Neither "a" nor "b" exists yet, so the whole chain has to be created.
    fs::path nested = dir.path() / "a" / "b" / "bricksiege";
    auto made = DataFolder::Prepare(nested.string());
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(DataFolder::Prepare(nested.string()));  // already there

    fs::path blocker = dir.path() / "file";
    ASSERT_TRUE(WriteFileAtomic(blocker, "x"));
    // Two ways a file can be in the way: as the folder itself, and as a parent of it. Both errors
    // must name the path that was asked for.
    for (const fs::path& bad : {blocker, blocker / "below"}) {
        auto r = DataFolder::Prepare(bad.string());
        EXPECT_FALSE(r);
        EXPECT_NE(r.error().find(bad.string()), std::string::npos) << r.error();
    }
}

TEST(DataFolder, OpeningAtStartClearsWhatInterruptedWritesLeft) {
    test::TempDir dir;
    // A writer killed between creating its temporary file and the rename; the pid is
    // beyond any the system hands out, so that process is surely gone.
    const fs::path stale = dir.path() / ".PlayerProgress_{0}.dat.tmp-2147483646-4";
    ASSERT_TRUE(WriteFileAtomic(stale, "half a record"));
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "PlayerProgress_{0}.dat", "the record"));
    // Clearing is part of Prepare, so the stale file goes without a separate call, and the record
    // beside it must survive.
    ASSERT_TRUE(DataFolder::Prepare(dir.path().string()));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(*ReadFile(dir.path() / "PlayerProgress_{0}.dat"), "the record");
}

TEST(DataFolder, ReadOnlyOpeningCreatesAndClearsNothing) {
    test::TempDir dir;
    const fs::path missing = dir.path() / "a" / "bricksiege";
    auto r = DataFolder::OpenReadOnly(missing.string());
    ASSERT_TRUE(r) << r.error();
    // A missing folder is not an error here: its path is returned although nothing exists there.
    EXPECT_EQ(*r, missing);
    EXPECT_FALSE(fs::exists(dir.path() / "a"));

    const fs::path leftover = dir.path() / ".PlayerProgress_{0}.dat.tmp-2147483646-4";
    ASSERT_TRUE(WriteFileAtomic(leftover, "half"));
    ASSERT_TRUE(DataFolder::OpenReadOnly(dir.path().string()));
    EXPECT_TRUE(fs::exists(leftover));

    // An existing path that is a file is still refused, since it can never serve as a folder.
    auto file = DataFolder::OpenReadOnly(leftover.string());
    EXPECT_FALSE(file);
    EXPECT_NE(file.error().find(leftover.string()), std::string::npos) << file.error();
}

TEST(DataFolder, CurrentFolderMustBeSetBeforeUse) {
    // Starts from a known state, as an earlier test in the same process may have set a folder. The
    // closing Reset does the same for the tests that follow.
    DataFolder::Reset();
    EXPECT_FALSE(DataFolder::IsSet());
    EXPECT_THROW(DataFolder::Get(), std::logic_error);
    DataFolder::Set("/tmp/somewhere");
    EXPECT_EQ(DataFolder::Get(), fs::path("/tmp/somewhere"));
    DataFolder::Reset();
}

}  // namespace
