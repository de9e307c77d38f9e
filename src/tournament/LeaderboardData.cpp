/*
 * Loads and checks the board's data and holds the rules that turn ranks, levels and random draws
 * into what the board shows. Read gathers faults in JsonReader while it goes through the file and
 * gives up the result if there were any. Shipped calls it once and falls back to BuiltIn. The
 * lookups by rank all rest on IsRankInRanges, and the random choices take the generator from the
 * caller.
 */
#include "tournament/LeaderboardData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/Assets.h"
#include "platform/storage/JsonReader.h"
#include "tournament/FakeNames.h"

using namespace platform;

// With an exclusive low end, neighbouring ranges can share a bound: for (0, 3] and (3, 10], rank 3
// is in the first only and rank 4 in the second.
bool IsRankInRanges(const RankRanges& ranges, int rank) {
    for (const auto& [low, high] : ranges)
        if (low < rank && rank <= high) return true;
    return false;
}

// The order of colorDatas decides when ranges overlap.
LeaderboardBackgroundColors LeaderboardRankData::GetBackgroundColorsByRank(int rank, bool isPlayer) const {
    for (const auto& c : colorDatas)
        if (c.IsRankInRange(rank))
            return isPlayer
                       ? LeaderboardBackgroundColors{c.playerBackgroundColor, c.playerRankBackgroundColor}
                       : LeaderboardBackgroundColors{c.backgroundColor, c.rankBackgroundColor};
    return {};
}

// The pointer leads into leaderboardMedalDatas, so it is valid only while this data lives and the
// list is not changed.
const MedalLook* LeaderboardData::GetMedalByRank(int rank) const {
    for (const auto& m : leaderboardMedalDatas)
        if (m.IsInRange(rank)) return &m.medalSprite;
    return nullptr;
}

int LeaderboardAnimationData::WaitingTimeInMilliSeconds() const {
    // Rounded rather than cut off, so a float slightly below a whole millisecond does not lose
    // one: 2.5 gives 2500.
    return static_cast<int>(std::lround(waitingTime * 1000.0f));
}

