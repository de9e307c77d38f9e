#include "main/AppOptions.h"

#include <charconv>

namespace app {

namespace {
struct Spec {
    const char* name;
    const char* arg;  // null for a flag
    const char* help;
};
const Spec kSpecs[] = {
    {"--help", nullptr, "show this text and exit"},
    {"--version", nullptr, "print the version and exit"},
    {"--headless", nullptr, "no window, no sound device: fixed 1/120 s frames"},
    {"--autoplay", nullptr,
     "let the bot play; without --frames the run ends after one round trip between scenes"},
    {"--frames", "N", "stop after N frames"},
    {"--seed", "N", "seed of the random generator (same seed, same battle)"},
    {"--data-dir", "DIR", "the player's data folder (default: $XDG_DATA_HOME/bricksiege)"},
    {"--assets-dir", "DIR", "where the game data lives (default: next to the binary)"},
    {"--log-level", "LEVEL", "trace, debug, info, warn, error, critical or off (default: info)"},
    {"--screenshot", "FILE", "save a PNG of the last frame (with --frames)"},
    {"--scene", "NAME", "start in a named scene (e.g. gallery)"},
    {"--cohort", "NAME", "the player's A/B cohort, as the SDK would report it"},
    {"--ab-tests", "LIST", "comma-separated A/B test names, as the SDK would report them"},
    {"--ads", "MODE", "headless adverts: watch, skip or none (default: watch)"},
    {"--ads-ignore-pacing", nullptr, "developer: show every interstitial asked for, ignoring the pacing"},
    {"--ab-debug", nullptr, "developer: pick the A/B variant from a list at start-up"},
    {"--dump-save", nullptr, "print the saved player record as JSON and exit"},
    {"--dump-prefs", nullptr, "print every preference as JSON and exit"},
    {"--reset", nullptr, "delete the player's data (asks first)"},
    {"--yes", nullptr, "answer yes to --reset's question"},
};

bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInline = false;
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInline = true;
        }
        const Spec* spec = nullptr;
        for (auto& s : kSpecs)
            if (name == s.name) spec = &s;
        if (!spec) {
            r.error = "unknown option '" + args[i] + "' (see --help)";
            return r;
        }
        if (spec->arg) {
            if (!hasInline) {
                if (i + 1 >= args.size()) {
                    r.error = name + " needs a value (" + spec->arg + ")";
                    return r;
                }
                value = args[++i];
            }
        } else if (hasInline) {
            r.error = name + " takes no value";
            return r;
        }
        long long n = 0;
        if (name == "--help")
            o.help = true;
        else if (name == "--version")
            o.version = true;
        else if (name == "--headless")
            o.headless = true;
        else if (name == "--autoplay")
            o.autoplay = true;
        else if (name == "--dump-save")
            o.dumpSave = true;
        else if (name == "--dump-prefs")
            o.dumpPrefs = true;
        else if (name == "--reset")
            o.reset = true;
        else if (name == "--yes")
            o.yes = true;
        else if (name == "--ads-ignore-pacing")
            o.adsIgnorePacing = true;
        else if (name == "--ab-debug")
            o.abDebug = true;
        else if (name == "--frames") {
            if (!ParseInt(value, n) || n < 0 || n > 1000000000) {
                r.error = "--frames needs a whole number of frames, not '" + value + "'";
                return r;
            }
            o.frames = static_cast<int>(n);
        } else if (name == "--seed") {
            if (!ParseInt(value, n) || n < 0) {
                r.error = "--seed needs a non-negative whole number, not '" + value + "'";
                return r;
            }
            o.seed = static_cast<uint64_t>(n);
        } else if (name == "--data-dir")
            o.dataDir = value;
        else if (name == "--assets-dir")
            o.assetsDir = value;
        else if (name == "--log-level") {
            static const char* levels[] = {"trace",   "debug", "info",     "warn",
                                           "warning", "error", "critical", "off"};
            bool known = false;
            for (auto* l : levels) known |= value == l;
            if (!known) {
                r.error = "--log-level must be one of trace, debug, info, warn, error, critical, off";
                return r;
            }
            o.logLevel = value;
        } else if (name == "--screenshot")
            o.screenshot = value;
        else if (name == "--scene")
            o.scene = value;
        else if (name == "--cohort")
            o.cohort = value;
        else if (name == "--ab-tests")
            o.abTests = value;
        else if (name == "--ads") {
            if (value != "watch" && value != "skip" && value != "none") {
                r.error = "--ads must be watch, skip or none";
                return r;
            }
            o.ads = value;
        }
    }
    return r;
}

std::string HelpText() {
    std::string t =
        "Usage: bricksiege [options]\n\nBrick Siege: stack bricks, raise castles, beat the "
        "rivals.\n\nOptions:\n";
    for (auto& s : kSpecs) {
        std::string left = std::string("  ") + s.name + (s.arg ? std::string(" ") + s.arg : "");
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        t += left + s.help + "\n";
    }
    t += "\nControls: drag the mouse (one finger) to steer, or WASD / arrow keys / a gamepad's left stick.\n";
    return t;
}

}  // namespace app
