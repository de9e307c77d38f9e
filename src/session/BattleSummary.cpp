/*
 * Turns a battle's summary into one line of JSON and back, the form in which the balance lab reads
 * its workers' results. Hero figures lie at the top level under their stat names, and the rivals'
 * lie under the same names in a nested object. Writer and reader spell out the keys separately, so
 * a new field has to be added to both.
 */
#include "session/BattleSummary.h"

#include <nlohmann/json.hpp>

#include "platform/storage/JsonReader.h"

using nlohmann::ordered_json;

// These words are written as the JSON value and are the only ones Parse accepts.
const char* BattleSummary::OutcomeWin = "win";
const char* BattleSummary::OutcomeLoss = "loss";
const char* BattleSummary::OutcomeTimeUp = "timeup";

// Asked by both writer and reader: if they disagreed, Parse would look for keys that were never
// written. Skipped stats keep their default in `rivals`.
bool BattleSummary::CountsForRivals(Stat s) {
    return s != Stat::RivalDefeated && s != Stat::HeroDeath && s != Stat::Revived;
}

// dump() without an indent keeps everything on one line and escapes line breaks inside strings,
// which line-by-line reading depends on. The ordered type keeps the keys in the order set here.
std::string BattleSummary::ToJsonLine() const {
    ordered_json j;
    j["battle"] = battle;
    j["outcome"] = outcome;
    j["level"] = level;
    j["level_file"] = levelFile;
    j["seed"] = seed;
    j["variant"] = variant;
    j["battle_seconds"] = battleSeconds;
    j["frames"] = frames;
    ordered_json theirs = ordered_json::object();
    for (int i = 0; i < kStatCount; ++i) {
        const Stat s = static_cast<Stat>(i);
        // Stat names share this level with the fixed keys, so a stat named like one of them, such
        // as "level", would overwrite it.
        j[BattleStats::Name(s)] = hero[static_cast<size_t>(i)];
        if (CountsForRivals(s)) theirs[BattleStats::Name(s)] = rivals[static_cast<size_t>(i)];
    }
    j["rivals"] = std::move(theirs);
    j["coins_before"] = coinsBefore;
    j["coins_after"] = coinsAfter;
    j["level_after"] = levelAfter;
    j["next_scene"] = nextScene;
    j["state_hash"] = stateHash;
    return j.dump();
}

platform::Result<BattleSummary> BattleSummary::Parse(std::string_view line, const std::string& source) {
    auto doc = platform::ParseJson(line, source);
    if (!doc) return platform::Result<BattleSummary>::Fail(doc.error());
    const nlohmann::json& j = *doc;
    platform::JsonReader r(j, source);
    BattleSummary s;
    s.battle = r.Int("battle");
    s.outcome = r.String("outcome");
    // Checked only while the reader has no error, so a missing outcome isn't reported a second
    // time as a wrong one.
    if (r.ok() && s.outcome != OutcomeWin && s.outcome != OutcomeLoss && s.outcome != OutcomeTimeUp)
        r.Fail("outcome", "must be win, loss or timeup");
    s.level = r.Int("level");
    s.levelFile = r.Int("level_file");
    // Taken straight from the document as an unsigned 64-bit number; negative and fractional
    // values are refused.
    if (j.is_object() && j.contains("seed") && j["seed"].is_number_unsigned())
        s.seed = j["seed"].get<uint64_t>();
    else
        r.Fail("seed", "expected a whole number of 0 or more");
    s.variant = r.String("variant");
    // Whole numbers pass too, so both 12 and 12.5 are valid lengths.
    if (j.is_object() && j.contains("battle_seconds") && j["battle_seconds"].is_number())
        s.battleSeconds = j["battle_seconds"].get<double>();
    else
        r.Fail("battle_seconds", "expected a number");
    s.frames = r.Int("frames");
    platform::JsonReader theirs = r.Object("rivals");
    for (int i = 0; i < kStatCount; ++i) {
        const Stat st = static_cast<Stat>(i);
        s.hero[static_cast<size_t>(i)] = r.Int(BattleStats::Name(st));
        if (CountsForRivals(st)) s.rivals[static_cast<size_t>(i)] = theirs.Int(BattleStats::Name(st));
    }
    s.coinsBefore = r.Int("coins_before");
    s.coinsAfter = r.Int("coins_after");
    s.levelAfter = r.Int("level_after");
    s.nextScene = r.String("next_scene");
    s.stateHash = r.String("state_hash");
    // Errors gather while the fields are read; the caller gets the first one and no half-filled
    // summary.
    if (!r.ok()) return platform::Result<BattleSummary>::Fail(r.errors().front());
    return s;
}
