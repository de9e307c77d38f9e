/*
 * Works out where the player's data lives, makes that folder usable, and remembers the one path
 * chosen for the process. Prepare and OpenReadOnly both start from Locate, but only Prepare
 * touches the disk; neither stores its result, so the caller passes it to Set before anything
 * calls Get. The stored path has no lock.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/storage/AtomicFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
// Built on first use, so it is ready even for code that runs during static initialisation. An
// empty path means "not set".
fs::path& Current() {
    static fs::path current;
    return current;
}
}  // namespace

Result<fs::path> DataFolder::Locate(const std::string& overrideDir) {
    return Locate(overrideDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

Result<fs::path> DataFolder::Locate(const std::string& overrideDir, const char* xdgDataHome,
                                    const char* home) {
    if (!overrideDir.empty()) {
        std::error_code ec;
        // From "/home/p", "x/../saves" becomes "/home/p/saves". If the working folder cannot be
        // read, the override is used as given.
        fs::path p = fs::absolute(overrideDir, ec);
        return (ec ? fs::path(overrideDir) : p).lexically_normal();
    }
    // The XDG rules say a relative value is to be ignored.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "bricksiege").lexically_normal();
    if (home && *home) return (fs::path(home) / ".local" / "share" / "bricksiege").lexically_normal();
    return Result<fs::path>::Fail(
        "cannot find a data folder: neither --data-dir nor XDG_DATA_HOME nor HOME is set");
}

Status DataFolder::Create(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return Status::Ok();
    if (fs::exists(dir, ec))
        return Status::Fail("cannot use data folder '" + dir.string() + "': it exists and is not a folder");
    fs::create_directories(dir, ec);
    // The error code decides, not the returned bool, which is also false when the folder already
    // exists, say because another process has just made it.
    if (ec) return Status::Fail("cannot create data folder '" + dir.string() + "': " + ec.message());
    if (!fs::is_directory(dir, ec)) return Status::Fail("cannot create data folder '" + dir.string() + "'");
    return Status::Ok();
}

// Clean-up comes last because it needs the folder to exist; a file it cannot remove is logged and
// does not fail the start.
Result<fs::path> DataFolder::Prepare(const std::string& overrideDir) {
    auto located = Locate(overrideDir);
    if (!located) return located;
    if (auto made = Create(*located); !made) return Result<fs::path>::Fail(made.error());
    // Whatever a crash left half-written is of no use to anyone now.
    RemoveStaleAtomicTemps(*located);
    return located;
}

Result<fs::path> DataFolder::OpenReadOnly(const std::string& overrideDir) {
    auto located = Locate(overrideDir);
    if (!located) return located;
    std::error_code ec;
    if (fs::exists(*located, ec) && !fs::is_directory(*located, ec))
        return Result<fs::path>::Fail("cannot use data folder '" + located->string() +
                                      "': it exists and is not a folder");
    return located;
}

void DataFolder::Set(fs::path dir) {
    Current() = std::move(dir);
}

// The reference is to the stored path itself, so a later Set or Reset changes what its holder
// sees.
const fs::path& DataFolder::Get() {
    if (Current().empty()) throw std::logic_error("the data folder is not set (DataFolder::Set at start)");
    return Current();
}

bool DataFolder::IsSet() {
    return !Current().empty();
}
void DataFolder::Reset() {
    Current().clear();
}

}  // namespace platform
