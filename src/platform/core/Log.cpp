#include "platform/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <execinfo.h>
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace platform::log {

namespace {

void StopFlusher();

struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::filesystem::path file;
    LogLevel level = LogLevel::Info;
    std::map<int, Sink> sinks;
    int nextSink = 1;
    // Lines below the flush level are waiting in the file's buffer.
    std::atomic<bool> unflushed{false};
    std::string line;  // the line being written, its room kept (under the mutex)
    std::thread flusher;
    std::mutex stopMutex;
    StopHandler onStop;
    State() { line.reserve(1024); }
    ~State() { StopFlusher(); }
};
State& S() {
    static State s;
    return s;
}

// What the signal handlers read: plain data set up before they are installed, since a
// handler may neither lock nor allocate.
sem_t wake;  // posted by a stop signal, or to end the flusher
std::once_flag wakeReady;
std::atomic<bool> flusherRunning{false};
std::atomic<bool> flusherQuit{false};
std::atomic<int> stopSignal{0};  // lock-free, so safe in a handler
std::atomic<bool> stopHandled{false};
char crashPath[4096] = {};
std::atomic<long> utcOffsetSeconds{0};  // of the local time, for the crash line's stamp
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction previousFatal[std::size(kFatalSignals)];
constexpr std::chrono::seconds kFlushInterval{1};

void EnsureWake() {
    std::call_once(wakeReady, [] { sem_init(&wake, 0, 0); });
}

void FlushNow() {
    std::lock_guard lock(S().mutex);
    if (S().logger) S().logger->flush();
}

void EndBySignal(int sig) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void FlusherLoop() {
    for (;;) {
        timespec until{};
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += kFlushInterval.count();
        while (sem_clockwait(&wake, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
        }
        if (flusherQuit.load()) return;
        const int sig = stopSignal.load();
        if (sig != 0 || S().unflushed.exchange(false)) FlushNow();
        if (sig == 0 || stopHandled.exchange(true)) continue;
        // Called under the lock, so that once SetStopHandler(nullptr) returns the old
        // handler no longer runs.
        std::unique_lock lock(S().stopMutex);
        if (S().onStop) {
            S().onStop(sig);
        } else {
            lock.unlock();
            EndBySignal(sig);
        }
    }
}

void StartFlusher() {
    EnsureWake();
    flusherQuit = false;
    S().flusher = std::thread(FlusherLoop);
    flusherRunning = true;
}

void StopFlusher() {
    if (!S().flusher.joinable()) return;
    flusherRunning = false;
    flusherQuit = true;
    sem_post(&wake);
    S().flusher.join();
}

// ---- async-signal-safe writing for the crash line

void PutRaw(int fd, const char* text, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, text, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

struct LineBuffer {
    char text[256];
    size_t n = 0;
    void Add(const char* s) {
        while (*s && n < sizeof text) text[n++] = *s++;
    }
    void Number(long v, int width = 0) {
        char digits[24];
        int d = 0;
        bool negative = v < 0;
        unsigned long u = negative ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        do {
            digits[d++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u > 0 && d < 23);
        while (d < width && d < 23) digits[d++] = '0';
        if (negative && n < sizeof text) text[n++] = '-';
        while (d > 0 && n < sizeof text) text[n++] = digits[--d];
    }
};

// "[2024-05-01 12:00:00.123] " in local time, like the other lines, without localtime().
void AddStamp(LineBuffer& b) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long long t = now.tv_sec + utcOffsetSeconds.load();
    long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    long secs = static_cast<long>(t - days * 86400);
    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    long long z = days + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long day = static_cast<long>(doy - (153 * mp + 2) / 5 + 1);
    long month = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
    long year = static_cast<long>(yoe + era * 400 + (month <= 2));
    b.Add("[");
    b.Number(year, 4);
    b.Add("-");
    b.Number(month, 2);
    b.Add("-");
    b.Number(day, 2);
    b.Add(" ");
    b.Number(secs / 3600, 2);
    b.Add(":");
    b.Number(secs / 60 % 60, 2);
    b.Add(":");
    b.Number(secs % 60, 2);
    b.Add(".");
    b.Number(now.tv_nsec / 1000000, 3);
    b.Add("] ");
}

void OnStopSignal(int sig) {
    if (stopSignal.load() != 0 || !flusherRunning.load()) {
        EndBySignal(sig);  // asked twice, or nothing buffered to save
        return;
    }
    stopSignal = sig;
    sem_post(&wake);
}

void OnFatalSignal(int sig) {
    const int savedErrno = errno;
    // The lines still buffered come first. Only when no thread is inside the log: every
    // use of the file happens under this lock, so the buffer is then at rest.
    State& s = S();
    if (s.mutex.try_lock()) {
        if (s.logger) {
            try {
                s.logger->flush();
            } catch (...) {
            }
        }
        s.mutex.unlock();
    }
    LineBuffer line;
    AddStamp(line);
    line.Add("[critical] [crash] fatal signal ");
    line.Number(sig);
    line.Add(" (");
    line.Add(SignalName(sig));
    line.Add("); backtrace:\n");
    void* frames[32];
    const int depth = backtrace(frames, static_cast<int>(std::size(frames)));
    const int fd = crashPath[0] ? open(crashPath, O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    for (int out : {fd, static_cast<int>(STDERR_FILENO)}) {
        if (out < 0) continue;
        PutRaw(out, line.text, line.n);
        backtrace_symbols_fd(frames, depth, out);
    }
    if (fd >= 0) close(fd);
    // Die of the same signal: through whoever handled it before (a sanitizer), else the default.
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) {
            struct sigaction before = previousFatal[i];
            if (before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
            sigaction(sig, &before, nullptr);
        }
    errno = savedErrno;
    std::raise(sig);  // delivered on return; a fault re-runs its instruction anyway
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
    StopFlusher();
    std::unique_lock lock(S().mutex);
    auto& s = S();
    std::vector<spdlog::sink_ptr> sinks;
    if (console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    s.file.clear();
    if (!dataDir.empty()) {
        try {
            auto path = dataDir / "bricksiege.log";
            // 1 MiB a file, three files kept.
            sinks.push_back(
                std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), 1 << 20, 3));
            s.file = path;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "log: cannot open the log file in %s: %s\n", dataDir.string().c_str(),
                         e.what());
        }
    }
    s.logger = std::make_shared<spdlog::logger>("bricksiege", sinks.begin(), sinks.end());
    s.logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    s.level = level;
    s.logger->set_level(ToSpd(level));
    s.logger->flush_on(spdlog::level::warn);

    const std::string path = s.file.string();
    crashPath[0] = '\0';
    if (path.size() < sizeof crashPath) std::memcpy(crashPath, path.c_str(), path.size() + 1);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) utcOffsetSeconds = local.tm_gmtoff;
    lock.unlock();
    StartFlusher();
}

void Shutdown() {
    StopFlusher();
    std::lock_guard lock(S().mutex);
    if (S().logger) S().logger->flush();
    S().logger.reset();
    S().file.clear();
    crashPath[0] = '\0';
}

void InstallSignalHandlers() {
    S();  // built now: a handler must not be the first to touch it
    EnsureWake();
    // backtrace() loads its unwinder on first use, which allocates: do it now, not in a crash.
    void* warmUp[2];
    backtrace(warmUp, 2);
    // The crash report needs a stack of its own when the fault is a stack overflow.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    struct sigaction fatal {};
    fatal.sa_handler = OnFatalSignal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_ONSTACK;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction before {};
        sigaction(kFatalSignals[i], &fatal, &before);
        // Installed twice: keep the first one we replaced, not our own.
        if (before.sa_handler != OnFatalSignal) previousFatal[i] = before;
    }
}

void SetStopHandler(StopHandler handler) {
    std::lock_guard lock(S().stopMutex);
    S().onStop = std::move(handler);
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
    }
    return "signal";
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
    if (level < s.level || level == LogLevel::Off) return;
    std::string& line = s.line;
    line.clear();
    if (!tag.empty()) {
        line.reserve(tag.size() + message.size() + 3);
        line += '[';
        line += tag;
        line += "] ";
    }
    line += message;
    Logger()->log(ToSpd(level), "{}", line);
    if (level < LogLevel::Warn) s.unflushed = true;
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
