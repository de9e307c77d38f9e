/*
 * Carries one run from its options to an exit code, whether it is played, recorded or replayed.
 * Load has to come first, because the later steps branch on replay_. A loaded replay overrides the
 * options, supplies the start data, clock and input, and is compared with the battles played at
 * the end. A recording is filled in stages: start data in PrepareStart, screen in Install, the
 * rest in Finish, which also writes it.
 */
#include "session/SessionRun.h"

#include <stdlib.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/variants/M_AB.h"
#include "battle/GameTimer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/storage/Preferences.h"
#include "session/BattleSession.h"
#include "session/InputRecorder.h"
#include "session/InputReplayer.h"
#include "session/RecordingClock.h"
#include "session/ReplayClock.h"
#include "session/StartState.h"

namespace fs = std::filesystem;
using namespace platform;

SessionRun::SessionRun(SessionOptions options) : options_(std::move(options)) {}

SessionRun::~SessionRun() {
    // Empty unless ReplayFolder made a folder, so a data folder passed in by the caller is never
    // removed here.
    if (tempFolder_.empty()) return;
    // Takes the error instead of letting it throw, since an exception leaving a destructor would
    // end the program.
    std::error_code ec;
    fs::remove_all(tempFolder_, ec);
}

// Returns 0 with nothing changed when no replay was asked for. A file that fails to load leaves
// the options as they were.
int SessionRun::Load(std::ostream& err) {
    if (options_.replay.empty()) return 0;
    auto file = ReplayFile::Load(options_.replay);
    if (!file) {
        err << "bricksiege: bad replay: " << file.error() << "\n";
        return ExitBadReplay;
    }
    replay_ = std::move(*file);
    const ReplayFile& r = *replay_;
    // The file's settings replace those given, so the run repeats the recorded conditions. The
    // record option is left alone: a replay can itself be recorded.
    options_.seed = r.seed;
    options_.cohort = r.cohort;
    options_.abTests = r.abTests;
    options_.ads = r.ads;
    options_.adsIgnorePacing = r.adsIgnorePacing;
    options_.abDebug = r.abDebug;
    options_.devOutcome = r.devOutcome;
    options_.devOutcomeAfter = r.devOutcomeAfter;
    options_.battleSeconds = r.battleSeconds;
    // The recorded input plays the game: no bot, and the run lasts as long as the recording.
    options_.autoplay = false;
    options_.frames = r.endFrame;
    options_.startLevel = options_.heroHealth = 0;
    return 0;
}

