/*
 * Supplies made-up player names from a pool that is loaded on first use and kept in static
 * storage. fakePlayerNameArray resolves the asset and hands it to ReadPool, which checks each
 * entry with CharacterCount; any fault there makes the built-in list take over. GetRandomName
 * draws from whichever pool was kept, and Reset returns the shared state to its unloaded start.
 */
#include "tournament/FakeNames.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/Assets.h"
#include "platform/storage/JsonReader.h"

using namespace platform;

namespace {

// Stands in for a pool file that cannot be read; in length order like the real one.
const char* const kFallbackPool[] = {"Bo",   "Kai",  "Rin",  "Ivo",  "Alex",
                                     "Mira", "Tomo", "Lena", "Otto", "Nadia"};

}  // namespace

// The first byte of each character gives its length, and each byte after it must start with the
// bits 10. The bytes C3 A9 count as one character: C3 >> 5 is 6, so the length is 2. Empty text
// gives 0.
int FakeNames::CharacterCount(std::string_view s) {
    int count = 0;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Tested before the inner loop, so a sequence cut off at the end of the text is never read
        // past.
        if (len == 0 || i + len > s.size()) return -1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return -1;
        i += len;
        ++count;
    }
    return count;
}

Result<std::vector<std::string>> FakeNames::ReadPool(const std::filesystem::path& file) {
    const std::string display = file.filename().string();
    Result<nlohmann::json> doc = LoadJson(file, display);
    if (!doc) return Result<std::vector<std::string>>::Fail(doc.error());
    JsonReader root(*doc, display);
    std::vector<std::string> names;
    int previous = 0;
    const auto entries = root.Array("names");
    names.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& node = entries[i].node();
        const std::string where = "names[" + std::to_string(i) + "]";
        if (!node.is_string()) {
            root.Fail(where, "expected a string");
            continue;
        }
        std::string name = node.get<std::string>();
        int chars = CharacterCount(name);
        if (chars < 1 || chars > MaxNameLength) {
            root.Fail(where, chars < 0 ? "not valid UTF-8" : "a name has 1 to 10 characters");
            continue;
        }
        // The name is still added, but the recorded fault makes the whole read fail below. Equal
        // lengths are allowed.
        if (chars < previous) root.Fail(where, "names must be in length order");
        previous = chars;
        names.push_back(std::move(name));
    }
    // GetRandomName never draws the last entry, so one name is not a pool.
    if (root.ok() && names.size() < 2) root.Fail("names", "needs at least 2 names");
    // Reading goes on after a fault, yet the caller gets just the first one.
    if (!root.ok()) return Result<std::vector<std::string>>::Fail(root.errors().front());
    return names;
}

const std::vector<std::string>& FakeNames::fakePlayerNameArray() {
    if (loaded_) return pool_;
    // Set before the read, so a failed load is not tried and logged again at each call; only Reset
    // allows another attempt.
    loaded_ = true;
    auto path = Assets::Resolve(PoolFile);
    auto pool = path ? ReadPool(*path) : Result<std::vector<std::string>>::Fail(path.error());
    if (pool) {
        pool_ = std::move(*pool);
        // A wrong count is only a warning, as the names themselves passed the checks.
        if (static_cast<int>(pool_.size()) != PoolSize)
            log::Warn(Str("[names] ", PoolFile, " holds ", pool_.size(), " names, ", PoolSize, " expected"));
    } else {
        log::Error(Str("[names] ", pool.error(), " (a built-in pool of ten names is used)"));
        pool_.assign(std::begin(kFallbackPool), std::end(kFallbackPool));
    }
    return pool_;
}

std::string FakeNames::GetRandomName() {
    const auto& pool = fakePlayerNameArray();
    // Range includes both ends. The ten built-in names give last = 8, so "Nadia" at index 9 stays
    // out.
    int last = static_cast<int>(pool.size()) - 2;
    return pool[static_cast<size_t>(Random::Get().Range(0, last < 0 ? 0 : last))];
}

// References handed out by fakePlayerNameArray see an empty list until the next call loads the
// pool again.
void FakeNames::Reset() {
    pool_.clear();
    loaded_ = false;
    for (auto& n : FakeAINames) n.clear();
}
