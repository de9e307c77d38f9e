/*
 * Parses JSON text into a document and reads typed fields from it, turning every mismatch into a
 * logged message plus a fallback value. Keyed reads go through Member, which finds the value or
 * reports why not, then through a type check or a converter such as ToInt. Object and Array hand
 * out child readers that carry a longer path and the same error list, so the root's ok() also
 * covers its children. Readers hold a pointer into the document and copy none of it.
 */
#include "platform/storage/JsonReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {

using nlohmann::json;

namespace {

const char* Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a float";
        default:
            return "an unreadable value";
    }
}

std::string Expected(const char* what, const json& v) {
    return Str("expected ", what, ", found ", Describe(v));
}

// Static because a reader keeps the node's address; a temporary would leave it dangling.
const json& EmptyObject() {
    static const json empty = json::object();
    return empty;
}

// nlohmann's message starts "[json.exception.parse_error.101] parse error at line 2, column 9: "; the
// position is computed here from the byte offset, so keep only the description.
std::string ParseErrorText(const char* what) {
    std::string_view w(what);
    auto column = w.find("column ");
    if (column != std::string_view::npos) {
        auto colon = w.find(": ", column);
        if (colon != std::string_view::npos) return std::string(w.substr(colon + 2));
    }
    // Without a column part, only the bracketed exception tag is cut off; without a tag either,
    // the message is kept whole.
    auto bracket = w.find("] ");
    return std::string(bracket != std::string_view::npos ? w.substr(bracket + 2) : w);
}

}  // namespace

Result<json> ParseJson(std::string_view text, const std::string& displayName) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // e.byte counts the characters read, the failing one included.
        size_t offset = e.byte > 0 ? std::min<size_t>(e.byte - 1, text.size()) : 0;
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < offset; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        size_t column = offset - lineStart + 1;
        return Result<json>::Fail(Str(displayName, ":", line, ":", column, ": ", ParseErrorText(e.what())));
    } catch (const json::exception& e) {
        return Result<json>::Fail(Str(displayName, ": ", e.what()));
    }
}

Result<json> LoadJson(const std::filesystem::path& path, const std::string& displayName) {
    auto bytes = ReadFile(path);
    // ReadFile's error already names the path, so displayName matters only for parse errors.
    if (!bytes) return Result<json>::Fail(bytes.error());
    return ParseJson(*bytes, displayName.empty() ? path.string() : displayName);
}

// ---------------------------------------------------------------- JsonReader

JsonReader::JsonReader(const json& node, std::string file, std::string path)
    : JsonReader(node, std::move(file), std::move(path), std::make_shared<std::vector<std::string>>()) {}

// Used for child readers, which pass on their own errors_ pointer; the public constructor starts a
// fresh list.
JsonReader::JsonReader(const json& node, std::string file, std::string path,
                       std::shared_ptr<std::vector<std::string>> errors)
    : node_(&node), file_(std::move(file)), path_(std::move(path)), errors_(std::move(errors)) {}

// The root has an empty path, so its fields are plain names; below it "items[3]" and "price" join
// to "items[3].price".
std::string JsonReader::FieldPath(std::string_view key) const {
    if (path_.empty()) return std::string(key);
    return Str(path_, ".", key);
}

// Const readers can still record errors, since the list sits behind a shared pointer. The line is
// logged first because push_back then moves it away.
void JsonReader::Report(const std::string& field, std::string_view message) const {
    std::string line =
        field.empty() ? Str(file_, ": ", message) : Str(file_, ": field '", field, "': ", message);
    log::Write(LogLevel::Warn, "data", line);
    errors_->push_back(std::move(line));
}

// An empty key puts the error on this node itself instead of one of its fields.
void JsonReader::Fail(std::string_view key, std::string_view message) const {
    Report(key.empty() ? path_ : FieldPath(key), message);
}

// True for a member that is null or of the wrong type as well; only its presence is tested.
bool JsonReader::Has(std::string_view key) const {
    return node_->is_object() && node_->contains(key);
}

const json* JsonReader::Member(std::string_view key, Need need) const {
    if (!node_->is_object()) {
        // Reported even for Optional: a node of the wrong type is an error, while an absent
        // optional member is not. A member that is present but null is returned, and the caller's
        // type check then reports "found null".
        Report(path_, Expected("an object", *node_));
        return nullptr;
    }
    auto it = node_->find(key);
    if (it == node_->end()) {
        if (need == Required) Report(FieldPath(key), "missing");
        return nullptr;
    }
    return &*it;
}

