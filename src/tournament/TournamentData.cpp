/*
 * Loads the tournament's settings from JSON. Read hands the struct's own defaults to the reader as
 * fallbacks and returns either a checked record or one error; Shipped finds the asset, calls Read
 * and falls back to the defaults when that fails, so its callers have no error to handle.
 */
#include "tournament/TournamentData.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Assets.h"
#include "platform/storage/JsonReader.h"
#include "tournament/M_Tournament.h"

using namespace platform;

Result<TournamentData> TournamentData::Read(const std::filesystem::path& file) {
    const std::string display = file.filename().string();
    Result<nlohmann::json> doc = LoadJson(file, display);
    if (!doc) return Result<TournamentData>::Fail(doc.error());
    JsonReader root(*doc, display);
    TournamentData d;
    d.matchCount = root.Int("matchCount", d.matchCount);
    // Three wins take the prize and a loss ends the tournament, so fewer marks could never
    // be won and more could never be played.
    if (d.matchCount != M_Tournament::WinsToWin)
        root.Fail("matchCount", "a tournament has exactly 3 matches");
    d.title = root.String("title", d.title, JsonReader::Optional);
    d.subtitle = root.String("subtitle", d.subtitle, JsonReader::Optional);
    d.popupTitle = root.String("popupTitle", d.popupTitle, JsonReader::Optional);
    d.popupText = root.String("popupText", d.popupText, JsonReader::Optional);
    // Faults gather in the reader while the fields are read, so one test at the end covers them;
    // the first is reported.
    if (!root.ok()) return Result<TournamentData>::Fail(root.errors().front());
    return d;
}

TournamentData TournamentData::Shipped() {
    auto path = Assets::Resolve(File);
    // An unresolved path becomes a failed result, so it takes the same way out as a bad file.
    auto read = path ? Read(*path) : Result<TournamentData>::Fail(path.error());
    if (read) return *read;
    log::Error(Str("[tournament] ", read.error(), " (the built-in tournament of 5 matches is used)"));
    return {};
}
