#pragma once
#include <filesystem>
#include <string>

#include "platform/storage/Result.h"

namespace platform {

// The player's data folder (preferences, save record, log, analytics):
// `--data-dir` if given, else $XDG_DATA_HOME/bricksiege, else ~/.local/share/bricksiege.
class DataFolder {
public:
    // Where the folder would be, from the override and the environment; fails only
    // when neither an override nor XDG_DATA_HOME nor HOME is usable.
    static Result<std::filesystem::path> Locate(const std::string& overrideDir = {});
    // The same from explicit environment values (null: unset), so tests need not touch the process's.
    static Result<std::filesystem::path> Locate(const std::string& overrideDir, const char* xdgDataHome,
                                                const char* home);

    // Locates and creates the folder and clears what interrupted writes left in it;
    // the error names the path that could not be made.
    static Result<std::filesystem::path> Prepare(const std::string& overrideDir = {});
    // For the tools that only look: locates the folder and creates or clears nothing.
    // A missing folder is fine (everything in it reads as absent); fails when no
    // folder can be located or the path is something other than a folder.
    static Result<std::filesystem::path> OpenReadOnly(const std::string& overrideDir = {});
    // Creates `dir` (and its parents) unless it already is a folder.
    static Status Create(const std::filesystem::path& dir);

    // The folder the app chose at start. Get throws std::logic_error before Set.
    static void Set(std::filesystem::path dir);
    static const std::filesystem::path& Get();
    static bool IsSet();
    static void Reset();
};

}  // namespace platform
