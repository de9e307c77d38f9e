#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/storage/Result.h"

namespace platform {

// Synchronous reads of data under the assets folder.
class Resources {
public:
    // "menus/shop" or "menus/shop.json" -> the parsed document; errors name the file.
    static Result<nlohmann::json> Load(std::string_view path);
    // The file an address stands for (".json" added when it has no extension).
    static Result<std::filesystem::path> FileFor(std::string_view address);
};

}  // namespace platform
