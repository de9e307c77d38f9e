#include "data/User.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

using nlohmann::json;
using nlohmann::ordered_json;

std::string User::ToJson() const {
    ordered_json j;
    j["UserName"] = UserName;
    ordered_json p;
    p["Money"] = Progress.Money;
    p["XP"] = Progress.XP;
    p["Level"] = Progress.Level();
    p["CurrnetHealth"] = Progress.CurrnetHealth();
    p["MaxHealth"] = Progress.MaxHealth();
    j["Progress"] = std::move(p);
    ordered_json c;
    c["Music"] = User_Config.Music;
    c["Vibration"] = User_Config.Vibration;
    j["User_Config"] = std::move(c);
    return j.dump();
}

namespace {

struct Reader {
    std::string error;

    const json* Member(const json& obj, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void Int(const json& obj, const char* key, int32_t& out) {
        const json* v = Member(obj, key);
        if (!v || !error.empty()) return;
        if (!v->is_number_integer()) {
            error = platform::Str("'", key, "' is not a whole number");
            return;
        }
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
        if (!v->is_boolean()) {
            error = platform::Str("'", key, "' is not true or false");
            return;
        }
        out = v->get<bool>();
    }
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
    if (!r.error.empty()) return R::Fail(r.error);
    return u;
}

std::vector<std::string> User::BringIntoRange() {
    std::vector<std::string> fixes;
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
    if (p.MaxHealth() < 1) {
        fix("MaxHealth", p.MaxHealth(), fresh.MaxHealth());
        p.SetMaxHealth(fresh.MaxHealth());
    }
    // A hero that starts a battle dead or beyond its maximum cannot be played; a full
    // health costs the player nothing.
    if (p.CurrnetHealth() < 1 || p.CurrnetHealth() > p.MaxHealth()) {
        fix("CurrnetHealth", p.CurrnetHealth(), p.MaxHealth());
        p.SetCurrnetHealth(p.MaxHealth());
    }
    return fixes;
}
