/* LD_PRELOAD shim for the crash tests: counts the calls that change files and kills
 * the process after the K-th, or makes them fail as a full or read-only disk would.
 *
 *   BS_SHIM_PATH=DIR        only files under DIR count (default: every regular file)
 *   BS_SHIM_KILL_AFTER=K    SIGKILL right after the K-th counted call has returned
 *   BS_SHIM_TRACE=FILE      append "<n> <call> <path>" for each counted call
 *   BS_SHIM_FAIL=ENOSPC     writes to counted files fail with "No space left on device"
 *   BS_SHIM_FAIL=EROFS      opening them for writing, writes, renames, removals and
 *                           new folders fail with "Read-only file system"
 *   BS_SHIM_FAIL_AFTER=K    fail only after K counted calls went through (default 0)
 *   BS_SHIM_BREAK=inplace   a rename over a counted file copies the bytes into the target
 *                           in two writes instead: the unsafe save the checks must catch
 *
 * Counted: open and openat that create a file, write, pwrite, writev, pwritev, fsync (of a
 * file or a folder), fdatasync, ftruncate, rename, renameat, renameat2, unlink, unlinkat.
 * What glibc writes inside stdio is not seen (its internal calls do not go through the
 * dynamic linker), so this counts the calls the game makes itself. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define REAL(name, ret, args)                                      \
    static ret(*real_##name) args;                                 \
    static ret(*get_##name(void)) args {                           \
        if (!real_##name) *(void**)&real_##name = dlsym(RTLD_NEXT, #name); \
        return real_##name;                                        \
    }

REAL(write, ssize_t, (int, const void*, size_t))
REAL(pwrite, ssize_t, (int, const void*, size_t, off_t))
REAL(pwrite64, ssize_t, (int, const void*, size_t, off_t))
REAL(writev, ssize_t, (int, const struct iovec*, int))
REAL(pwritev, ssize_t, (int, const struct iovec*, int, off_t))
REAL(fsync, int, (int))
REAL(fdatasync, int, (int))
REAL(ftruncate, int, (int, off_t))
REAL(ftruncate64, int, (int, off_t))
REAL(rename, int, (const char*, const char*))
REAL(renameat, int, (int, const char*, int, const char*))
REAL(renameat2, int, (int, const char*, int, const char*, unsigned))
REAL(unlink, int, (const char*))
REAL(unlinkat, int, (int, const char*, int))
REAL(open, int, (const char*, int, ...))
REAL(open64, int, (const char*, int, ...))
REAL(openat, int, (int, const char*, int, ...))
REAL(openat64, int, (int, const char*, int, ...))
REAL(__open_2, int, (const char*, int))
REAL(__open64_2, int, (const char*, int))
REAL(__openat_2, int, (int, const char*, int))
REAL(__openat64_2, int, (int, const char*, int))
REAL(creat, int, (const char*, mode_t))
REAL(creat64, int, (const char*, mode_t))
REAL(fopen, FILE*, (const char*, const char*))
REAL(fopen64, FILE*, (const char*, const char*))
REAL(mkdir, int, (const char*, mode_t))
REAL(mkdirat, int, (int, const char*, mode_t))

enum { FAIL_NONE, FAIL_NOSPC, FAIL_ROFS };

static char prefix[PATH_MAX];
static size_t prefixLen;
static long long killAfter = -1;
static long long failAfter;
static int failMode = FAIL_NONE;
static int breakInPlace;
static int traceFd = -1;
static long long counted;
static int ready;

static void Setup(void) {
    if (__atomic_load_n(&ready, __ATOMIC_ACQUIRE)) return;
    const char* p = getenv("BS_SHIM_PATH");
    if (p && *p) {
        if (!realpath(p, prefix)) snprintf(prefix, sizeof prefix, "%s", p);
        prefixLen = strlen(prefix);
        while (prefixLen > 1 && prefix[prefixLen - 1] == '/') prefix[--prefixLen] = 0;
    }
    const char* k = getenv("BS_SHIM_KILL_AFTER");
    if (k && *k) killAfter = atoll(k);
    const char* f = getenv("BS_SHIM_FAIL");
    if (f && strcmp(f, "ENOSPC") == 0) failMode = FAIL_NOSPC;
    if (f && strcmp(f, "EROFS") == 0) failMode = FAIL_ROFS;
    const char* fa = getenv("BS_SHIM_FAIL_AFTER");
    if (fa && *fa) failAfter = atoll(fa);
    const char* b = getenv("BS_SHIM_BREAK");
    if (b && strcmp(b, "inplace") == 0) breakInPlace = 1;
    const char* t = getenv("BS_SHIM_TRACE");
    if (t && *t) traceFd = get_open()(t, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    __atomic_store_n(&ready, 1, __ATOMIC_RELEASE);
}

__attribute__((constructor)) static void Init(void) {
    Setup();
}

static int UnderPrefix(const char* full) {
    if (prefixLen == 0) return 1;
    return strncmp(full, prefix, prefixLen) == 0 && (full[prefixLen] == '/' || full[prefixLen] == 0);
}

/* The file behind an fd, when it is a regular file or a folder (synced after a rename);
 * pipes, terminals and sockets never count. */