// Both limits are exclusive: min 1 and max -1 accept two characters or more, min 2 and max 5
// accept three or four. When max equals min no name can fit, and the search ends with the warning.
std::string PseudoPool::GetRandomString(int min, int max, Random& random) const {
    if (max != -1 && max < min) {
        log::Warn(Str("Error string size asked with min:", min, " max:", max, " return empty"));
        return {};
    }
    if (_strings.empty()) return {};
    // Indices rather than a copy of the names: the draw is the same, without the strings.
    // The list is kept between calls: the board draws a name at every step of its scroll.
    static std::vector<size_t> left;
    // Refilled at every call, because the list is shared by all pools and an earlier draw may have
    // removed entries. It is static, so calls must stay on one thread.
    left.resize(_strings.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    while (!left.empty()) {
        const int pick = random.Range(0, static_cast<int>(left.size()) - 1);
        const std::string& s = _strings[left[static_cast<size_t>(pick)]];
        const int chars = FakeNames::CharacterCount(s);
        // Text that is not valid UTF-8 counts as -1 and so fails the lower limit for any min from
        // -1 up.
        if (chars > min && (max == -1 || chars < max)) return s;
        // A rejected name leaves the list, so no entry is tried twice and the loop ends after at
        // most one draw per name.
        left.erase(left.begin() + pick);
    }
    log::Warn(Str("No string selection found with min:", min, " max:", max, " return empty"));
    return {};
}

// The pointer leads into flags; it must not be used after the pool is changed or destroyed.
const FlagSprite* FlagPool::GetRandom(Random& random) const {
    if (flags.empty()) return nullptr;
    return &flags[static_cast<size_t>(random.Range(0, static_cast<int>(flags.size()) - 1))];
}

// Below level 301 a factor that shrinks as the level rises is multiplied by a draw from 10 to 24.
// Level 1 gives 299 / 10 * 0.5 = 14.95; with r from -1 to 1 the rounded-up factor is 14 to 16, so
// the climb is 140 to 384 places.
int LeaderboardRules::GetRankEarned(int level, Random& random) {
    if (level >= 301) return random.Range(10, 99);
    const int r = random.Range(-1, 1);
    int a = static_cast<int>(std::ceil((300 - level) / 10.0 * 0.5 + r));
    // Near level 300 the formula falls to zero or below. The floor of 3 keeps the climb at 30
    // places or more.
    if (a <= 3) a = 3;
    return a * random.Range(10, 24);
}

// From rank 10000 a climb of 140 leads to 9860; from rank 50 a climb of 60 would give -10 and
// stops at 1.
int LeaderboardRules::NextRank(int currentRank, int earned) {
    const int m = currentRank - earned;
    return m < 2 ? 1 : m;
}

namespace {

// "#rrggbb" or "#rrggbbaa".
bool ParseHex(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Alpha starts at 1, so the six-digit form is opaque.
    float ch[4] = {0, 0, 0, 1};
    // i steps over pairs of digits and k over the channels: "#ff8000" gives 1, 128 / 255 = 0.502
    // and 0.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = s[j];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        ch[k] = static_cast<float>(v) / 255.0f;
    }
    // Written only when every digit was good, so on failure the caller's colour keeps its value.
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

Color ReadColor(const JsonReader& r, std::string_view key) {
    const std::string text = r.String(key);
    Color c(0, 0, 0, 0);
    // Empty text records no fault at this point and leaves the colour fully transparent; malformed
    // text is a fault.
    if (!text.empty() && !ParseHex(text, c)) r.Fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return c;
}

RankRanges ReadRanges(const JsonReader& r, std::string_view key) {
    RankRanges out;
    const auto items = r.Array(key);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& n = items[i].node();
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        // The type is tested before get<int>, so 1.5 or a string becomes a fault with its path
        // instead of a converted number or an exception.
        if (!n.is_array() || n.size() != 2 || !n[0].is_number_integer() || !n[1].is_number_integer()) {
            r.Fail(where, "expected a pair of whole numbers [low, high]");
            continue;
        }
        const int low = n[0].get<int>(), high = n[1].get<int>();
        // The pair is still added; the fault alone is enough to make Read refuse the file.
        if (high <= low) r.Fail(where, "high must be above low (low is exclusive)");
        out.emplace_back(low, high);
    }
    return out;
}

// An unknown name leaves k as it was; the caller records the fault.
bool ParseKind(const std::string& s, FlagSprite::Kind& k) {
    static const std::pair<const char*, FlagSprite::Kind> kinds[] = {
        {"stripes-h", FlagSprite::Kind::StripesH}, {"stripes-v", FlagSprite::Kind::StripesV},
        {"cross", FlagSprite::Kind::Cross},        {"plus", FlagSprite::Kind::Plus},
        {"disc", FlagSprite::Kind::Disc},          {"band", FlagSprite::Kind::Band}};
    for (const auto& [name, kind] : kinds)
        if (s == name) {
            k = kind;
            return true;
        }
    return false;
}

FlagSprite ReadFlag(const JsonReader& f) {
    FlagSprite flag;
    flag.name = f.String("name");
    if (!ParseKind(f.String("kind"), flag.kind))
        f.Fail("kind", "expected stripes-h, stripes-v, cross, plus, disc or band");
    const auto colours = f.Array("colors");
    for (size_t i = 0; i < colours.size(); ++i) {
        Color c;
        if (!ParseHex(colours[i].AsString(), c)) {
            f.Fail("colors[" + std::to_string(i) + "]", "expected a colour \"#rrggbb\"");
            continue;
        }
        flag.colors.push_back(c);
    }
    // Counts only the colours that parsed. Two is the least because FlagView takes the first as
    // the field and the last as the emblem.
    if (flag.colors.size() < 2 || flag.colors.size() > 4) f.Fail("colors", "a flag has 2 to 4 colours");
    return flag;
}

}  // namespace

