#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/storage/Result.h"

namespace platform {

// Replaces `path` with `bytes` so that a crash at any moment leaves either the old
// file or the new one, never half of one: a temporary file in the same folder is
// written, flushed to disk, renamed over the target, and the folder is synced.
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that interrupted atomic writes left in `folder`
// (".<name>.tmp-<pid>-<n>", regular files only, nothing else, not below it). A
// file that this process is writing now is kept, and so is a young one of another
// running process, which may be writing it now. Returns how many went.
int RemoveStaleAtomicTemps(const std::filesystem::path& folder);

// The whole file, or an error naming the path.
Result<std::string> ReadFile(const std::filesystem::path& path);

// The steps of an atomic write, for fault injection in tests.
enum class AtomicWriteStep { Open, Write, Sync, Rename, SyncFolder };

// Tests only: while set, the hook is asked before each step and a true answer makes
// that step fail as if the system call had (a failed Write leaves half the bytes in
// the temporary file first, as an interrupted write would). Pass nullptr to clear.
void SetAtomicWriteFault(std::function<bool(AtomicWriteStep)> hook);

}  // namespace platform
