/*
 * Checks that replacing a file is all or nothing, and that the leftovers of killed writers can be
 * cleared without touching other files. The tests write into a temporary folder of their own, then
 * compare the file's bytes and the folder's listing, so a stray temporary shows up as an extra
 * name. Failures are staged through the hook given to SetAtomicWriteFault, which is asked at the
 * write's steps and makes one fail by returning true. That hook is shared by the whole process, so
 * a test that sets it must clear it before its checks end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>

#include "platform/storage/AtomicFile.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Lists one level of the folder, subfolders included by name. The sort is needed because directory
// iteration has no fixed order, while the callers compare whole vectors.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Makes one step fail for as long as the guard lives. Clearing the hook in the destructor keeps
// the fault out of later writes, even when a test leaves early through an ASSERT.
struct FaultGuard {
    explicit FaultGuard(AtomicWriteStep failing) {
        SetAtomicWriteFault([failing](AtomicWriteStep s) { return s == failing; });
    }
    ~FaultGuard() { SetAtomicWriteFault(nullptr); }
};

TEST(AtomicFile, WritesReplacesAndReadsBack) {
    test::TempDir dir;
    fs::path f = dir.path() / "save.json";
    // The length is given because the bytes hold a zero: a, 0, b, 0xff and newline make 5, whereas
    // the plain constructor would stop after "a".
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(WriteFileAtomic(f, "first"));
    EXPECT_EQ(*ReadFile(f), "first");
    ASSERT_TRUE(WriteFileAtomic(f, binary));
    EXPECT_EQ(*ReadFile(f), binary);
    // Empty content is a valid write: the file must remain and read back as zero bytes, not count
    // as missing.
    ASSERT_TRUE(WriteFileAtomic(f, ""));
    EXPECT_EQ(*ReadFile(f), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(AtomicFile, InterruptedWriteLeavesOldFileWholeAndNoTemporary) {
    // The two contents differ in both letter and length, so a truncated, mixed or overlong file
    // cannot equal the old one.
    const std::string oldContent(10000, 'o');
    const std::string newContent(20000, 'n');
    for (auto step :
         {AtomicWriteStep::Open, AtomicWriteStep::Write, AtomicWriteStep::Sync, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        test::TempDir dir;
        fs::path f = dir.path() / "save.json";
        ASSERT_TRUE(WriteFileAtomic(f, oldContent));
        // The lambda bounds the guard's life to this one write, so the hook is cleared before the
        // results are checked.
        Status s = [&] {
            FaultGuard fault(step);
            return WriteFileAtomic(f, newContent);
        }();
        EXPECT_FALSE(s);
        // The error must carry the final path the caller passed, which is the name the caller can
        // act on.
        EXPECT_NE(s.error().find(f.string()), std::string::npos) << s.error();
        EXPECT_EQ(*ReadFile(f), oldContent);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
    }
}

TEST(AtomicFile, FailedFolderSyncStillLeavesTheNewFileWhole) {
    test::TempDir dir;
    fs::path f = dir.path() / "save.json";
    ASSERT_TRUE(WriteFileAtomic(f, "old"));
    // Syncing the folder comes after the rename, so the new bytes are already in place when this
    // step fails. A failed Status therefore does not prove that the old content is still there.
    Status s = [&] {
        FaultGuard fault(AtomicWriteStep::SyncFolder);
        return WriteFileAtomic(f, "new");
    }();
    EXPECT_FALSE(s);
    EXPECT_EQ(*ReadFile(f), "new");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(AtomicFile, CleanUpTakesOnlyTheLeftoversOfInterruptedWrites) {
    test::TempDir dir;
    const fs::path d = dir.path();
    const std::string self = std::to_string(::getpid());
    // No process has this pid; pid 1 always runs.
    const std::string gone = "2147483646";
    // Order matters here: the entry at index 3 is the one whose time is set back below.
    const std::vector<std::string> leftovers = {
        ".PlayerProgress_{0}.dat.tmp-" + gone + "-0", ".analytics.jsonl.tmp-" + gone + "-17",
        ".PlayerProgress_{0}.dat.tmp-" + self + "-900000",  // an earlier process that had our pid
        ".PlayerProgress_{0}.dat.tmp-1-5",                  // a running pid, but hours old
    };
    // Most of these names break the temporary's pattern in one place, such as a missing number, a
    // pid that is not a number or text after the number. Loosening the pattern would delete one of
    // them.
    const std::vector<std::string> kept = {
        "PlayerProgress_{0}.dat",
        ".PlayerProgress_{0}.dat.tmp-1-6",            // a running pid, written just now
        "PlayerProgress_{0}.dat.tmp-" + gone + "-1",  // not hidden: not a name the writer makes
        ".x.tmp-" + gone + "-1.bak",
        ".x.tmp-" + gone,
        ".x.tmp-abc-1",
        ".x.tmp--1",
        "..tmp-" + gone + "-1",
        "prefs.sqlite",
        "prefs.sqlite.corrupt-20260101-000000",
    };
    for (const auto& n : leftovers) ASSERT_TRUE(WriteFileAtomic(d / n, "half"));
    for (const auto& n : kept) ASSERT_TRUE(WriteFileAtomic(d / n, "keep"));
    // The time is set after the writes, since writing the file stamps it with the present. Three
    // hours separates this file from its twin ending in 1-6, which has the same running pid but
    // must stay.
    fs::last_write_time(d / leftovers[3], fs::file_time_type::clock::now() - std::chrono::hours(3));
    // A folder and a link with a temporary's name are not the writer's either.
    fs::create_directory(d / (".dir.tmp-" + gone + "-2"));
    // The link points at a regular file, so a check that followed links would take it for a
    // leftover.
    fs::create_symlink(d / "prefs.sqlite", d / (".link.tmp-" + gone + "-3"));
    fs::create_directory(d / "below");
    ASSERT_TRUE(WriteFileAtomic(d / "below" / (".deep.tmp-" + gone + "-4"), "other folder"));

    // The return value counts the removed files, 4 here, so the folder, the link and the nested
    // file must not add to it.
    EXPECT_EQ(RemoveStaleAtomicTemps(d), static_cast<int>(leftovers.size()));
    std::vector<std::string> expected = kept;
    expected.push_back("below");
    expected.push_back(".dir.tmp-" + gone + "-2");
    expected.push_back(".link.tmp-" + gone + "-3");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(d), expected);
    EXPECT_EQ(*ReadFile(d / "prefs.sqlite"), "keep");
    // Names does not look into subfolders, so the nested file needs a check of its own; clean-up
    // stays in the folder it was given.
    EXPECT_TRUE(fs::exists(d / "below" / (".deep.tmp-" + gone + "-4")));
    EXPECT_EQ(RemoveStaleAtomicTemps(d / "missing"), 0);
}

TEST(AtomicFile, CleanUpLeavesAWriteInProgressAlone) {
    test::TempDir dir;
    fs::path f = dir.path() / "save.json";
    // Starts at -1 so that a hook that is not reached at the rename step cannot pass for a
    // clean-up that removed 0 files.
    int removedMidWrite = -1;
    std::vector<std::string> seen;
    // Clean up while the temporary file is written and not yet renamed.
    SetAtomicWriteFault([&](AtomicWriteStep s) {
        if (s == AtomicWriteStep::Rename) {
            seen = Names(dir.path());
            removedMidWrite = RemoveStaleAtomicTemps(dir.path());
        }
        // Answering false lets each step go ahead; the hook is used here to act in mid-write, not
        // to fail it.
        return false;
    });
    Status st = WriteFileAtomic(f, "whole");
    SetAtomicWriteFault(nullptr);
    EXPECT_TRUE(st) << st.error();
    ASSERT_EQ(seen.size(), 1u);
    // Searching backwards from position 0 makes this a test for a prefix. It pins the leading dot,
    // the target's name and our pid, and leaves the final number open.
    EXPECT_EQ(seen[0].rfind(".save.json.tmp-" + std::to_string(::getpid()) + "-", 0), 0u) << seen[0];
    EXPECT_EQ(removedMidWrite, 0);
    EXPECT_EQ(*ReadFile(f), "whole");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
}

// The folder and the temporary name are cut from the path's text: every spelling of a
// file lands in it, with no temporary left beside it.
TEST(AtomicFile, EverySpellingOfThePathWritesThatFile) {
    test::TempDir dir;
    // The folder must exist, because the system resolves "sub/.." through it.
    fs::create_directories(dir.path() / "sub");
    const std::string root = dir.path().string();
    const std::string spellings[] = {root + "/save.json", root + "//save.json", root + "/./save.json",
                                     root + "/sub/../save.json", root + "/sub//..//save.json"};
    int n = 0;
    for (const std::string& p : spellings) {
        SCOPED_TRACE(p);
        // Each round writes other bytes, so the file left by the previous spelling cannot satisfy
        // the check.
        const std::string bytes = "record " + std::to_string(n++);
        ASSERT_TRUE(WriteFileAtomic(p, bytes));
        EXPECT_EQ(*ReadFile(dir.path() / "save.json"), bytes);
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"save.json", "sub"}));
    }
    // A bare name is written in the working folder.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. It is put back before the ASSERT below,
    // which would otherwise return with later tests running in a folder about to be deleted.
    fs::current_path(dir.path() / "sub");
    const Status bare = WriteFileAtomic("bare.json", "here");
    fs::current_path(before);
    ASSERT_TRUE(bare) << bare.error();
    EXPECT_EQ(*ReadFile(dir.path() / "sub" / "bare.json"), "here");
    EXPECT_EQ(Names(dir.path() / "sub"), std::vector<std::string>{"bare.json"});

    const Status folderOnly = WriteFileAtomic(root + "/sub/", "x");
    EXPECT_FALSE(folderOnly);
    EXPECT_NE(folderOnly.error().find("not a file name"), std::string::npos) << folderOnly.error();
}

TEST(AtomicFile, ErrorsNameThePath) {
    test::TempDir dir;
    // The write does not create missing parent folders; it fails and names the full path.
    fs::path missingFolder = dir.path() / "nope" / "save.json";
    Status w = WriteFileAtomic(missingFolder, "x");
    EXPECT_FALSE(w);
    EXPECT_NE(w.error().find(missingFolder.string()), std::string::npos) << w.error();

    auto r = ReadFile(dir.path() / "absent.json");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("absent.json"), std::string::npos) << r.error();

    auto d = ReadFile(dir.path());
    EXPECT_FALSE(d);
    EXPECT_NE(d.error().find("folder"), std::string::npos) << d.error();
}

}  // namespace