Result<LeaderboardAssets> LeaderboardAssets::Read(const std::filesystem::path& file) {
    const std::string display = file.filename().string();
    Result<nlohmann::json> doc = LoadJson(file, display);
    if (!doc) return Result<LeaderboardAssets>::Fail(doc.error());
    JsonReader root(*doc, display);
    LeaderboardAssets a;
    LeaderboardData& d = a.data;
    d.slotCount = root.Int("slotCount", 7);
    d.playerSlotIndex = root.Int("playerSlotIndex", 3);
    d.margin = root.Float("margin", 10);
    if (d.slotCount < 2 || d.slotCount > 40) root.Fail("slotCount", "expected 2 to 40 rows");
    // CreateSlots puts the player at this row index once the rank is high enough, so an index
    // outside the board would leave the player without a row.
    if (d.playerSlotIndex < 0 || d.playerSlotIndex >= d.slotCount)
        root.Fail("playerSlotIndex", "must be a row of the board (0 to slotCount - 1)");
    if (d.margin < 0) root.Fail("margin", "must not be negative");

    const JsonReader rank = root.Object("rank");
    LeaderboardRankData& rd = d.LeaderboardRankData;
    rd.playerStartRank = rank.Int("playerStartRank", 10000);
    if (rd.playerStartRank < 1) rank.Fail("playerStartRank", "must be 1 or more");
    rd.minRankStep = rank.Int("minRankStep", 0, JsonReader::Optional);
    rd.maxRankStep = rank.Int("maxRankStep", 0, JsonReader::Optional);
    rd.maxScore = rank.Int("maxScore", 0, JsonReader::Optional);
    for (const JsonReader& c : rank.Array("colors")) {
        LeaderboardRankColorData cd;
        cd.rankRanges = ReadRanges(c, "ranges");
        cd.backgroundColor = ReadColor(c, "background");
        cd.rankBackgroundColor = ReadColor(c, "rankBackground");
        cd.playerBackgroundColor = ReadColor(c, "playerBackground");
        cd.playerRankBackgroundColor = ReadColor(c, "playerRankBackground");
        rd.colorDatas.push_back(std::move(cd));
    }
    for (const JsonReader& m : root.Array("medals", JsonReader::Optional)) {
        LeaderboardMedalData md;
        md.ranges = ReadRanges(m, "ranges");
        md.medalSprite.name = m.String("sprite");
        md.medalSprite.color = ReadColor(m, "color");
        d.leaderboardMedalDatas.push_back(std::move(md));
    }

    const JsonReader anim = root.Object("animation", JsonReader::Optional);
    LeaderboardAnimationData& ad = a.animation;
    ad.playerUpScaleDuration = anim.Float("playerUpScaleDuration", 0.2f, JsonReader::Optional);
    ad.playerUpScaleFactor = anim.Float("playerUpScaleFactor", 1.1f, JsonReader::Optional);
    ad.playerDownScaleDuration = anim.Float("playerDownScaleDuration", 0.4f, JsonReader::Optional);
    ad.duration = anim.Float("duration", 4.0f, JsonReader::Optional);
    ad.waitingTime = anim.Float("waitingTime", 2.5f, JsonReader::Optional);
    // Written as a negated test so that NaN is refused too. playerUpScaleFactor is left out
    // because it is a scale, not a time.
    for (float v : {ad.playerUpScaleDuration, ad.playerDownScaleDuration, ad.duration, ad.waitingTime})
        if (!(v >= 0 && v <= 60)) anim.Fail("animation", "times are 0 to 60 seconds");

    const auto names = root.Array("names");
    for (size_t i = 0; i < names.size(); ++i) {
        // Tested here so that the fault carries the index of the bad entry.
        if (!names[i].node().is_string()) {
            root.Fail("names[" + std::to_string(i) + "]", "expected a string");
            continue;
        }
        a.names._strings.push_back(names[i].AsString());
    }
    if (a.names._strings.empty()) root.Fail("names", "needs at least one name");
    const auto flags = root.Array("flags");
    for (const JsonReader& f : flags) a.flags.flags.push_back(ReadFlag(f));
    if (a.flags.flags.empty()) root.Fail("flags", "needs at least one flag");
    a.playerFlag = ReadFlag(root.Object("playerFlag"));
    // All checks have run by now, but only the first fault is returned, and a file with any fault
    // is refused as a whole.
    if (!root.ok()) return Result<LeaderboardAssets>::Fail(root.errors().front());
    return a;
}

// Sets only what has no usable default; the row count, margin, start rank and times come from the
// member initialisers.
LeaderboardAssets LeaderboardAssets::BuiltIn() {
    LeaderboardAssets a;
    const Color gold(0.98f, 0.80f, 0.16f, 1), light(0.90f, 0.93f, 0.98f, 1), blue(0.14f, 0.45f, 0.97f, 1);
    // (0, 1000000000] covers the ranks from 1 up to that bound, so rows are not left transparent.
    // The medal range (0, 1] below is for rank 1 alone.
    a.data.LeaderboardRankData.colorDatas.push_back(
        {{{0, 1000000000}}, light, Color(0.80f, 0.85f, 0.93f, 1), gold, Color(0.95f, 0.65f, 0.10f, 1)});
    a.data.leaderboardMedalDatas.push_back({{{0, 1}}, {"medal_gold", gold}});
    a.names._strings = {"Bo", "Kai", "Rin", "Ivo", "Alex", "Mira", "Tomo", "Lena", "Otto", "Nadia"};
    a.flags.flags.push_back(
        {"stripes", FlagSprite::Kind::StripesH, {blue, light, Color(0.91f, 0.19f, 0.17f, 1)}});
    a.playerFlag = a.flags.flags.front();
    return a;
}

const LeaderboardAssets& LeaderboardAssets::Shipped() {
    // The lambda runs once, at the first call, and its result lasts until the program ends.
    // Pointers to flags inside it stay valid, and a fallback board also stays for the whole run.
    static const LeaderboardAssets assets = [] {
        auto path = Assets::Resolve(File);
        auto read = path ? Read(*path) : Result<LeaderboardAssets>::Fail(path.error());
        if (read) return std::move(*read);
        log::Error(Str("[leaderboard] ", read.error(), " (a built-in board is used)"));
        return BuiltIn();
    }();
    return assets;
}
