#include "main/AppOptions.h"

#include <charconv>
#include <limits>

namespace app {

namespace {

constexpr long long kMaxFrames = 1000000000;

template <class T>
bool ParseWhole(const std::string& s, T& out) {
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// One row per option: what --help shows and how its value lands in AppOptions. `apply`
// returns an error text, empty when the value was taken.
struct Option {
    const char* name;
    const char* arg;  // null for a flag
    const char* help;
    std::string (*apply)(AppOptions& o, const std::string& value);
};

template <bool AppOptions::*field>
std::string Flag(AppOptions& o, const std::string&) {
    o.*field = true;
    return {};
}
template <std::string AppOptions::*field>
std::string Text(AppOptions& o, const std::string& v) {
    o.*field = v;
    return {};
}

const Option kOptions[] = {
    {"--help", nullptr, "show this text and exit", Flag<&AppOptions::help>},
    {"--version", nullptr, "print the version and exit", Flag<&AppOptions::version>},
    {"--headless", nullptr,
     "no window, no sound device: fixed 1/120 s frames (runs until interrupted unless --frames or "
     "--autoplay ends it)",
     Flag<&AppOptions::headless>},
    {"--autoplay", nullptr,
     "let the bot play; without --frames the run ends after one round trip between scenes",
     Flag<&AppOptions::autoplay>},
    {"--frames", "N", "stop after N frames (0 to 1000000000)",
     [](AppOptions& o, const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseWhole(v, n) || n > kMaxFrames)
             return "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + v +
                    "'";
         o.frames = static_cast<int>(n);
         return {};
     }},
    {"--seed", "N", "seed of the random generator, 0 to 18446744073709551615 (same seed, same battle)",
     [](AppOptions& o, const std::string& v) -> std::string {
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
    {"--dump-save", nullptr, "print the saved player record as JSON and exit (changes no file)",
     Flag<&AppOptions::dumpSave>},
    {"--dump-prefs", nullptr, "print every preference as JSON and exit (changes no file)",
     Flag<&AppOptions::dumpPrefs>},
    {"--reset", nullptr, "delete the player's data (asks first)", Flag<&AppOptions::reset>},
    {"--yes", nullptr, "answer yes to --reset's question", Flag<&AppOptions::yes>},
};

const Option* Find(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInline = false;
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInline = true;
        }
        const Option* option = Find(name);
        if (!option) {
            r.error = "unknown option '" + args[i] + "' (see --help)";
            return r;
        }
        if (option->arg) {
            if (!hasInline) {
                if (i + 1 >= args.size()) {
                    r.error = name + " needs a value (" + option->arg + ")";
                    return r;
                }
                value = args[++i];
            }
        } else if (hasInline) {
            r.error = name + " takes no value";
            return r;
        }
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
