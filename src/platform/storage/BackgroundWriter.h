#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/storage/Result.h"

namespace platform {

// Writes files atomically (WriteFileAtomic) on one thread of its own, so that a save
// never holds up a frame: the write, its fsyncs and the rename cost milliseconds.
// Writes to one file happen in the order asked. A write asked while an earlier one
// to the same file still waits or runs is folded into the next one: only the latest
// bytes are written, once the running write is done. Everything asked before a
// Flush is on disk when it returns, and the process flushes at exit too.
class BackgroundWriter {
public:
    // Told how the write ended, on the writer's thread. For a folded request, the
    // write that carried its bytes (or the later bytes that replaced them).
    using Done = std::function<void(const Status&)>;

    struct Counters {
        uint64_t requested = 0;  // Write calls
        uint64_t written = 0;    // writes done (succeeded or failed)
        uint64_t folded = 0;     // requests replaced by a later one before they were written
        uint64_t failed = 0;
    };

    // The process's writer (made on first use, flushed at exit).
    static BackgroundWriter& Get();

    void Write(const std::filesystem::path& path, std::string bytes, Done done = {});
    // The same, the bytes copied into room the writer keeps per file: a caller that
    // serialises into a kept buffer saves without a heap block.
    void WriteCopy(const std::filesystem::path& path, std::string_view bytes, Done done = {});
    // Waits until every write asked so far is done.
    void Flush();
    // Waits until every write asked so far to `path` is done; the status of the last
    // one (ok when there was none).
    Status Flush(const std::filesystem::path& path);
    // Whether a write to `path` waits or runs now.
    bool Pending(const std::filesystem::path& path) const;
    Counters counters() const;

    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

private:
    struct State;
    BackgroundWriter();
    ~BackgroundWriter() = default;
    template <class Put>
    void Enqueue(const std::filesystem::path& path, std::string_view view, Put&& put, Done& done);
    State* s_;
};

}  // namespace platform
