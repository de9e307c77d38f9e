/*
 * Replaces whole files by way of a temporary neighbour, reads whole files back, and clears
 * temporaries that interrupted writers left. A write puts its pid and a counter into the
 * temporary's name and lists that name in a table while it works. The clean-up parses the pid back
 * out of the name, then consults the table, or the pid and the file's age, before it deletes. The
 * table and the test hook are shared between threads, each under its own mutex.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

namespace {

std::mutex faultMutex;
std::function<bool(AtomicWriteStep)> faultHook;

// The hook runs with the mutex held, so one that calls SetAtomicWriteFault or starts an atomic
// write itself would deadlock.
bool Fault(AtomicWriteStep step) {
    std::lock_guard lock(faultMutex);
    return faultHook && faultHook(step);
}

// Names of the temporary files this process is writing now (unique per process, in
// whatever folder), so that a clean-up never takes one. Slots are reused with their room:
// a save in play takes no block here.
std::mutex inFlightMutex;
std::vector<std::string> inFlight;  // empty slots are free

// The caller holds inFlightMutex. An empty name must not match, since free slots are empty
// strings.
bool IsInFlight(std::string_view name) {
    return !name.empty() && std::find(inFlight.begin(), inFlight.end(), name) != inFlight.end();
}

// Search and claim happen under one lock, so two threads never take the same slot. The slot is
// kept as an index because the vector may move its strings when another writer adds one.
struct InFlight {
    explicit InFlight(std::string_view name) {
        std::lock_guard lock(inFlightMutex);
        auto free = std::find_if(inFlight.begin(), inFlight.end(), [](const std::string& n) { return n.empty(); });
        if (free == inFlight.end()) free = inFlight.insert(inFlight.end(), std::string());
        slot = static_cast<size_t>(free - inFlight.begin());
        free->assign(name);
    }
    ~InFlight() {
        std::lock_guard lock(inFlightMutex);
        inFlight[slot].clear();
    }
    size_t slot;
};

// A write lasts milliseconds; a temporary file this old is no one's work in progress,
// even where its pid now belongs to some other process.
constexpr auto kStaleAge = std::chrono::hours(1);

// The writer's pid in ".<name>.tmp-<pid>-<n>", or -1 when `name` is not such a name.
long long TempWriterPid(const std::string& name) {
    // In ".save.json.tmp-4242-7" the tag is at 10, the pid is 4242, and the 7 must end the name.
    // Searching from the back copes with a target whose own name holds ".tmp-". A tag below 2
    // would leave no target name after the dot.
    const size_t tag = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || tag == std::string::npos || tag < 2) return -1;
    const char* p = name.data() + tag + 5;
    const char* end = name.data() + name.size();
    long long pid = -1;
    auto [afterPid, pidErr] = std::from_chars(p, end, pid);
    if (pidErr != std::errc() || afterPid == p || afterPid == end || *afterPid != '-') return -1;
    unsigned long long n = 0;
    auto [afterN, nErr] = std::from_chars(afterPid + 1, end, n);
    if (nErr != std::errc() || afterN == afterPid + 1 || afterN != end) return -1;
    return pid;
}

bool ProcessAlive(long long pid) {
    // 0 and negatives would address process groups.
    if (pid <= 0 || pid > INT_MAX) return false;
    // Signal 0 delivers nothing and only tests the pid; EPERM means that the process exists but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// write may take fewer bytes than asked, so the loop moves on by what was taken. `err` is set only
// when the result is false.
bool WriteAll(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void SetAtomicWriteFault(std::function<bool(AtomicWriteStep)> hook) {
    std::lock_guard lock(faultMutex);
    faultHook = std::move(hook);
}

// A failure up to and including the rename leaves the old target as it was and drops the
// temporary. A failure after it means that the new bytes are already in place and only their
// survival of a power cut is in doubt.
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    // The folder and temporary names are built in this thread's kept room, as the
    // background writer saves in play.
    thread_local std::string folder, temp;
    const std::string& target = path.native();
    const size_t slash = target.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(target) : std::string_view(target).substr(slash + 1);
    if (name.empty()) return Status::Fail("cannot write '" + path.string() + "': not a file name");
    if (slash == std::string::npos) {
        folder.assign(".");
    } else {
        // "/data//save" gives "/data/" and then "/data"; "/save" gives an empty string, which
        // stands for the root.
        folder.assign(target, 0, slash);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder.empty()) folder.assign("/");
    }

    // Unique per process and call, so two writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    temp.assign(folder);
    if (temp.back() != '/') temp += '/';
    const size_t nameAt = temp.size();
    char digits[24];
    temp += '.';
    temp.append(name);
    temp += ".tmp-";
    temp.append(digits, std::to_chars(digits, digits + sizeof digits, static_cast<long long>(::getpid())).ptr);
    temp += '-';
    temp.append(digits, std::to_chars(digits, digits + sizeof digits, counter++).ptr);
    // Listed before the file is created, and until after it is renamed or unlinked, so a clean-up
    // on another thread cannot find it unlisted while it is being written.
    InFlight inFlightGuard(std::string_view(temp).substr(nameAt));

    int fd = -1;
    if (Fault(AtomicWriteStep::Open)) {
        errno = EIO;
    } else {
        // O_EXCL refuses a name that already exists instead of truncating it. The failure path
        // below therefore unlinks nothing: a file of that name would not be this call's.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        int err = errno;
        return Status::Fail("cannot write '" + target + "': creating '" + temp +
                            "' failed: " + ErrnoText(err));
    }

    // `err` comes in by value, so the caller's errno is read before close and unlink can change
    // it. An fd of -1 means that there is nothing left to close.
    auto failAfterOpen = [&](const char* what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Status::Fail("cannot write '" + target + "': " + what + " failed: " + ErrnoText(err));
    };

    int err = 0;
    if (Fault(AtomicWriteStep::Write)) {
        WriteAll(fd, bytes.data(), bytes.size() / 2, err);
        return failAfterOpen("write", EIO);
    }
    if (!WriteAll(fd, bytes.data(), bytes.size(), err)) return failAfterOpen("write", err);
    if (Fault(AtomicWriteStep::Sync)) return failAfterOpen("fsync", EIO);
    if (::fsync(fd) != 0) return failAfterOpen("fsync", errno);
    // Closed before the rename, so that a write error reported only now still spares the old file.
    // Linux frees the descriptor even when close fails; a second close could hit one that another
    // thread has just opened, hence the -1.
    if (::close(fd) != 0) {
        fd = -1;
        return failAfterOpen("close", errno);
    }
    fd = -1;
    if (Fault(AtomicWriteStep::Rename)) return failAfterOpen("rename", EIO);
    if (::rename(temp.c_str(), path.c_str()) != 0) return failAfterOpen("rename", errno);

    // Without this the rename itself may not survive a power cut.
    if (Fault(AtomicWriteStep::SyncFolder)) {
        return Status::Fail("wrote '" + target + "' but syncing its folder failed: " + ErrnoText(EIO));
    }
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return Status::Fail("wrote '" + target + "' but opening its folder failed: " + ErrnoText(errno));
    int syncResult = ::fsync(dirFd);
    int syncErr = errno;
    ::close(dirFd);
    // EINVAL means that the file system cannot sync a folder, which is not counted as a failed
    // write.
    if (syncResult != 0 && syncErr != EINVAL) {
        return Status::Fail("wrote '" + target + "' but syncing its folder failed: " + ErrnoText(syncErr));
    }
    return Status::Ok();
}

int RemoveStaleAtomicTemps(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const long long self = ::getpid();
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        const long long pid = TempWriterPid(p.filename().string());
        if (pid < 0) continue;
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
        // A dead writer's file goes at once, whatever its age. With a live pid, one written 20
        // minutes ago stays and one from 2 hours ago goes; if its time cannot be read, it stays.
        if (pid == self) {
            // Ours and not in flight: left by an earlier process that had the same pid.
            std::lock_guard lock(inFlightMutex);
            if (IsInFlight(p.filename().native())) continue;
        } else if (ProcessAlive(pid)) {
            auto written = fs::last_write_time(p, fileError);
            if (fileError || now - written < kStaleAge) continue;
        }
        if (fs::remove(p, fileError)) {
            ++removed;
        } else if (fileError && fileError != std::errc::no_such_file_or_directory) {
            // (Gone already is fine: a writer may have just renamed it.)
            log::Write(LogLevel::Warn, "storage",
                       Str("cannot remove stale temporary file '", p.string(), "': ", fileError.message()));
        }
    }
    if (removed > 0)
        log::Write(
            LogLevel::Info, "storage",
            Str("removed ", removed, " temporary file(s) of interrupted writes in '", folder.string(), "'"));
    return removed;
}

Result<std::string> ReadFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        return Result<std::string>::Fail("cannot read '" + path.string() + "': " + ErrnoText(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Result<std::string>::Fail("cannot read '" + path.string() + "': it is a folder");
    }
    std::string out;
    // The size is only a hint for the reserve: it may be 0 for special files, or change while
    // reading, so the loop below runs until read returns 0.
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return Result<std::string>::Fail("cannot read '" + path.string() + "': " + ErrnoText(err));
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace platform
