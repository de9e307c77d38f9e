/*
 * Checks which lines the log keeps, how a line is put together and which level names parse, and
 * that work posted to the engine from another thread waits for the next frame. The first test
 * reads the written file back from a temporary folder, while the format test looks at lines
 * through a capture. The engine test joins its worker before it looks at the counters, so the
 * plain variables shared with the posted work need no lock.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(Log, WritesTaggedLinesAtOrAboveTheLevelToTheFileInTheDataFolder) {
    test::TempDir dir;
    log::Init(dir.path(), LogLevel::Info, false);
    log::Write(LogLevel::Info, "Scene", "Loading Scene => Game");
    log::Debug("too quiet to keep");
    log::Warn("plain warning");
    log::Flush();
    // The path is asked for while the log is still running; the file itself is read after
    // Shutdown.
    const auto file = log::FilePath();
    log::Shutdown();
    ASSERT_EQ(file, dir.path() / "bricksiege.log");
    std::string text = ReadAll(file);
    EXPECT_NE(text.find("[Scene] Loading Scene => Game"), std::string::npos);
    EXPECT_NE(text.find("plain warning"), std::string::npos);
    EXPECT_EQ(text.find("too quiet"), std::string::npos);
}

// Lines are built in one kept buffer: each must be exactly its own text.
TEST(Log, EachLineIsExactlyItsOwnTextAfterLongerOnes) {
    test::LogCapture capture;
    const std::string longText(500, 'L');
    log::Write(LogLevel::Warn, "Tag", longText);
    log::Write(LogLevel::Warn, "", "short");
    log::Write(LogLevel::Warn, "T", "");
    ASSERT_GE(capture.lines().size(), 3u);
    const auto& lines = capture.lines();
    // Indices count back from the end, so lines captured before these three cannot shift the
    // comparison.
    const size_t n = lines.size();
    EXPECT_EQ(lines[n - 3], "[Tag] " + longText);
    // An empty tag drops the brackets and the space, while an empty message keeps both.
    EXPECT_EQ(lines[n - 2], "short");
    EXPECT_EQ(lines[n - 1], "[T] ");
}

TEST(Log, ParsesLevelNamesAndRefusesOthers) {
    struct Case {
        const char* text;
        bool ok;
        LogLevel level;
    } cases[] = {{"trace", true, LogLevel::Trace},  {"debug", true, LogLevel::Debug},
                 {"info", true, LogLevel::Info},    {"warn", true, LogLevel::Warn},
                 {"error", true, LogLevel::Error},  {"off", true, LogLevel::Off},
                 {"INFO", false, LogLevel::Info},   {"", false, LogLevel::Info},
                 {"verbose", false, LogLevel::Info}};
    for (auto& c : cases) {
        // Names match by exact case, so "INFO" is refused; the output is compared only for
        // accepted names.
        LogLevel out = LogLevel::Info;
        EXPECT_EQ(log::ParseLevel(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.level) << c.text;
        }
    }
}

TEST(Engine, WorkPostedFromAnotherThreadRunsOnTheMainThreadNextFrame) {
    test::TestWorld world;
    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&] {
        world.engine().PostToMainThread([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    worker.join();
    EXPECT_EQ(runs, 0);  // nothing runs outside a frame
    world.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    world.Step();
    EXPECT_EQ(runs, 1);
}
