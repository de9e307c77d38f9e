/*
 * Turns an asset address into a file through Assets::Resolve and parses it as JSON, passing a
 * failed lookup's message on unchanged.
 */
#include "platform/storage/Resources.h"

#include <nlohmann/json.hpp>

#include "platform/storage/Assets.h"
#include "platform/storage/JsonReader.h"

namespace platform {

Result<std::filesystem::path> Resources::FileFor(std::string_view address) {
    std::string rel(address);
    // A name such as "menus/v1.2" already counts as having an extension and gets no suffix.
    if (!rel.empty() && std::filesystem::path(rel).extension().empty()) rel += ".json";
    return Assets::Resolve(rel);
}

Result<nlohmann::json> Resources::Load(std::string_view path) {
    auto file = FileFor(path);
    if (!file) return Result<nlohmann::json>::Fail(file.error());
    return LoadJson(*file);
}

}  // namespace platform
