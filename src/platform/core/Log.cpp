/*
 * Sends log lines through one mutex-guarded state to an spdlog logger and to registered listeners.
 * Init builds the logger with its console and file outputs; without Init, or after Shutdown, the
 * first use builds a console-only one. Write filters by level, adds the tag, logs the line and
 * then hands the same text to each listener. The listeners live apart from the logger, so they
 * survive Init and Shutdown.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <mutex>

namespace platform::log {

namespace {
struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::filesystem::path file;
    LogLevel level = LogLevel::Info;
    std::map<int, Sink> sinks;
    int nextSink = 1;
};
State& S() {
    static State s;
    return s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Trace:
            return spdlog::level::trace;
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warn:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Critical:
            return spdlog::level::critical;
        case LogLevel::Off:
            return spdlog::level::off;
    }
    // Reached only by a value outside the enum, which is treated as Info.
    return spdlog::level::info;
}

// Takes no lock itself: callers must already hold the mutex, since this may create the logger.
std::shared_ptr<spdlog::logger> Logger() {
    auto& s = S();
    if (!s.logger) {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        s.logger = std::make_shared<spdlog::logger>("bricksiege", console);
        s.logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        s.logger->set_level(ToSpd(s.level));
    }
    return s.logger;
}
}  // namespace

void Init(const std::filesystem::path& dataDir, LogLevel level, bool console) {
    std::lock_guard lock(S().mutex);
    auto& s = S();
    std::vector<spdlog::sink_ptr> sinks;
    if (console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    // Cleared first, so FilePath stays empty if no folder is given or the file cannot be opened.
    s.file.clear();
    if (!dataDir.empty()) {
        try {
            auto path = dataDir / "bricksiege.log";
            // 1 MiB a file, three files kept.
            sinks.push_back(
                std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), 1 << 20, 3));
            s.file = path;
        } catch (const std::exception& e) {
            // Goes straight to stderr because Write would lock the mutex this function already
            // holds. Logging carries on without the file.
            std::fprintf(stderr, "log: cannot open the log file in %s: %s\n", dataDir.string().c_str(),
                         e.what());
        }
    }
    s.logger = std::make_shared<spdlog::logger>("bricksiege", sinks.begin(), sinks.end());
    s.logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    s.level = level;
    s.logger->set_level(ToSpd(level));
    // Warnings and worse reach the outputs at once; lower levels may stay buffered until a flush.
    s.logger->flush_on(spdlog::level::warn);
}

void Shutdown() {
    std::lock_guard lock(S().mutex);
    if (S().logger) S().logger->flush();
    // The level is kept, so a logger created by a later call starts with it.
    S().logger.reset();
    S().file.clear();
}

void SetLevel(LogLevel level) {
    std::lock_guard lock(S().mutex);
    // Stored as well as passed to spdlog, because Write filters on the stored value before it
    // reaches the logger.
    S().level = level;
    Logger()->set_level(ToSpd(level));
}

LogLevel Level() {
    return S().level;
}

bool ParseLevel(std::string_view t, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {
        {"trace", LogLevel::Trace},       {"debug", LogLevel::Debug},  {"info", LogLevel::Info},
        {"warn", LogLevel::Warn},         {"warning", LogLevel::Warn}, {"error", LogLevel::Error},
        {"critical", LogLevel::Critical}, {"off", LogLevel::Off}};
    // The match is exact and case-sensitive, with "warning" as a second spelling of "warn". An
    // unknown text leaves out untouched.
    for (auto& [n, l] : names)
        if (n == t) {
            out = l;
            return true;
        }
    return false;
}

std::filesystem::path FilePath() {
    std::lock_guard lock(S().mutex);
    return S().file;
}

void Flush() {
    std::lock_guard lock(S().mutex);
    Logger()->flush();
}

void Write(LogLevel level, std::string_view tag, std::string_view message) {
    std::lock_guard lock(S().mutex);
    auto& s = S();
    // Levels compare in enum order, so a threshold of Off stops all the others. A message at level
    // Off needs its own test, as it is never below the threshold.
    if (level < s.level || level == LogLevel::Off) return;
    std::string line;
    if (!tag.empty()) {
        // The 3 covers '[', ']' and the space.
        line.reserve(tag.size() + message.size() + 3);
        line += '[';
        line += tag;
        line += "] ";
    }
    line += message;
    // Passed as an argument, not as the format, so braces in a message are printed as they are.
    Logger()->log(ToSpd(level), "{}", line);
    // Listeners run under the mutex, which is not recursive, so they must not call log functions
    // that lock it. The line is a local string: a listener that keeps it must copy it.
    for (auto& [id, sink] : s.sinks) sink(level, line);
}

int AddSink(Sink sink) {
    std::lock_guard lock(S().mutex);
    int id = S().nextSink++;
    S().sinks[id] = std::move(sink);
    return id;
}

void RemoveSink(int id) {
    std::lock_guard lock(S().mutex);
    S().sinks.erase(id);
}

}  // namespace platform::log
