#pragma once
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Critical, Off };

// The engine log: console plus a size-limited rotating file in the data folder.
// spdlog stays behind this header.
namespace log {

// Opens "bricksiege.log" (rotating) in `dataDir`; without a call, logs go to the console only.
// Warnings and worse reach the file at once, other lines within a second (a thread of the
// log flushes it), so a crash or a kill loses at most the last second.
void Init(const std::filesystem::path& dataDir, LogLevel level, bool console = true);
void Shutdown();
void SetLevel(LogLevel level);
LogLevel Level();
// Parses "trace", "debug", "info", "warn", "error", "critical", "off"; false when unknown.
bool ParseLevel(std::string_view text, LogLevel& out);
std::filesystem::path FilePath();  // empty without a file
void Flush();

// With a tag, the line reads "[tag] message".
void Write(LogLevel level, std::string_view tag, std::string_view message);

inline void Trace(std::string_view m) {
    Write(LogLevel::Trace, {}, m);
}
inline void Debug(std::string_view m) {
    Write(LogLevel::Debug, {}, m);
}
inline void Info(std::string_view m) {
    Write(LogLevel::Info, {}, m);
}
inline void Warn(std::string_view m) {
    Write(LogLevel::Warn, {}, m);
}
inline void Error(std::string_view m) {
    Write(LogLevel::Error, {}, m);
}

// Signal handling of the process, installed once at start-up.
// SIGINT and SIGTERM flush the log at once; then the stop handler, when one is set, is
// asked to end the run (called on the log's thread, so it must only post the request),
// else the process ends by that signal as it would have. A second one ends it at once.
// A fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes a crash line with a
// short backtrace to the log file and to stderr, then the process dies of that signal.
void InstallSignalHandlers();
using StopHandler = std::function<void(int signal)>;
void SetStopHandler(StopHandler handler);  // null: a stop signal ends the process
// "SIGINT", "SIGSEGV"...; "signal" for others.
const char* SignalName(int signal);

// Extra listeners (tests read what was logged). Returns an id for RemoveSink.
using Sink = std::function<void(LogLevel, std::string_view line)>;
int AddSink(Sink sink);
void RemoveSink(int id);

}  // namespace log

// Builds a string from pieces: Str("Loading Scene => ", name).
template <class... A>
std::string Str(const A&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}

}  // namespace platform
