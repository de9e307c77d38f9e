/*
 * Writes a file through a temporary sibling and a rename, and reads whole files into a string.
 * WriteFileAtomic runs open, write, fsync, close, rename and folder fsync in that order, and asks
 * Fault before the steps a test may break. Once the temporary file exists, a failure up to the
 * rename deletes it and leaves the target untouched. After the rename the new content is in place,
 * so later errors say "wrote ... but".
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex faultMutex;
std::function<bool(AtomicWriteStep)> faultHook;

// The hook runs with faultMutex held, so it must not call SetAtomicWriteFault, which takes the
// same lock.
bool Fault(AtomicWriteStep step) {
    std::lock_guard lock(faultMutex);
    return faultHook && faultHook(step);
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// write may accept fewer bytes than asked: if 4 of 10 go out, the next call asks for 6 from data +
// 4. An interrupted call wrote nothing and is repeated as it was.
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

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    if (path.filename().empty()) return Status::Fail("cannot write '" + path.string() + "': not a file name");
    fs::path folder = path.parent_path();
    // A bare name such as "a.json" has no parent path, and the folder must be a name that open
    // accepts for the sync at the end.
    if (folder.empty()) folder = ".";

    // Unique per process and call, so two writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    fs::path temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++));
    const std::string target = path.string();

    int fd = -1;
    if (Fault(AtomicWriteStep::Open)) {
        errno = EIO;
    } else {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        int err = errno;
        return Status::Fail("cannot write '" + target + "': creating '" + temp.string() +
                            "' failed: " + ErrnoText(err));
    }

    // Callers pass errno as an argument, so it is read before close and unlink can overwrite it.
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
    // Some file systems report a late write error only at close. Setting fd to -1 keeps
    // failAfterOpen from closing a number that another thread may already have been given.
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
    // EINVAL means the file system cannot sync a folder, which does not count as a failed write.
    if (syncResult != 0 && syncErr != EINVAL) {
        return Status::Fail("wrote '" + target + "' but syncing its folder failed: " + ErrnoText(syncErr));
    }
    return Status::Ok();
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
    // The size is only a hint for the buffer; the loop reads until end of file, so a file that
    // grows or reports size 0 is still read whole.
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
