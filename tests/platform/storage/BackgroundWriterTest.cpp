#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Holds the writer's thread inside its next write until released, so that the test
// can ask for more while a write runs.
class WriteGate {
public:
    WriteGate() {
        SetAtomicWriteFault([this](AtomicWriteStep step) {
            if (step != AtomicWriteStep::Open) return false;
            std::unique_lock lock(m_);
            inside_ = true;
            cv_.notify_all();
            cv_.wait(lock, [&] { return open_; });
            return false;
        });
    }
    ~WriteGate() {
        Release();
        BackgroundWriter::Get().Flush();
        SetAtomicWriteFault(nullptr);
    }
    void WaitUntilInside() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return inside_; });
    }
    void Release() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool inside_ = false;
    bool open_ = false;
};

std::string Content(const fs::path& f) {
    auto r = ReadFile(f);
    return r ? *r : "<" + r.error() + ">";
}

BackgroundWriter::Counters Since(const BackgroundWriter::Counters& before) {
    auto now = BackgroundWriter::Get().counters();
    return {now.requested - before.requested, now.written - before.written, now.folded - before.folded,
            now.failed - before.failed};
}

TEST(BackgroundWriter, ManyWritesInARowEndWithTheLastOfEachFile) {
    test::TempDir dir;
    auto& w = BackgroundWriter::Get();
    const fs::path a = dir.path() / "a.dat", b = dir.path() / "b.dat";
    for (int i = 0; i < 300; ++i) {
        w.Write(a, "a" + std::to_string(i));
        if (i % 3 == 0) w.Write(b, "b" + std::to_string(i));
    }
    w.Flush();
    EXPECT_FALSE(w.Pending(a));
    EXPECT_EQ(Content(a), "a299");
    EXPECT_EQ(Content(b), "b297");
    // Nothing else was left in the folder (no temporaries).
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST(BackgroundWriter, WritesAskedDuringAWriteFoldIntoOneLatestWrite) {
    test::TempDir dir;
    const fs::path f = dir.path() / "save.dat";
    auto& w = BackgroundWriter::Get();
    std::mutex m;
    std::vector<std::string> told;
    auto note = [&](std::string who) {
        return [&, who](const Status& s) {
            std::lock_guard lock(m);
            told.push_back(who + (s ? ":ok" : ":failed"));
        };
    };
    const auto before = w.counters();
    {
        WriteGate gate;
        w.Write(f, "first", note("first"));
        gate.WaitUntilInside();  // "first" is being written now
        w.Write(f, "second", note("second"));
        w.Write(f, "third", note("third"));
        w.Write(dir.path() / "./save.dat", "latest", note("latest"));  // the same file, spelt otherwise
        EXPECT_TRUE(w.Pending(f));
        gate.Release();
        EXPECT_TRUE(w.Flush(f));
    }
    EXPECT_EQ(Content(f), "latest");
    const auto done = Since(before);
    EXPECT_EQ(done.requested, 4u);
    EXPECT_EQ(done.written, 2u);  // the running one, then one for all that came during it
    EXPECT_EQ(done.folded, 2u);
    EXPECT_EQ(done.failed, 0u);
    // Each request is answered once, by the write that carried its bytes or later ones.
    EXPECT_EQ(told, (std::vector<std::string>{"first:ok", "second:ok", "third:ok", "latest:ok"}));
}

// The writer keeps each file's room and its own between writes: a shorter write after a
// longer one, or one for another file, must carry nothing of what went before.
TEST(BackgroundWriter, KeptRoomCarriesNothingOfAnEarlierWrite) {
    test::TempDir dir;
    auto& w = BackgroundWriter::Get();
    const fs::path a = dir.path() / "a.dat", b = dir.path() / "b.dat";
    std::string kept;
    const struct {
        const fs::path* file;
        std::string bytes;
        bool copy;
    } steps[] = {
        {&a, std::string(3000, 'L'), true}, {&a, "short", true},      {&b, std::string(2000, 'M'), false},
        {&a, "s", false},                   {&b, "", true},           {&b, "tiny", true},
    };
    for (const auto& step : steps) {
        if (step.copy) {
            kept = step.bytes;
            w.WriteCopy(*step.file, kept);
            kept.assign(5000, '!');  // the caller's buffer is its own again at once
        } else {
            w.Write(*step.file, step.bytes);
        }
        ASSERT_TRUE(w.Flush(*step.file));
        EXPECT_EQ(Content(*step.file), step.bytes);
    }
    // Folded copies: only the latest bytes land, whatever the buffer held since.
    {
        WriteGate gate;
        w.WriteCopy(a, std::string(4000, 'x'));
        gate.WaitUntilInside();
        kept = std::string(1500, 'y');
        w.WriteCopy(a, kept);
        kept = "final";
        w.WriteCopy(a, kept);
        kept.clear();
        gate.Release();
        ASSERT_TRUE(w.Flush(a));
    }
    EXPECT_EQ(Content(a), "final");
}

TEST(BackgroundWriter, AFailedWriteIsReportedAndTheOldFileStaysWhole) {
    const std::string old(5000, 'o');
    for (auto step : {AtomicWriteStep::Open, AtomicWriteStep::Write, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        test::TempDir dir;
        const fs::path f = dir.path() / "save.dat";
        auto& w = BackgroundWriter::Get();
        w.Write(f, old);
        ASSERT_TRUE(w.Flush(f));
        Status told;
        SetAtomicWriteFault([step](AtomicWriteStep s) { return s == step; });
        w.Write(f, std::string(9000, 'n'), [&](const Status& s) { told = s; });
        Status flushed = w.Flush(f);
        SetAtomicWriteFault(nullptr);
        EXPECT_FALSE(flushed);
        EXPECT_FALSE(told);
        EXPECT_NE(flushed.error().find(f.string()), std::string::npos) << flushed.error();
        EXPECT_EQ(Content(f), old);
        // The next write goes through again.
        w.Write(f, "again");
        EXPECT_TRUE(w.Flush(f));
        EXPECT_EQ(Content(f), "again");
    }
}

// The tests below run their body again in a fresh process (a death test of the
// "threadsafe" style re-runs the test from the top). This gives both runs the same file.
class SharedFile {
public:
    explicit SharedFile(const char* var) : var_(var) {
        if (const char* given = std::getenv(var)) {
            path_ = given;
        } else {
            dir_.emplace();
            path_ = dir_->path() / "ro" / "save.dat";
            ::setenv(var, path_.c_str(), 1);
        }
    }
    ~SharedFile() {
        if (dir_) ::unsetenv(var_);
    }
    const fs::path& path() const { return path_; }

private:
    const char* var_;
    std::optional<test::TempDir> dir_;
    fs::path path_;
};

TEST(BackgroundWriterDeathTest, AReadOnlyFolderFailsTheWriteAndKeepsTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedFile shared("BS_TEST_READ_ONLY_SAVE");
    const fs::path f = shared.path(), folder = f.parent_path();
    if (!std::getenv("BS_TEST_READ_ONLY_CHILD")) {
        fs::create_directories(folder);
        ASSERT_TRUE(WriteFileAtomic(f, "old"));
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    // The child drops root, which folder permissions would not bind.
    ::setenv("BS_TEST_READ_ONLY_CHILD", "1", 1);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(3);
            auto& w = BackgroundWriter::Get();
            w.Write(f, "new");
            Status s = w.Flush(f);
            if (s || s.error().find("Permission denied") == std::string::npos) std::exit(1);
            std::exit(Content(f) == "old" ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv("BS_TEST_READ_ONLY_CHILD");
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(Content(f), "old");
}

TEST(BackgroundWriter, FlushWaitsForNothingWhenNothingWasAsked) {
    test::TempDir dir;
    EXPECT_TRUE(BackgroundWriter::Get().Flush(dir.path() / "never.dat"));
    EXPECT_FALSE(BackgroundWriter::Get().Pending(dir.path() / "never.dat"));
}

// A process that ends through exit() while a slow write is still running: the write
// lands before the process is gone.
TEST(BackgroundWriterDeathTest, ExitWaitsForTheWritesStillRunning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with a writer of its own
    SharedFile shared("BS_TEST_WRITE_AT_EXIT");
    const fs::path f = shared.path();
    fs::create_directories(f.parent_path());
    EXPECT_EXIT(
        {
            SetAtomicWriteFault([](AtomicWriteStep) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return false;
            });
            BackgroundWriter::Get().Write(f, "written at exit");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Content(f), "written at exit");
}

}  // namespace
