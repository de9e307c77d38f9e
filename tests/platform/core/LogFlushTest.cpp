// The log keeps its last lines when the process ends badly: lines below a warning reach
// the file within a second, a stop signal flushes at once, a fatal one leaves a crash line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits (without judging how long it took) until `text` is in the file; false after 10 s.
bool AppearsIn(const fs::path& file, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
        if (ReadAll(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Runs `body` in a forked child that logs into `dir` with the signal handlers installed;
// returns the child's wait status. No log thread may run across the fork.
int InChild(const fs::path& dir, const std::function<void()>& body) {
    log::Shutdown();
    pid_t pid = fork();
    if (pid == 0) {
        int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, STDERR_FILENO);  // the crash report also goes there
        log::Init(dir, LogLevel::Info, true);
        log::InstallSignalHandlers();
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::atomic<int> stopAskedFor{0};

}  // namespace

TEST(LogFlush, LinesBelowAWarningReachTheFileWithoutAFlush) {
    test::TempDir dir;
    log::Init(dir.path(), LogLevel::Info, false);
    log::Info("an ordinary line, no warning after it");
    EXPECT_TRUE(AppearsIn(dir.path() / "bricksiege.log", "an ordinary line, no warning after it"));
    log::Shutdown();
}

TEST(LogFlush, AFatalSignalLeavesTheLastLinesAndACrashLineWithABacktrace) {
    struct Case {
        int signal;
        void (*fault)();
    } cases[] = {
        {SIGSEGV, [] { std::raise(SIGSEGV); }},
        {SIGABRT, [] { std::abort(); }},
        {SIGFPE, [] { std::raise(SIGFPE); }},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        int status = InChild(dir.path(), [&] {
            log::Info("the last line before the fault");
            c.fault();
        });
        const std::string name = log::SignalName(c.signal);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer reports the fault itself and exits with its own status.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
#else
        ASSERT_TRUE(WIFSIGNALED(status)) << name << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal) << name;
#endif
        std::string text = ReadAll(dir.path() / "bricksiege.log");
        EXPECT_NE(text.find("the last line before the fault"), std::string::npos) << name << "\n" << text;
        const std::string crash =
            "[critical] [crash] fatal signal " + std::to_string(c.signal) + " (" + name + "); backtrace:\n";
        auto at = text.find(crash);
        ASSERT_NE(at, std::string::npos) << name << "\n" << text;
        // The stamp reads like the other lines': "[YYYY-MM-DD hh:mm:ss.mmm] ".
        auto lineStart = text.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        EXPECT_EQ(at - lineStart, std::string("[2024-01-01 00:00:00.000] ").size()) << text.substr(lineStart);
        EXPECT_NE(text.find("[0x", at), std::string::npos) << "no backtrace frame\n" << text.substr(at);
    }
}

TEST(LogFlush, AStopSignalFlushesThenEndsTheProcessOrAsksTheRunToStop) {
    {
        // Nobody to ask: the process ends by the signal, its lines saved.
        test::TempDir dir;
        int status = InChild(dir.path(), [] {
            log::Info("written just before Ctrl-C");
            std::raise(SIGINT);
            std::this_thread::sleep_for(std::chrono::seconds(20));
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGINT);
        std::string text = ReadAll(dir.path() / "bricksiege.log");
        EXPECT_NE(text.find("written just before Ctrl-C"), std::string::npos) << text;
        EXPECT_EQ(text.find("[crash]"), std::string::npos);
    }
    {
        // A run that stops cleanly when asked.
        test::TempDir dir;
        int status = InChild(dir.path(), [] {
            log::SetStopHandler([](int sig) { stopAskedFor = sig; });
            log::Info("written just before the kill");
            kill(getpid(), SIGTERM);
            for (int i = 0; i < 400 && stopAskedFor == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            log::Info("stopping cleanly");
            log::Shutdown();
            _exit(stopAskedFor == SIGTERM ? 42 : 1);
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 42);
        std::string text = ReadAll(dir.path() / "bricksiege.log");
        EXPECT_NE(text.find("written just before the kill"), std::string::npos) << text;
        EXPECT_NE(text.find("stopping cleanly"), std::string::npos) << text;
    }
}
