#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Result.h"

// The generated player names of the opponent search: a fixed pool in length order
// (assets/names/fake_names.json, made by tools/names/gen_fake_names.py) and the
// names dealt to the rivals of the current battle.
class FakeNames {
public:
    static constexpr int PoolSize = 3166;
    static constexpr int MaxNameLength = 10;  // characters, not bytes
    static constexpr int RivalCount = 5;
    static constexpr const char* PoolFile = "names/fake_names.json";

    // The pool, read once on first use. A missing or damaged file is logged and a
    // small built-in pool stands in, so a battle still names its rivals.
    static const std::vector<std::string>& fakePlayerNameArray();
    // Names of rivals 0..4 of this battle; empty until the search deals them.
    static inline std::array<std::string, RivalCount> FakeAINames;

    // A pool entry at an index drawn uniformly from 0 to size - 2: the last entry is never drawn.
    static std::string GetRandomName();

    // Reads and checks a pool file: 1 to 10 characters a name, in length order.
    static platform::Result<std::vector<std::string>> ReadPool(const std::filesystem::path& file);
    // Characters (code points) of UTF-8 text; -1 when it is not valid UTF-8.
    static int CharacterCount(std::string_view utf8);
    // Forgets the pool and the dealt names (a fresh engine, tests).
    static void Reset();

private:
    static inline std::vector<std::string> pool_;
    static inline bool loaded_ = false;
};