namespace {

// The conversions shared by member and node reads; false when the value does not fit.
bool ToInt(const json& v, int& out, std::string& why) {
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned, so they are compared as uint64_t:
        // 3000000000 exceeds 2147483647 and is refused. Negative ones take the signed branch,
        // where the lower limit matters too.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                why = "integer out of range";
                return false;
            }
            out = static_cast<int>(u);
            return true;
        }
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            why = "integer out of range";
            return false;
        }
        out = static_cast<int>(i);
        return true;
    }
    // Tools that write 3.0 for 3 are common enough to accept.
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is checked before the cast, because converting a double that does not fit an
        // int is undefined. 3.0 gives 3; 3.5 and 3e9 fall through to "expected an integer, found a
        // float".
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
    }
    why = Expected("an integer", v);
    return false;
}

bool ToFloat(const json& v, float& out, std::string& why) {
    if (!v.is_number()) {
        why = Expected("a number", v);
        return false;
    }
    double d = v.get<double>();
    // Integers are accepted here too. A value such as 1e39 is finite as a double but beyond the
    // largest float, so it is refused before the cast.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        why = "number out of range";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

}  // namespace

// The typed getters share this shape: Member has already reported an absent field when it returns
// null, so only a failed conversion is reported here, and each problem is logged once.
int JsonReader::Int(std::string_view key, int fallback, Need need) const {
    const json* v = Member(key, need);
    if (!v) return fallback;
    int out = 0;
    std::string why;
    if (ToInt(*v, out, why)) return out;
    Report(FieldPath(key), why);
    return fallback;
}

float JsonReader::Float(std::string_view key, float fallback, Need need) const {
    const json* v = Member(key, need);
    if (!v) return fallback;
    float out = 0;
    std::string why;
    if (ToFloat(*v, out, why)) return out;
    Report(FieldPath(key), why);
    return fallback;
}

bool JsonReader::Bool(std::string_view key, bool fallback, Need need) const {
    const json* v = Member(key, need);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    Report(FieldPath(key), Expected("a boolean", *v));
    return fallback;
}

std::string JsonReader::String(std::string_view key, std::string_view fallback, Need need) const {
    const json* v = Member(key, need);
    if (!v) return std::string(fallback);
    if (v->is_string()) return v->get<std::string>();
    Report(FieldPath(key), Expected("a string", *v));
    return std::string(fallback);
}

JsonReader JsonReader::Object(std::string_view key, Need need) const {
    std::string field = FieldPath(key);
    const json* v = Member(key, need);
    if (v && !v->is_object()) {
        Report(field, Expected("an object", *v));
        v = nullptr;
    }
    return JsonReader(v ? *v : EmptyObject(), file_, std::move(field), errors_);
}

std::vector<JsonReader> JsonReader::Array(std::string_view key, Need need) const {
    std::vector<JsonReader> out;
    std::string field = FieldPath(key);
    const json* v = Member(key, need);
    if (!v) return out;
    if (!v->is_array()) {
        Report(field, Expected("an array", *v));
        return out;
    }
    out.reserve(v->size());
    // Elements are not type-checked here; a wrong one is reported when it is read, under a path
    // such as "items[3]".
    for (size_t i = 0; i < v->size(); ++i)
        out.push_back(JsonReader((*v)[i], file_, Str(field, "[", i, "]"), errors_));
    return out;
}

// Reads the node this reader stands on, so the error carries its own path. There is no Need
// argument because the node exists by the time a reader does.
int JsonReader::AsInt(int fallback) const {
    int out = 0;
    std::string why;
    if (ToInt(*node_, out, why)) return out;
    Report(path_, why);
    return fallback;
}

float JsonReader::AsFloat(float fallback) const {
    float out = 0;
    std::string why;
    if (ToFloat(*node_, out, why)) return out;
    Report(path_, why);
    return fallback;
}

std::string JsonReader::AsString(std::string_view fallback) const {
    if (node_->is_string()) return node_->get<std::string>();
    Report(path_, Expected("a string", *node_));
    return std::string(fallback);
}

}  // namespace platform
