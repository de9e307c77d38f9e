/*
 * Checks that WriteFileAtomic either replaces a file completely or leaves the old one whole, and
 * that ReadFile returns the exact bytes. Failures are provoked through a process-wide fault hook
 * that FaultGuard installs for one chosen step of the write. Each outcome is judged by the Status,
 * the file's content and the folder's listing, where a forgotten temporary would show up.
 */
#include <gtest/gtest.h>

#include "platform/storage/AtomicFile.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Sorted because directory_iterator promises no order, which would make comparing lists
// unreliable.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The hook returns true for the step that is to fail. It must be removed before the next ordinary
// write, hence the destructor.
struct FaultGuard {
    explicit FaultGuard(AtomicWriteStep failing) {
        SetAtomicWriteFault([failing](AtomicWriteStep s) { return s == failing; });
    }
    ~FaultGuard() { SetAtomicWriteFault(nullptr); }
};

TEST(AtomicFile, WritesReplacesAndReadsBack) {
    test::TempDir dir;
    fs::path f = dir.path() / "save.json";
    // The explicit length keeps the bytes after the NUL; without it only "a" would be written.
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(WriteFileAtomic(f, "first"));
    EXPECT_EQ(*ReadFile(f), "first");
    ASSERT_TRUE(WriteFileAtomic(f, binary));
    EXPECT_EQ(*ReadFile(f), binary);
    ASSERT_TRUE(WriteFileAtomic(f, ""));
    EXPECT_EQ(*ReadFile(f), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(AtomicFile, InterruptedWriteLeavesOldFileWholeAndNoTemporary) {
    const std::string oldContent(10000, 'o');
    const std::string newContent(20000, 'n');
    for (auto step :
         {AtomicWriteStep::Open, AtomicWriteStep::Write, AtomicWriteStep::Sync, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        test::TempDir dir;
        fs::path f = dir.path() / "save.json";
        ASSERT_TRUE(WriteFileAtomic(f, oldContent));
        // The lambda ends the guard's life as soon as the write returns, so the next round's first
        // write runs without a fault.
        Status s = [&] {
            FaultGuard fault(step);
            return WriteFileAtomic(f, newContent);
        }();
        EXPECT_FALSE(s);
        EXPECT_NE(s.error().find(f.string()), std::string::npos) << s.error();
        EXPECT_EQ(*ReadFile(f), oldContent);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
    }
}

TEST(AtomicFile, FailedFolderSyncStillLeavesTheNewFileWhole) {
    test::TempDir dir;
    fs::path f = dir.path() / "save.json";
    ASSERT_TRUE(WriteFileAtomic(f, "old"));
    Status s = [&] {
        FaultGuard fault(AtomicWriteStep::SyncFolder);
        return WriteFileAtomic(f, "new");
    }();
    // This step comes after the rename: the call reports failure although the new content is
    // already in place, so a failed Status does not prove that the old file is still there.
    EXPECT_FALSE(s);
    EXPECT_EQ(*ReadFile(f), "new");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(AtomicFile, ErrorsNameThePath) {
    test::TempDir dir;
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
