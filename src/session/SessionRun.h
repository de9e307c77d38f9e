#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "session/ReplayFile.h"

namespace platform {
class Clock;
class Engine;
class Preferences;
}  // namespace platform
class BattleSession;
class InputRecorder;

// The run's settings that the session needs, and those a recording keeps and a replay
// brings back (they replace the command line's when replaying).
struct SessionOptions {
    bool headless = false;
    bool autoplay = false;
    int frames = -1;            // negative: until the session or a window ends the run
    int battles = 0;            // 0: one with --autoplay (none with --frames), else that many
    double stallSeconds = 900;  // unscaled game seconds a battle may take to reach its outcome
    std::string record;         // write the run to this replay file
    std::string replay;         // play this replay file
    int startLevel = 0;         // developer start options, 0: as saved
    int heroHealth = 0;
    int battleSeconds = 0;      // developer: each battle's length, 0: the level's
    // Kept in a recording.
    uint64_t seed = 0x5EEDu;
    std::optional<std::string> cohort;
    std::string abTests;
    std::string ads = "watch";
    bool adsIgnorePacing = false;
    bool abDebug = false;
    std::string devOutcome;
    int devOutcomeAfter = 3;
};

// One run of the binary as the session sees it: the battle summaries on stdout, the
// record and replay files, the developer start options and the stall bound. The app calls
// it in this order: Load, (the data folder: ReplayFolder), PrepareFolder, PrepareStart,
// MakeClock, Install, Finish.
class SessionRun {
public:
    // Exit codes of its own.
    static constexpr int ExitBadReplay = 2;
    static constexpr int ExitStalled = 3;
    static constexpr int ExitReplayDiffers = 4;

    explicit SessionRun(SessionOptions options);
    ~SessionRun();

    // Reads the replay asked for; its settings replace the run's. ExitBadReplay with a
    // message naming the file and the field when it cannot be used, else 0.
    int Load(std::ostream& err);
    const SessionOptions& options() const { return options_; }
    bool replaying() const { return replay_.has_value(); }
    // A replay without a data folder of its own runs in a fresh temporary one, made here
    // and removed with this object. Empty (with a message) when none can be made.
    std::filesystem::path ReplayFolder(std::ostream& err);
    // Before the preferences are opened: a replay's start data goes into the folder.
    int PrepareFolder(const std::filesystem::path& dataDir, std::ostream& err);
    // With the preferences open, before the engine: the developer start options, and the
    // start data a recording keeps.
    int PrepareStart(const std::filesystem::path& dataDir, platform::Preferences& prefs, std::ostream& err);
    // The clock a replay or a recording in a window needs; null: the app's usual one.
    std::unique_ptr<platform::Clock> MakeClock() const;
    // The advert panel shows in a window: a replay follows its recording.
    bool SdkWindowed(bool windowShown) const { return replay_ ? replay_->windowed : windowShown; }
    // The session's systems: after the display, the SDK and the bots.
    void Install(platform::Engine& engine, bool displayHeadless);
    // After the frames ran, with the engine still up: writes the recording, checks a replay
    // against its recording, reports a stall. Returns the exit code.
    int Finish(platform::Engine& engine, int status, std::ostream& out, std::ostream& err);

    BattleSession* session() const { return session_; }

private:
    int BattleCount() const;

    SessionOptions options_;
    std::optional<ReplayFile> replay_;
    ReplayFile recording_;
    std::filesystem::path tempFolder_;
    BattleSession* session_ = nullptr;   // engine systems, owned by the engine
    InputRecorder* recorder_ = nullptr;
};
