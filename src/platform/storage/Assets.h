#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage/Result.h"

namespace platform {

// The read-only game data folder: `--assets-dir` if given, else an "assets" folder
// next to the running binary, else the source tree's assets/.
class Assets {
public:
    // Empty clears the override.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();
    // A path below the root. Data names files by relative paths, so an absolute path
    // or one that climbs out with ".." is refused rather than followed.
    static Result<std::filesystem::path> Resolve(std::string_view relative);
};

}  // namespace platform