static int FdPath(int fd, char* out, size_t size) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    if (n <= 0) return 0;
    out[n] = 0;
    return UnderPrefix(out);
}

/* A path as the kernel would find it: the folder resolved, the last part kept (it may not exist). */
static int PathAt(int dirfd, const char* path, char* out, size_t size) {
    if (!path) return 0;
    char joined[PATH_MAX * 2];
    if (path[0] == '/') {
        snprintf(joined, sizeof joined, "%s", path);
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base)) return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            ssize_t n = readlink(link, base, sizeof base - 1);
            if (n <= 0) return 0;
            base[n] = 0;
        }
        snprintf(joined, sizeof joined, "%s/%s", base, path);
    }
    char* slash = strrchr(joined, '/');
    char folder[PATH_MAX];
    if (slash == joined) {
        snprintf(out, size, "%s", joined);
    } else {
        *slash = 0;
        if (!realpath(joined, folder)) snprintf(folder, sizeof folder, "%s", joined);
        snprintf(out, size, "%s/%s", folder, slash + 1);
    }
    return UnderPrefix(out);
}

static void Trace(long long n, const char* call, const char* path) {
    if (traceFd < 0) return;
    char line[PATH_MAX + 64];
    int len = snprintf(line, sizeof line, "%lld %s %s\n", n, call, path);
    if (len > 0) get_write()(traceFd, line, (size_t)len < sizeof line ? (size_t)len : sizeof line - 1);
}

/* Before a counted call: its number; `*err` set when it is to fail instead of running. */
static long long Begin(const char* call, const char* path, int kind, int* err) {
    Setup();
    long long n = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
    Trace(n, call, path);
    *err = 0;
    if (failMode != FAIL_NONE && n > failAfter) {
        if (failMode == FAIL_NOSPC && kind == 'w') *err = ENOSPC;
        if (failMode == FAIL_ROFS && kind != 's') *err = EROFS;
    }
    return n;
}

/* After a counted call has returned. */
static void End(long long n) {
    if (killAfter > 0 && n >= killAfter) kill(getpid(), SIGKILL);
}

/* kind: 'w' writes data, 's' syncs, 'n' changes names (rename, unlink, truncate). */
#define FD_CALL(call, kind, fd, invoke)          \
    char path[PATH_MAX];                         \
    if (!FdPath(fd, path, sizeof path)) return invoke; \
    int err;                                     \
    long long n = Begin(call, path, kind, &err); \
    if (err) {                                   \
        errno = err;                             \
        End(n);                                  \
        return -1;                               \
    }                                            \
    __typeof__(invoke) r = invoke;               \
    int saved = errno;                           \
    End(n);                                      \
    errno = saved;                               \
    return r;

ssize_t write(int fd, const void* buf, size_t count) {
    FD_CALL("write", 'w', fd, get_write()(fd, buf, count))
}
ssize_t pwrite(int fd, const void* buf, size_t count, off_t off) {
    FD_CALL("pwrite", 'w', fd, get_pwrite()(fd, buf, count, off))
}
ssize_t pwrite64(int fd, const void* buf, size_t count, off_t off) {
    FD_CALL("pwrite", 'w', fd, get_pwrite64()(fd, buf, count, off))
}
ssize_t writev(int fd, const struct iovec* iov, int cnt) {
    FD_CALL("writev", 'w', fd, get_writev()(fd, iov, cnt))
}
ssize_t pwritev(int fd, const struct iovec* iov, int cnt, off_t off) {
    FD_CALL("pwritev", 'w', fd, get_pwritev()(fd, iov, cnt, off))
}
int fsync(int fd) {
    FD_CALL("fsync", 's', fd, get_fsync()(fd))
}
int fdatasync(int fd) {
    FD_CALL("fdatasync", 's', fd, get_fdatasync()(fd))
}
int ftruncate(int fd, off_t len) {
    FD_CALL("ftruncate", 'n', fd, get_ftruncate()(fd, len))
}
int ftruncate64(int fd, off_t len) {
    FD_CALL("ftruncate", 'n', fd, get_ftruncate64()(fd, len))
}

#define PATH_CALL(call, dirfd, p, invoke)        \
    char path[PATH_MAX];                         \
    if (!PathAt(dirfd, p, path, sizeof path)) return invoke; \
    int err;                                     \
    long long n = Begin(call, path, 'n', &err);  \
    if (err) {                                   \
        errno = err;                             \
        End(n);                                  \
        return -1;                               \
    }                                            \
    int r = invoke;                              \
    int saved = errno;                           \
    End(n);                                      \
    errno = saved;                               \
    return r;

/* The save a careless writer makes: the target truncated and written in place, in two
 * halves, each a counted call (a kill between them leaves half a file). */
