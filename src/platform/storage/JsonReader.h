#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Result.h"

namespace platform {

// Reads and parses a JSON file; a syntax error reads "<name>:<line>:<column>: <what>".
// `displayName` names the file in messages (the path when empty).
Result<nlohmann::json> LoadJson(const std::filesystem::path& path, const std::string& displayName = {});
Result<nlohmann::json> ParseJson(std::string_view text, const std::string& displayName);

// Typed field access on a parsed document that never throws: a missing or mistyped
// field logs "<file>: field 'items[3].price': expected an integer, found a string"
// and yields the fallback, so a bad data file degrades instead of stopping the game.
// Child readers share their root's error list. The document must outlive the readers.
class JsonReader {
public:
    enum Need { Required, Optional };

    JsonReader(const nlohmann::json& node, std::string file, std::string path = {});

    bool Has(std::string_view key) const;
    int Int(std::string_view key, int fallback = 0, Need need = Required) const;
    float Float(std::string_view key, float fallback = 0.0f, Need need = Required) const;
    bool Bool(std::string_view key, bool fallback = false, Need need = Required) const;
    std::string String(std::string_view key, std::string_view fallback = {}, Need need = Required) const;
    // A missing or mistyped object reads as an empty one; a mistyped array as no elements.
    JsonReader Object(std::string_view key, Need need = Required) const;
    std::vector<JsonReader> Array(std::string_view key, Need need = Required) const;

    // The node itself, for arrays of plain values.
    int AsInt(int fallback = 0) const;
    float AsFloat(float fallback = 0.0f) const;
    std::string AsString(std::string_view fallback = {}) const;

    // Adds an error of the caller's own (a value out of range, an unknown name).
    void Fail(std::string_view key, std::string_view message) const;

    const nlohmann::json& node() const { return *node_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    bool ok() const { return errors_->empty(); }
    const std::vector<std::string>& errors() const { return *errors_; }

private:
    JsonReader(const nlohmann::json& node, std::string file, std::string path,
               std::shared_ptr<std::vector<std::string>> errors);
    std::string FieldPath(std::string_view key) const;
    // The member, or null (with an error when required or when this node is not an object).
    const nlohmann::json* Member(std::string_view key, Need need) const;
    void Report(const std::string& field, std::string_view message) const;

    const nlohmann::json* node_;
    std::string file_;
    std::string path_;
    std::shared_ptr<std::vector<std::string>> errors_;
};

}  // namespace platform
