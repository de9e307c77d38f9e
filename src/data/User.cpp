/*
 * Turns the player record into JSON text and back, and repairs values that are out of range.
 * Writing is done by hand into the caller's buffer, while reading goes through the JSON library.
 * Reading checks only types and the int32 range, so a negative balance still parses;
 * BringIntoRange is a separate step that the caller runs afterwards.
 */
#include "data/User.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

using nlohmann::json;
using nlohmann::ordered_json;

std::string User::ToJson() const {
    std::string out;
    WriteJson(out);
    return out;
}

namespace {

// As the JSON library writes a string: the same escapes, UTF-8 passed through (and
// refused when malformed, by handing such names to the library itself).
void AppendJsonString(std::string& out, const std::string& s) {
    // The scan finishes before anything is appended, so the library's output, quotes included, is
    // the whole string and not a second half. dump() throws on malformed UTF-8, and that exception
    // leaves through WriteJson.
    for (unsigned char c : s)
        if (c >= 0x80) {
            out += ordered_json(s).dump();
            return;
        }
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Unsigned, so that the comparison with 0x20 and the shift below work on the plain byte value.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// The name is written unescaped, so it must hold no quotes, backslashes or control characters.
void AppendMember(std::string& out, const char* name, int32_t value) {
    out += '"';
    out += name;
    out += "\":";
    // The longest int32, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendMember(std::string& out, const char* name, bool value) {
    out += '"';
    out += name;
    out += "\":";
    out += value ? "true" : "false";
}

}  // namespace

// The names must match those FromJson looks up, odd spelling included. A name changed on one side
// only would be read as absent, and the value would silently fall back to its default.
void User::WriteJson(std::string& out) const {
    out.clear();
    out += "{\"UserName\":";
    AppendJsonString(out, UserName);
    out += ",\"Progress\":{";
    AppendMember(out, "Money", Progress.Money);
    out += ',';
    AppendMember(out, "XP", Progress.XP);
    out += ',';
    AppendMember(out, "Level", Progress.Level());
    out += ',';
    AppendMember(out, "CurrnetHealth", Progress.CurrnetHealth());
    out += ',';
    AppendMember(out, "MaxHealth", Progress.MaxHealth());
    out += "},\"User_Config\":{";
    AppendMember(out, "Music", User_Config.Music);
    out += ',';
    AppendMember(out, "Vibration", User_Config.Vibration);
    out += "}}";
}

namespace {

// Keeps the first error and turns later reads into no-ops, so FromJson can read a run of members
// and test once at the end.
struct Reader {
    std::string error;

    // A JSON null counts as absent. The pointer refers into the parsed document and is good only
    // while that lives.
    const json* Member(const json& obj, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        return &*it;
    }
    // `out` is changed only on success, so a missing member keeps the value the caller put there.
    void Int(const json& obj, const char* key, int32_t& out) {
        const json* v = Member(obj, key);
        if (!v || !error.empty()) return;
        // The library parses 5.0 as a floating-point number, so it is refused here although its
        // value is whole.
        if (!v->is_number_integer()) {
            error = platform::Str("'", key, "' is not a whole number");
            return;
        }
        // The library keeps non-negative numbers as unsigned, and comparing them as such stops a
        // huge one from turning negative. 3000000000 is above 2147483647 and is refused; -5 takes
        // the signed branch and fits.
        bool fits = v->is_number_unsigned()
                        ? v->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                        : v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              v->get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) {
            error = platform::Str("'", key, "' is out of range");
            return;
        }
        int64_t n = v->is_number_unsigned() ? int64_t(v->get<uint64_t>()) : v->get<int64_t>();
        out = static_cast<int32_t>(n);
    }
    void Bool(const json& obj, const char* key, bool& out) {
        const json* v = Member(obj, key);
        if (!v || !error.empty()) return;
        // The numbers 0 and 1 are not accepted as switches.
        if (!v->is_boolean()) {
            error = platform::Str("'", key, "' is not true or false");
            return;
        }
        out = v->get<bool>();
    }
    // Null means absent or wrong; only `error` tells the two apart.
    const json* Object(const json& obj, const char* key) {
        const json* v = Member(obj, key);
        if (!v || !error.empty()) return nullptr;
        if (!v->is_object()) {
            error = platform::Str("'", key, "' is not an object");
            return nullptr;
        }
        return v;
    }
};

}  // namespace

platform::Result<User> User::FromJson(std::string_view text) {
    using R = platform::Result<User>;
    // The last argument turns exceptions off: bad text yields a discarded value instead.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return R::Fail("the record is not valid JSON");
    if (!doc.is_object()) return R::Fail("the record is not a JSON object");

    User u;
    Reader r;
    if (const json* name = r.Member(doc, "UserName")) {
        if (!name->is_string()) return R::Fail("'UserName' is not a string");
        u.UserName = name->get<std::string>();
    }
    if (const json* p = r.Object(doc, "Progress")) {
        // These three sit behind setters, so they are read into locals that start from the
        // defaults; absent members then write the default back.
        int32_t level = u.Progress.Level(), health = u.Progress.CurrnetHealth(),
                maxHealth = u.Progress.MaxHealth();
        r.Int(*p, "Money", u.Progress.Money);
        r.Int(*p, "XP", u.Progress.XP);
        r.Int(*p, "Level", level);
        r.Int(*p, "CurrnetHealth", health);
        r.Int(*p, "MaxHealth", maxHealth);
        u.Progress.SetLevel(level);
        u.Progress.SetCurrnetHealth(health);
        u.Progress.SetMaxHealth(maxHealth);
    }
    if (const json* c = r.Object(doc, "User_Config")) {
        r.Bool(*c, "Music", u.User_Config.Music);
        r.Bool(*c, "Vibration", u.User_Config.Vibration);
    }
    // Covers all the reads above; on an error the partly filled `u` is dropped.
    if (!r.error.empty()) return R::Fail(r.error);
    return u;
}

std::vector<std::string> User::BringIntoRange() {
    std::vector<std::string> fixes;
    // Call it before the assignment, as the old value is read from the record itself.
    auto fix = [&](const char* name, int32_t was, int32_t now) {
        fixes.push_back(platform::Str("'", name, "' was ", was, ", now ", now));
    };
    UserProgress& p = Progress;
    const UserProgress fresh;
    if (p.Level() < 1) {
        fix("Level", p.Level(), 1);
        p.SetLevel(1);
    }
    if (p.Money < 0) {
        fix("Money", p.Money, 0);
        p.Money = 0;
    }
    if (p.XP < 0) {
        fix("XP", p.XP, 0);
        p.XP = 0;
    }
    // Must come before the health check below, which uses the maximum as its upper limit.
    if (p.MaxHealth() < 1) {
        fix("MaxHealth", p.MaxHealth(), fresh.MaxHealth());
        p.SetMaxHealth(fresh.MaxHealth());
    }
    // A hero that starts a battle dead or beyond its maximum cannot be played; a full
    // health costs the player nothing.
    if (p.CurrnetHealth() < 1 || p.CurrnetHealth() > p.MaxHealth()) {
        // With a maximum of 100, a health of 130 or of 0 becomes 100.
        fix("CurrnetHealth", p.CurrnetHealth(), p.MaxHealth());
        p.SetCurrnetHealth(p.MaxHealth());
    }
    return fixes;
}