// Creates the folder on the first call and returns the same one afterwards; an empty path means it
// could not be made.
fs::path SessionRun::ReplayFolder(std::ostream& err) {
    if (!tempFolder_.empty()) return tempFolder_;
    std::string pattern = (fs::temp_directory_path() / "bricksiege-replay-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real name afterwards.
    if (!mkdtemp(pattern.data())) {
        err << "bricksiege: no temporary folder for the replay\n";
        return {};
    }
    tempFolder_ = pattern;
    return tempFolder_;
}

int SessionRun::PrepareFolder(const fs::path& dataDir, std::ostream& err) {
    if (!replay_) return 0;
    if (Status s = StartState::Restore(*replay_, dataDir); !s) {
        err << "bricksiege: cannot set up the replay of " << options_.replay << ": " << s.error() << "\n";
        return ExitBadReplay;
    }
    return 0;
}

int SessionRun::PrepareStart(const fs::path& dataDir, Preferences& prefs, std::ostream& err) {
    // A replay's start data comes from its file, so developer changes are not applied on top.
    if (!replay_) {
        if (Status s = StartState::ApplyDeveloperStart(dataDir, prefs, options_.startLevel, options_.heroHealth); !s) {
            err << "bricksiege: cannot apply the start options: " << s.error() << "\n";
            return 1;
        }
    }
    // Captured after the developer start, so the recording holds the data the run really begins
    // with.
    if (!options_.record.empty()) StartState::Capture(dataDir, prefs, recording_);
    return 0;
}

// A replay's clock wins even when the run is also being recorded. A headless recording or an
// ordinary run gets nullptr, which leaves the clock to the caller.
std::unique_ptr<Clock> SessionRun::MakeClock() const {
    if (replay_) return std::make_unique<ReplayClock>(replay_->clock);
    if (!options_.record.empty() && !options_.headless) return std::make_unique<RecordingClock>();
    return nullptr;
}

int SessionRun::BattleCount() const {
    if (replay_) return 0;  // the recording's length ends the run
    if (options_.battles > 0) return options_.battles;
    // A bot with neither a battle count nor a frame limit gets one battle: frames at -1 gives 1,
    // frames at 600 gives 0.
    return options_.autoplay && options_.frames < 0 ? 1 : 0;
}

void SessionRun::Install(Engine& engine, bool displayHeadless) {
    // Static, so it outlives this object; Finish puts it back to 0.
    GameTimer::BattleSecondsOverride = static_cast<float>(options_.battleSeconds);
    if (replay_) {
        // Recorded positions are pixels of the recording's screen.
        if (displayHeadless) Screen::SetSize(replay_->screenWidth, replay_->screenHeight);
        engine.AddSystem<InputReplayer>(engine, replay_->input);
    }
    if (!options_.record.empty()) {
        recorder_ = &engine.AddSystem<InputRecorder>(engine);
        // Read after the replay has set its screen size above, so recording a headless replay
        // notes the size actually in use.
        recording_.screenWidth = Screen::width();
        recording_.screenHeight = Screen::height();
        recording_.windowed = !displayHeadless;
    }
    BattleSession::Settings s;
    s.battles = BattleCount();
    s.drive = options_.autoplay;
    // Only a bot's run is bounded: a player may take as long as they like.
    s.stallSeconds = options_.autoplay ? options_.stallSeconds : 0;
    s.report = [](const BattleSummary& summary) {
        const std::string line = summary.ToJsonLine();
        log::Info("Battle summary: " + line);
        // endl flushes, so each line is out as soon as its battle is reported, even into a pipe.
        std::cout << line << std::endl;
    };
    // Finish reads the session and the recorder through these pointers, so both systems must still
    // exist then.
    session_ = &engine.AddSystem<BattleSession>(engine, s);
}

// The recording is written before the run is judged, so a stalled or differing run still leaves
// its file. A stall is reported ahead of a replay difference.
int SessionRun::Finish(Engine& engine, int status, std::ostream& /*out*/, std::ostream& err) {
    GameTimer::BattleSecondsOverride = 0;
    if (!session_) return status;
    session_->EndRun();
    if (recorder_) {
        ReplayFile& f = recording_;
        f.seed = options_.seed;
        f.variant = M_AB::CurrentABName();
        f.cohort = options_.cohort;
        f.abTests = options_.abTests;
        f.ads = options_.ads;
        f.adsIgnorePacing = options_.adsIgnorePacing;
        f.abDebug = options_.abDebug;
        f.battleSeconds = options_.battleSeconds;
        f.devOutcome = options_.devOutcome;
        f.devOutcomeAfter = options_.devOutcomeAfter;
        f.clock = recorder_->clock();
        f.input = recorder_->events();
        f.endFrame = engine.time().frameCount();
        f.battles.clear();
        for (const BattleSummary& s : session_->summaries()) f.battles.push_back(s.ToJsonLine());
        if (Status saved = f.Save(options_.record); !saved) {
            err << "bricksiege: the recording could not be written: " << saved.error() << "\n";
            // An earlier failure keeps its own code; a failed write only turns 0 into 1.
            if (status == 0) status = 1;
        } else {
            log::Info(Str("Recorded ", f.input.size(), " input events over ", f.endFrame, " frames to ",
                          options_.record));
        }
    }
    if (session_->stalled()) {
        err << "bricksiege: " << session_->stallMessage() << "\n";
        return ExitStalled;
    }
    if (replay_) {
        const std::string where = "the replay of " + options_.replay + " differs from its recording";
        // Checked before the battles, so a different variant is named as such instead of showing
        // up as some differing field.
        if (M_AB::CurrentABName() != replay_->variant) {
            err << "bricksiege: " << where << ": variant " << M_AB::CurrentABName() << " (recorded "
                << replay_->variant << ")\n";
            return ExitReplayDiffers;
        }
        const auto& got = session_->summaries();
        // Going up to the longer count catches missing and extra battles. With 2 played and 3
        // recorded, the first two are compared, and i = 2 reports the counts.
        const size_t n = std::max(got.size(), replay_->battles.size());
        for (size_t i = 0; i < n; ++i) {
            if (i >= got.size() || i >= replay_->battles.size()) {
                err << "bricksiege: " << where << ": " << got.size() << " battles (recorded "
                    << replay_->battles.size() << ")\n";
                return ExitReplayDiffers;
            }
            const nlohmann::json mine = nlohmann::json::parse(got[i].ToJsonLine());
            // Compared as parsed values, so key order doesn't matter. Recorded text that fails to
            // parse is discarded rather than thrown on, and counts as different.
            const nlohmann::json theirs = nlohmann::json::parse(replay_->battles[i], nullptr, false);
            if (mine == theirs) continue;
            // Stays as it is when the recorded value is no object, or when the only difference is
            // a key that the recording alone has.
            std::string field = "summary";
            if (theirs.is_object())
                for (auto it = mine.begin(); it != mine.end(); ++it)
                    if (!theirs.contains(it.key()) || theirs[it.key()] != *it) {
                        field = it.key() + " " + it->dump() + " (recorded " +
                                (theirs.contains(it.key()) ? theirs[it.key()].dump() : "nothing") + ")";
                        break;
                    }
            err << "bricksiege: " << where << " at battle " << i + 1 << ": " << field << "\n";
            return ExitReplayDiffers;
        }
        log::Info(Str("Replay matched its recording: ", got.size(), " battles"));
    }
    return status;
}
