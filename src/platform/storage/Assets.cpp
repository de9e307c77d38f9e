/*
 * Turns relative asset names into paths under one root folder. The root is the one given to
 * SetRoot, else an "assets" folder beside the running binary, else the one under the build's
 * source directory. Resolve judges the text alone and does not check that the file exists.
 */
#include "platform/storage/Assets.h"

#include <mutex>
#include <system_error>

#ifndef BS_SOURCE_DIR
#define BS_SOURCE_DIR ""
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {
std::mutex rootMutex;
fs::path rootOverride;

fs::path DefaultRoot() {
    // The error_code overloads report failure without throwing, so a system without /proc simply
    // falls through to the source directory.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path besideBinary = exe.parent_path() / "assets";
        if (fs::is_directory(besideBinary, ec)) return besideBinary;
    }
    return fs::path(BS_SOURCE_DIR) / "assets";
}
}  // namespace

// An empty path clears the override, since Root tests for empty.
void Assets::SetRoot(fs::path root) {
    std::lock_guard lock(rootMutex);
    rootOverride = std::move(root);
}

fs::path Assets::Root() {
    {
        std::lock_guard lock(rootMutex);
        if (!rootOverride.empty()) return rootOverride;
    }
    // The binary does not move while it runs.
    static const fs::path fallback = DefaultRoot();
    return fallback;
}

Result<fs::path> Assets::Resolve(std::string_view relative) {
    using R = Result<fs::path>;
    const std::string text(relative);
    if (text.empty()) return R::Fail("empty asset path");
    // System calls end a path at the first NUL, so the file opened would differ from the one
    // named.
    if (text.find('\0') != std::string::npos) return R::Fail("asset path contains a NUL byte");
    fs::path rel(text);
    if (rel.is_absolute() || rel.has_root_directory() || rel.has_root_name())
        return R::Fail("asset path '" + text +
                       "' is absolute; asset paths are relative to the assets folder");
    // Tested before normalising, which would fold "a/../b" into "b". Only a whole ".." part is
    // refused; a name like "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return R::Fail("asset path '" + text + "' escapes the assets folder");
    fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return R::Fail("asset path '" + text + "' names no file");
    return Root() / normal;
}

}  // namespace platform
