#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/UserConfig.h"
#include "data/UserProgress.h"
#include "platform/storage/Result.h"

// The player's lasting record, written to the save file as one line of JSON.
class User {
public:
    std::string UserName = "Player";
    UserProgress Progress;
    UserConfig User_Config;

    bool operator==(const User&) const = default;

    // Members in the saved order, no white space.
    std::string ToJson() const;
    // The same text written over `out`, whose room is kept: a save reuses one buffer.
    void WriteJson(std::string& out) const;
    // Members matched by name; absent ones keep their defaults. Anything else
    // wrong (not JSON, not an object, a member of the wrong type) is an error,
    // so a damaged file is never half-read and then overwritten.
    static platform::Result<User> FromJson(std::string_view text);

    // A record from a file is not trusted to hold values the game can use: a level
    // below 1, negative coins or experience, no maximum health, or a health outside
    // 1..MaxHealth are put back in range. Returns one line per repair ("'Level' was
    // -3, now 1"); empty when the record was fine.
    std::vector<std::string> BringIntoRange();
};
