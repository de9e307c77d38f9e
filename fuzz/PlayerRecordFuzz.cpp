// The player record's JSON: any text in, a record or a reason out; a record that was
// read survives a save and a load unchanged, so a load never turns into a loss later.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "data/NrbfStream.h"
#include "data/User.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto user = User::FromJson(text);
    if (!user) {
        fuzz::Check(!user.error().empty(), "a refused record says why");
        return 0;
    }
    // The saved form of what was read, as the save file holds it.
    const std::string json = user->ToJson();
    auto stream = NrbfStream::ReadStringRoot(NrbfStream::WriteStringRoot(json));
    fuzz::Check(stream.ok() && *stream == json, "the saved text comes back out of its stream");
    auto back = User::FromJson(*stream);
    fuzz::Check(back.ok(), "a record the game wrote can be read again");
    fuzz::Check(*back == *user, "a record round-trips through its saved form");

    // The load path's repairs leave a record the game can use, and a repaired one is stable.
    User fixed = *user;
    fixed.BringIntoRange();
    const auto& p = fixed.Progress;
    fuzz::Check(p.Level() >= 1 && p.Money >= 0 && p.XP >= 0, "level, coins and experience in range");
    fuzz::Check(p.MaxHealth() >= 1 && p.CurrnetHealth() >= 1 && p.CurrnetHealth() <= p.MaxHealth(),
                "health in range");
    User twice = fixed;
    fuzz::Check(twice.BringIntoRange().empty() && twice == fixed, "a repaired record needs no repair");
    return 0;
}
