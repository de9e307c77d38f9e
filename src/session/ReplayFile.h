#pragma once
/*
 * A recorded run: what it started from and every input event it applied, so that a
 * replay plays the same battles bit for bit. One JSON document, version 1:
 *
 * {
 *   "format": "bricksiege-replay",   // always this
 *   "version": 1,                    // this reader takes version 1 only
 *   "seed": 7,                       // the engine's random seed (0 .. 2^64-1)
 *   "variant": "MetaRanking",        // the A/B variant the run played (checked on replay)
 *   "sdk": {"cohort": null, "ab_tests": "", "ads": "watch", "ads_ignore_pacing": false,
 *           "ab_debug": false},      // the SDK stand-in's settings (cohort null: none given)
 *   "dev": {"battle_seconds": 0, "outcome": "", "outcome_after": 3},  // developer options
 *   "screen": {"width": 720, "height": 1280},  // pixels; input positions are in these
 *   "windowed": false,               // recorded in a window (the SDK shows its advert panel)
 *   "start": {                       // the player's data when the run started
 *     "save": "{...}" | null,        //   the save record's JSON text; null: no save file
 *     "prefs": [ {"key": "K", "int": 1} | {"key": "K", "float": 0.5} | {"key": "K", "string": "s"} ]
 *              | null                //   null: no preferences file (a first start)
 *   },
 *   "clock": [ {"frame": 1, "step": 0.008333333333333333}   // from this frame on, each frame adds step
 *            | {"frame": 9, "time": 0.0751} ],              // this frame's clock reading, seconds
 *   "input": [ {"frame": 12, "type": "down", "finger": 0, "x": 360, "y": 320}
 *            | {"frame": 13, "type": "move" | "up", "finger": 0, "x": .., "y": ..}
 *            | {"frame": 14, "type": "hover", "x": .., "y": ..}
 *            | {"frame": 15, "type": "key_down" | "key_up", "key": 41}   // platform::input::Key
 *            | {"frame": 16, "type": "stick", "x": 0.5, "y": -1} ],     // axes -1 .. 1
 *   "end_frame": 20000,              // the run's last frame
 *   "battles": [ {...}, ... ]        // each battle's summary line as the recording printed it
 * }
 *
 * Frames count from 1 (the run's first frame); input events are listed in the order they
 * were applied, frames never going back. Positions are screen pixels from the bottom left.
 */
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/storage/Result.h"

struct ReplayFile {
    static constexpr int Version = 1;
    static constexpr const char* Format = "bricksiege-replay";

    struct Event {
        int frame = 0;
        platform::input::InputEvent event;
    };
    struct ClockMark {
        int frame = 0;
        bool isStep = true;  // step from here on, else the frame's reading
        double value = 0;
    };
    struct Pref {
        enum class Kind { Int, Float, String };
        std::string key;
        Kind kind = Kind::Int;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };

    uint64_t seed = 0;
    std::string variant;
    std::optional<std::string> cohort;
    std::string abTests;
    std::string ads = "watch";
    bool adsIgnorePacing = false;
    bool abDebug = false;
    int battleSeconds = 0;
    std::string devOutcome;
    int devOutcomeAfter = 3;
    int screenWidth = 720;
    int screenHeight = 1280;
    bool windowed = false;
    std::optional<std::string> save;
    std::optional<std::vector<Pref>> prefs;
    std::vector<ClockMark> clock;
    std::vector<Event> input;
    int endFrame = 0;
    std::vector<std::string> battles;  // summary lines

    std::string ToJson() const;
    // Every fault names `displayName` and the field ("replay.json: field 'input[3].x':
    // expected a number, found a string").
    static platform::Result<ReplayFile> Parse(std::string_view text, const std::string& displayName);
    static platform::Result<ReplayFile> Load(const std::filesystem::path& path);
    // Written atomically.
    platform::Status Save(const std::filesystem::path& path) const;

    static const char* TypeName(platform::input::InputEvent::Type type);
};
