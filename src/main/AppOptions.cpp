/*
 * Turns the command line into an AppOptions record by way of one table, kOptions, which also
 * produces the help text. ParseOptions walks the words from left to right, finds the row for each
 * name, decides whether a value belongs to it and hands that value to the row's apply function,
 * which checks and stores it. The first error ends the walk and comes back as text in the result.
 * An option given twice runs apply twice, so the later value wins. Options are checked singly
 * here, not against one another.
 */
#include "main/AppOptions.h"

#include <charconv>
#include <limits>

namespace app {

namespace {

// Fits a 32-bit int, so --frames can narrow its long long without loss.
constexpr long long kMaxFrames = 1000000000;

// Succeeds only when the whole text is digits that fit T: "12x" stops before the end, and a number
// too big for T comes back as an error code. With "12x" out already holds 12 when false is
// returned, so the result must be tested before out is used.
template <class T>
bool ParseWhole(const std::string& s, T& out) {
    // from_chars would accept a minus for signed types. Callers that test only an upper bound,
    // such as --frames, rely on this line to keep negatives out.
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// One row per option: what --help shows and how its value lands in AppOptions. `apply`
// returns an error text, empty when the value was taken.
struct Option {
    const char* name;
    // A leading '[' marks a value that may be left out: ParseOptions tests that character, and the
    // help prints the text as it stands.
    const char* arg;  // null for a flag
    const char* help;
    // A plain function pointer, so a lambda in the table must not capture anything.
    std::string (*apply)(AppOptions& o, const std::string& value);
};

// A whole number from low to high into `out`, or the error text naming the option.
std::string WholeIn(const char* name, const std::string& v, long long low, long long high, int& out) {
    long long n = 0;
    if (!ParseWhole(v, n) || n < low || n > high)
        return std::string(name) + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
               ", not '" + v + "'";
    // Reached only after the checks, so a refused value leaves out untouched. The cast is lossless
    // while high fits an int; the largest bound passed in the table is 100000.
    out = static_cast<int>(n);
    return {};
}

// With the field as a template argument, each option gets its own function, which fits the apply
// pointer without a capture.
template <bool AppOptions::*field>
std::string Flag(AppOptions& o, const std::string&) {
    o.*field = true;
    return {};
}
// Stores the text unchecked, and an empty one, as from "--data-dir=", is accepted too.
template <std::string AppOptions::*field>
std::string Text(AppOptions& o, const std::string& v) {
    o.*field = v;
    return {};
}

// The order here is the order of --help. Names must be unique, since Find stops at the first
// match.
const Option kOptions[] = {
    {"--help", nullptr, "show this text and exit", Flag<&AppOptions::help>},
    {"--version", nullptr, "print the version and exit", Flag<&AppOptions::version>},
    {"--headless", nullptr,
     "no window, no sound device: fixed 1/120 s frames (runs until interrupted unless --frames or "
     "--autoplay ends it)",
     Flag<&AppOptions::headless>},
    {"--fixed-resolution", nullptr,
     "draw the 3D view at the window's full resolution always (by default its scale follows the frame "
     "time; the interface is always at full resolution)",
     Flag<&AppOptions::fixedResolution>},
    {"--autoplay", nullptr,
     "let the bot play; without --frames the run ends after one round trip between scenes",
     Flag<&AppOptions::autoplay>},
    {"--frames", "N", "stop after N frames (0 to 1000000000)",
     [](AppOptions& o, const std::string& v) -> std::string {
         // Zero is allowed, but a negative count cannot be given: RunGame treats a negative frames
         // as no limit, a state that only leaving the option out can keep.
         long long n = 0;
         if (!ParseWhole(v, n) || n > kMaxFrames)
             return "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + v +
                    "'";
         o.frames = static_cast<int>(n);
         return {};
     }},
    {"--seed", "N", "seed of the random generator, 0 to 18446744073709551615 (same seed, same battle)",
     [](AppOptions& o, const std::string& v) -> std::string {
         // The type is the range check: 18446744073709551615 is taken, and one more overflows
         // inside ParseWhole and is refused.
         uint64_t n = 0;
         if (!ParseWhole(v, n))
             return "--seed needs a whole number from 0 to " +
                    std::to_string(std::numeric_limits<uint64_t>::max()) + ", not '" + v + "'";
         o.seed = n;
         return {};
     }},
    {"--data-dir", "DIR", "the player's data folder (default: $XDG_DATA_HOME/bricksiege)",
     Text<&AppOptions::dataDir>},
    {"--assets-dir", "DIR", "where the game data lives (default: next to the binary)",
     Text<&AppOptions::assetsDir>},
    {"--log-level", "LEVEL", "trace, debug, info, warn, error, critical or off (default: info)",
     [](AppOptions& o, const std::string& v) -> std::string {
         static const char* levels[] = {"trace",   "debug", "info",     "warn",
                                        "warning", "error", "critical", "off"};
         // The comparison is exact, so "INFO" is refused. The word is kept as typed, and Main
         // passes it to log::ParseLevel later.
         for (auto* l : levels)
             if (v == l) {
                 o.logLevel = v;
                 return {};
             }
         return "--log-level must be one of trace, debug, info, warn, error, critical, off";
     }},
    {"--screenshot", "FILE", "save a PNG of the last frame (with --frames)", Text<&AppOptions::screenshot>},
    {"--scene", "NAME", "start in a named scene (e.g. gallery)", Text<&AppOptions::scene>},
    {"--cohort", "NAME", "the player's A/B cohort, as the SDK would report it", Text<&AppOptions::cohort>},
    {"--ab-tests", "LIST", "comma-separated A/B test names, as the SDK would report them",
     Text<&AppOptions::abTests>},
    {"--ads", "MODE", "headless adverts: watch, skip or none (default: watch)",
     [](AppOptions& o, const std::string& v) -> std::string {
         if (v != "watch" && v != "skip" && v != "none") return "--ads must be watch, skip or none";
         o.ads = v;
         return {};
     }},
    {"--ads-ignore-pacing", nullptr, "developer: show every interstitial asked for, ignoring the pacing",
     Flag<&AppOptions::adsIgnorePacing>},
    {"--ab-debug", nullptr, "developer: pick the A/B variant from a list at start-up",
     Flag<&AppOptions::abDebug>},
    {"--dev-outcome", "KIND", "developer: end each battle with win, loss or timeup (for screenshots)",
     [](AppOptions& o, const std::string& v) -> std::string {
         if (v != "win" && v != "loss" && v != "timeup") return "--dev-outcome must be win, loss or timeup";
         o.devOutcome = v;
         return {};
     }},
    {"--dev-outcome-after", "N", "developer: seconds of battle before --dev-outcome (0 to 3600, default 3)",
     [](AppOptions& o, const std::string& v) -> std::string {
         // Parsed straight into an int, so a number too big for one fails in ParseWhole and gets
         // the same message as 3601.
         int n = 0;
         if (!ParseWhole(v, n) || n > 3600)
             return "--dev-outcome-after needs a whole number from 0 to 3600, not '" + v + "'";
         o.devOutcomeAfter = n;
         return {};
     }},
    {"--save-every", "N",
     "developer: every N frames add a coin and save the record (1 to 1000000; for crash tests)",
     [](AppOptions& o, const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseWhole(v, n) || n < 1 || n > 1000000)
             return "--save-every needs a whole number from 1 to 1000000, not '" + v + "'";
         o.saveEvery = static_cast<int>(n);
         return {};
     }},
    {"--save-log", "FILE", "developer: with --save-every, append each record saved to FILE",
     Text<&AppOptions::saveLog>},
    {"--dump-save", nullptr, "print the saved player record as JSON and exit (changes no file)",
     Flag<&AppOptions::dumpSave>},
    {"--dump-prefs", nullptr, "print every preference as JSON and exit (changes no file)",
     Flag<&AppOptions::dumpPrefs>},
    {"--reset", nullptr, "delete the player's data (asks first)", Flag<&AppOptions::reset>},
    {"--yes", nullptr, "answer yes to --reset's question", Flag<&AppOptions::yes>},
    {"--battles", "N",
     "with --autoplay: play N battles in a row (1 to 100000, default 1) and quit; with --balance: battles "
     "per level",
     [](AppOptions& o, const std::string& v) { return WholeIn("--battles", v, 1, 100000, o.battles); }},
    {"--stall-seconds", "N",
     "with --autoplay: a battle without an outcome after N s of game time (10 to 86400, default 900) stops the "
     "run with exit code 3",
     [](AppOptions& o, const std::string& v) { return WholeIn("--stall-seconds", v, 10, 86400, o.stallSeconds); }},
    {"--record", "FILE", "write the run's seed, variant, start data and every input event to a replay file",
     Text<&AppOptions::record>},
    {"--replay", "FILE",
     "play a replay file back (in a fresh data folder unless --data-dir names an empty one); prints the same "
     "battle summaries; exit 2 for a bad file, 4 when the replay differs from its recording",
     Text<&AppOptions::replay>},
    {"--start-level", "N", "developer: set the saved level to N (1 to 10000) before the run",
     [](AppOptions& o, const std::string& v) { return WholeIn("--start-level", v, 1, 10000, o.startLevel); }},
    {"--hero-health", "N",
     "developer: set the hero's saved health and maximum health to N (1 to 100000) before the run",
     [](AppOptions& o, const std::string& v) { return WholeIn("--hero-health", v, 1, 100000, o.heroHealth); }},
    {"--battle-seconds", "N", "developer: every battle lasts N seconds (1 to 3600) instead of its level's length",
     [](AppOptions& o, const std::string& v) { return WholeIn("--battle-seconds", v, 1, 3600, o.battleSeconds); }},
    {"--balance", nullptr,
     "the balance lab: bot battles on seeds 1..N (--battles, default 50) for each level of --levels, in "
     "worker processes; prints a table and writes --balance-out",
     Flag<&AppOptions::balance>},
    {"--levels", "A-B", "with --balance: the levels to play, e.g. 1-6 or 3 (default 1-6)",
     [](AppOptions& o, const std::string& v) -> std::string {
         const auto dash = v.find('-');
         int from = 0, to = 0;
         // "1-6" gives 1 and 6. Without a dash substr takes the whole text and b copies it, so "3"
         // means 3 to 3. The split is at the first dash: "2-5-7" leaves "5-7" for b, which is no
         // whole number, and "5-" leaves it empty; both are refused.
         const std::string a = v.substr(0, dash), b = dash == std::string::npos ? a : v.substr(dash + 1);
         // WholeIn serves only as a test here; its text is dropped for one that describes ranges.
         // Parsing into locals keeps both fields unchanged when either half is bad or the range
         // runs backwards.
         if (!WholeIn("--levels", a, 1, 10000, from).empty() || !WholeIn("--levels", b, 1, 10000, to).empty() ||
             from > to)
             return "--levels needs a level or a range of levels from 1 to 10000 such as 1-6, not '" + v + "'";
         o.levelsFrom = from;
         o.levelsTo = to;
         return {};
     }},
    {"--jobs", "N", "with --balance: worker processes at once (1 to 1024; default: one per core)",
     [](AppOptions& o, const std::string& v) { return WholeIn("--jobs", v, 1, 1024, o.jobs); }},
    {"--balance-out", "FILE", "with --balance: where the table goes as JSON (default balance.json)",
     Text<&AppOptions::balanceOut>},
    {"--check-levels", "[DIR]",
     "check every level file (in DIR, else the game's levels) and exit: one line per fault, 0 when all are good",
     [](AppOptions& o, const std::string& v) -> std::string {
         o.checkLevels = true;
         // Empty when no folder was named.
         o.checkLevelsDir = v;
         return {};
     }},
};

const Option* Find(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

// Expects the words without the program name, which Main strips. After an error, options still
// holds what earlier words stored, so callers must look at error first.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInline = false;
        // Only the first '=' splits, so "--data-dir=/tmp/a=b" keeps "/tmp/a=b" as its value. The
        // rfind from position 0 tests just the start of the word.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInline = true;
        }
        const Option* option = Find(name);
        if (!option) {
            // Quotes the word as it was typed, including any "=value" part already cut from name.
            // A bare word without dashes ends up here as well.
            r.error = "unknown option '" + args[i] + "' (see --help)";
            return r;
        }
        // An argument in brackets may be left out: the next word is taken only when it is no option.
        const bool leftOut = option->arg && option->arg[0] == '[' && !hasInline &&
                             (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0);
        // For "--check-levels --log-level off" the next word starts with two dashes, so leftOut is
        // true, apply gets an empty value and --log-level is read as an option on the next pass.
        if (option->arg && !leftOut) {
            if (!hasInline) {
                if (i + 1 >= args.size()) {
                    r.error = name + " needs a value (" + option->arg + ")";
                    return r;
                }
                // Advancing i uses up the value, so the loop does not read it again as an option
                // name. A required value is taken even when it begins with dashes.
                value = args[++i];
            }
        } else if (hasInline) {
            // Only flags get here, as in "--headless=1": leftOut is never true with an inline
            // value, so a row with an arg would have taken the branch above.
            r.error = name + " takes no value";
            return r;
        }
        // Overwrites error on each pass, and an empty text lets the walk go on.
        r.error = option->apply(r.options, value);
        if (!r.error.empty()) return r;
    }
    return r;
}

std::string HelpText() {
    std::string t =
        "Usage: bricksiege [options]\n\nBrick Siege: stack bricks, raise castles, beat the "
        "rivals.\n\nOptions:\n";
    for (const Option& o : kOptions) {
        std::string left = std::string("  ") + o.name + (o.arg ? std::string(" ") + o.arg : "");
        // Pads the name column to 24 characters. "--dev-outcome-after N" with its indent takes 23
        // and still fits; anything of 24 or more gets two spaces instead, so that it cannot run
        // into its help text.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        t += left + o.help + "\n";
    }
    t += "\nControls: drag the mouse (one finger) to steer, or WASD / arrow keys / a gamepad's left stick.\n";
    return t;
}

}  // namespace app