static int RenameInPlace(const char* from, const char* to) {
    int in = get_open()(from, O_RDONLY | O_CLOEXEC, 0);
    if (in < 0) return -1;
    char buf[1 << 16];
    ssize_t size = read(in, buf, sizeof buf);
    close(in);
    if (size < 0) return -1;
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return -1;
    size_t half = (size_t)size / 2;
    int ok = write(out, buf, half) == (ssize_t)half && write(out, buf + half, (size_t)size - half) == size - (ssize_t)half;
    close(out);
    get_unlink()(from);
    return ok ? 0 : -1;
}

int rename(const char* from, const char* to) {
    if (breakInPlace) {
        char path[PATH_MAX];
        Setup();
        if (PathAt(AT_FDCWD, to, path, sizeof path)) return RenameInPlace(from, to);
    }
    PATH_CALL("rename", AT_FDCWD, to, get_rename()(from, to))
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    PATH_CALL("rename", toDir, to, get_renameat()(fromDir, from, toDir, to))
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    PATH_CALL("rename", toDir, to, get_renameat2()(fromDir, from, toDir, to, flags))
}
int unlink(const char* p) {
    PATH_CALL("unlink", AT_FDCWD, p, get_unlink()(p))
}
int unlinkat(int dirfd, const char* p, int flags) {
    PATH_CALL("unlink", dirfd, p, get_unlinkat()(dirfd, p, flags))
}

/* Opening for writing on a read-only disk. */
static int RefusedOpen(int dirfd, const char* p, int flags) {
    if (failMode != FAIL_ROFS) return 0;
    if (!(flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC))) return 0;
    Setup();
    char path[PATH_MAX];
    if (!PathAt(dirfd, p, path, sizeof path)) return 0;
    if (__atomic_load_n(&counted, __ATOMIC_SEQ_CST) < failAfter) return 0;
    errno = EROFS;
    return 1;
}

static mode_t ModeOf(int flags, va_list ap) {
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

/* An open that may create a file counts (a kill right after it leaves an empty file). */
#define OPEN_CALL(dirfd, p, flags, invoke)                         \
    if (RefusedOpen(dirfd, p, flags)) return -1;                   \
    char path[PATH_MAX];                                           \
    if (!((flags) & O_CREAT) || !PathAt(dirfd, p, path, sizeof path)) return invoke; \
    int err;                                                       \
    long long n = Begin("create", path, 'n', &err);                \
    int r = invoke;                                                \
    int saved = errno;                                             \
    End(n);                                                        \
    errno = saved;                                                 \
    return r;

int open(const char* p, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    OPEN_CALL(AT_FDCWD, p, flags, get_open()(p, flags, mode))
}
int open64(const char* p, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    OPEN_CALL(AT_FDCWD, p, flags, get_open64()(p, flags, mode))
}
int openat(int dirfd, const char* p, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    OPEN_CALL(dirfd, p, flags, get_openat()(dirfd, p, flags, mode))
}
int openat64(int dirfd, const char* p, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    OPEN_CALL(dirfd, p, flags, get_openat64()(dirfd, p, flags, mode))
}
int __open_2(const char* p, int flags) {
    if (RefusedOpen(AT_FDCWD, p, flags)) return -1;
    return get___open_2()(p, flags);
}
int __open64_2(const char* p, int flags) {
    if (RefusedOpen(AT_FDCWD, p, flags)) return -1;
    return get___open64_2()(p, flags);
}
int __openat_2(int dirfd, const char* p, int flags) {
    if (RefusedOpen(dirfd, p, flags)) return -1;
    return get___openat_2()(dirfd, p, flags);
}
int __openat64_2(int dirfd, const char* p, int flags) {
    if (RefusedOpen(dirfd, p, flags)) return -1;
    return get___openat64_2()(dirfd, p, flags);
}
int creat(const char* p, mode_t mode) {
    if (RefusedOpen(AT_FDCWD, p, O_CREAT | O_WRONLY | O_TRUNC)) return -1;
    return get_creat()(p, mode);
}
int creat64(const char* p, mode_t mode) {
    if (RefusedOpen(AT_FDCWD, p, O_CREAT | O_WRONLY | O_TRUNC)) return -1;
    return get_creat64()(p, mode);
}

static int WritingMode(const char* mode) {
    return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}
FILE* fopen(const char* p, const char* mode) {
    if (WritingMode(mode) && RefusedOpen(AT_FDCWD, p, O_WRONLY | O_CREAT)) return NULL;
    return get_fopen()(p, mode);
}
FILE* fopen64(const char* p, const char* mode) {
    if (WritingMode(mode) && RefusedOpen(AT_FDCWD, p, O_WRONLY | O_CREAT)) return NULL;
    return get_fopen64()(p, mode);
}
int mkdir(const char* p, mode_t mode) {
    if (RefusedOpen(AT_FDCWD, p, O_CREAT)) return -1;
    return get_mkdir()(p, mode);
}
int mkdirat(int dirfd, const char* p, mode_t mode) {
    if (RefusedOpen(dirfd, p, O_CREAT)) return -1;
    return get_mkdirat()(dirfd, p, mode);
}
