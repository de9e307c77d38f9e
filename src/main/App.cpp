#include "main/App.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/flow/AnvilSceneManager.h"
#include "app/flow/ContainerManager.h"
#include "content/app/AppScenes.h"
#include "content/app/ShellAutoplay.h"
#include "content/battle_ui/BattleUiBuilder.h"
#include "content/battle/BoardScene.h"
#include "content/battle/LevelChecker.h"
#include "content/gallery/GalleryScene.h"
#include "content/meta/MenuDataCheck.h"
#include "content/meta/MetaShowcase.h"
#include "content/shop/ShopShowcase.h"
#include "content/tournament/TournamentShowcase.h"
#include "content/models/ModelShowcase.h"
#include "main/AppOptions.h"
#include "main/PlayerTools.h"
#include "main/SaveLoop.h"
#include "main/SaveNotice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/Assets.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/FontAtlasCache.h"
#include "platform/ui/Fonts.h"
#include "session/BalanceLab.h"
#include "session/SessionRun.h"

namespace app {

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

sdk::LocalSdkSettings SdkSettings(const AppOptions& opt, const fs::path& dataDir, bool windowed) {
    sdk::LocalSdkSettings s;
    if (!opt.cohort.empty()) s.cohort = opt.cohort;
    s.abTests = SplitList(opt.abTests);
    // A cohort given alone is a test the SDK runs.
    if (s.cohort && s.abTests.empty()) s.abTests.push_back(*s.cohort);
    sdk::ParseAdsMode(opt.ads, s.ads);
    s.ignorePacing = opt.adsIgnorePacing;
    s.windowed = windowed;
    s.analyticsFile = dataDir / "analytics.jsonl";
    return s;
}

SessionOptions SessionOptionsOf(const AppOptions& opt) {
    SessionOptions s;
    s.headless = opt.headless;
    s.autoplay = opt.autoplay;
    s.frames = opt.frames;
    s.battles = opt.battles;
    s.stallSeconds = opt.stallSeconds;
    s.record = opt.record;
    s.replay = opt.replay;
    s.startLevel = opt.startLevel;
    s.heroHealth = opt.heroHealth;
    s.battleSeconds = opt.battleSeconds;
    s.seed = opt.seed.value_or(0x5EEDu);
    if (!opt.cohort.empty()) s.cohort = opt.cohort;
    s.abTests = opt.abTests;
    s.ads = opt.ads;
    s.adsIgnorePacing = opt.adsIgnorePacing;
    s.abDebug = opt.abDebug;
    s.devOutcome = opt.devOutcome;
    s.devOutcomeAfter = opt.devOutcomeAfter;
    return s;
}

// A replay brings the settings of its recording.
void TakeReplaySettings(AppOptions& opt, const SessionOptions& s) {
    opt.seed = s.seed;
    opt.cohort = s.cohort.value_or("");
    opt.abTests = s.abTests;
    opt.ads = s.ads;
    opt.adsIgnorePacing = s.adsIgnorePacing;
    opt.abDebug = s.abDebug;
    opt.devOutcome = s.devOutcome;
    opt.devOutcomeAfter = s.devOutcomeAfter;
    opt.battleSeconds = s.battleSeconds;
    opt.autoplay = s.autoplay;
    opt.frames = s.frames;
}

int RunBalanceLab(const AppOptions& opt) {
    BalanceLab::Options lab;
    std::error_code ec;
    lab.binary = fs::read_symlink("/proc/self/exe", ec);
    lab.levelsFrom = opt.levelsFrom;
    lab.levelsTo = opt.levelsTo;
    lab.battles = opt.battles > 0 ? opt.battles : 50;
    lab.jobs = opt.jobs;
    lab.outFile = opt.balanceOut;
    // What shapes a battle goes on to every worker.
    auto pass = [&lab](const char* name, const std::string& value) {
        lab.workerArgs.push_back(name);
        lab.workerArgs.push_back(value);
    };
    if (!opt.cohort.empty()) pass("--cohort", opt.cohort);
    if (!opt.abTests.empty()) pass("--ab-tests", opt.abTests);
    pass("--ads", opt.ads);
    pass("--stall-seconds", std::to_string(opt.stallSeconds));
    if (opt.battleSeconds > 0) pass("--battle-seconds", std::to_string(opt.battleSeconds));
    if (opt.heroHealth > 0) pass("--hero-health", std::to_string(opt.heroHealth));
    if (!opt.assetsDir.empty()) pass("--assets-dir", opt.assetsDir);
    return BalanceLab::Run(lab, std::cout, std::cerr);
}

int RunGame(const AppOptions& opt, const fs::path& dataDir, SessionRun& run) {
    int status = 0;
    // A replay's recorded clock or a recording window's, else the usual one.
    std::unique_ptr<Clock> clock = run.MakeClock();
    if (!clock && opt.headless)
        clock = std::make_unique<ManualClock>(1.0 / 120.0);
    else if (!clock)
        clock = std::make_unique<RealClock>();
    {
        Engine engine(std::move(clock), opt.seed.value_or(0x5EEDu));
        engine.time().SetTargetFrameRate(120);
        if (opt.fixedResolution) RenderSettings::dynamicResolution = false;
        // The video subsystem first; the audio device then opens on its own thread while the
        // window and its GL context are made, and the first frame does not wait for it. The
        // interface's font atlas is built beside them too.
        if (!opt.headless) {
            Display::StartVideo();
            ui::fonts::BuildAhead(&Display::AddWindowFonts);
        }
        AudioSettings audio;
        audio.headless = opt.headless;
        auto& sound = engine.AddSystem<AudioSystem>(audio);
        sound.sounds().LoadRecipes(Assets::Root() / "sounds");
        Display& display = Display::Install(engine, opt.headless);
        if (!opt.headless && display.isHeadless()) {
            // A window nobody can see would run forever: say so and stop.
            log::Error("No window could be opened; use --headless to run without one");
            std::cerr << "bricksiege: no window could be opened (no display?); use --headless to run "
                         "without one\n";
            ui::FontAtlasCache::FinishAhead();
            return 1;
        }
        // Ctrl-C and SIGTERM end the run between frames, so it shuts down as after a close.
        std::atomic<int> stoppedBy{0};
        log::SetStopHandler([&engine, &stoppedBy](int signal) {
            stoppedBy = signal;
            engine.PostToMainThread([&engine, signal] {
                log::Warn(Str("Stopping on ", log::SignalName(signal)));
                engine.Quit();
            });
        });
        struct StopHandlerReset {
            ~StopHandlerReset() { log::SetStopHandler(nullptr); }
        } stopHandlerReset;
        AppScenes::InstallSystems(engine);
        auto& localSdk =
            engine.AddSystem<sdk::LocalSdk>(SdkSettings(opt, dataDir, run.SdkWindowed(!display.isHeadless())));
        sdk::Sdk::Use(&localSdk, &localSdk);

        AppSceneSettings sceneSettings;
        sceneSettings.abDebug = opt.abDebug;
        AppScenes::Configure(sceneSettings);
        BattleUiSettings battleUi;
        battleUi.devOutcome = opt.devOutcome;
        battleUi.devOutcomeAfter = static_cast<float>(opt.devOutcomeAfter);
        BattleUiBuilder::Configure(battleUi);
        AppScenes::Register(engine.scenes());
        ShellAutoplay* bot = nullptr;
        if (opt.autoplay) {
            ShellAutoplay::Settings botSettings;
            // Given a frame count the run lasts exactly that; alone the session ends it after
            // its battles and bounds it (--battles, --stall-seconds).
            botSettings.stopAfterRoundTrip = false;
            botSettings.maxSeconds = 0;
            botSettings.busy = [&localSdk] { return localSdk.panel() != nullptr; };
            bot = &engine.AddSystem<ShellAutoplay>(engine, botSettings);
        }
        if (opt.saveEvery > 0) engine.AddSystem<SaveLoop>(opt.saveEvery, opt.saveLog);
        // A full disk or a read-only folder is told in the window too, not only in the log.
        if (!display.isHeadless()) engine.AddSystem<SaveNotice>();
        run.Install(engine, display.isHeadless());
        // A developer scene to check the look in one screenshot (--scene gallery).
        RegisterGalleryScene(engine.scenes());
        // The ball board and the placement tool, worked with the mouse (--scene board).
        RegisterBoardScene(engine.scenes());
        // The battle models under the battle camera (--scene models, models_castles, ...).
        ModelShowcase::Register(engine.scenes());
        // The shop and the unlock panel on their own (--scene shop, shop_costumes, unlock, ...).
        ShopShowcase::Register(engine.scenes());
        // The tournament page and the leaderboard on their own (--scene tournament, leaderboard).
        TournamentShowcase::Register(engine.scenes());
        // The menu on its map or with a coin flight playing (--scene meta_map, meta_coins).
        MetaShowcase::Register(engine.scenes());
        engine.scenes().sceneLoaded.Subscribe(
            [](Scene& s) { log::Info(Str("Scene '", s.name(), "' started")); });
        std::string first = opt.scene.empty() ? "Opening" : opt.scene;
        if (!engine.scenes().LoadScene(first)) {
            status = 1;
        } else {
            if (opt.headless && opt.frames < 0 && !opt.autoplay) {
                const char* note =
                    "running headless until interrupted (Ctrl-C); use --frames N or --autoplay";
                log::Info(Str("Headless: ", note));
                std::cerr << "bricksiege: " << note << std::endl;
            }
            engine.Run(opt.frames);
            // Saves still being written land now, while a stop signal only asks to quit.
            BackgroundWriter::Get().Flush();
            const int finished = run.Finish(engine, 0, std::cout, std::cerr);
            log::Info(Str("Stopped after ", engine.time().frameCount(), " frames"));
            if (bot) {
                std::string summary = bot->Summary(localSdk.advertsShown());
                log::Info(summary);
                std::cout << summary << std::endl;
            }
            if (!opt.screenshot.empty() && !display.SaveScreenshot(opt.screenshot)) status = 1;
            if (status == 0) status = finished;
            // Stopped by a signal: the shell's convention for it.
            if (int signal = stoppedBy.load()) status = 128 + signal;
        }
        // What start-up began beside the window ends before the window closes: the audio
        // device may still be opening (SDL's events go with the window).
        sound.WaitForDevice();
        ui::FontAtlasCache::FinishAhead();
        AnvilSceneManager::Reset();
        sdk::Sdk::Use(nullptr, nullptr);
        AppScenes::Configure({});
        BattleUiBuilder::Configure({});
    }
    // The player record's owner goes after the engine, whose objects may still read it.
    ContainerManager::Reset();
    return status;
}

}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "bricksiege: " << parsed.error << "\n";
        return 2;
    }
    AppOptions opt = parsed.options;
    if (opt.help) {
        std::cout << HelpText();
        return 0;
    }
    if (opt.version) {
        std::cout << "bricksiege " << BS_VERSION << "\n";
        return 0;
    }
    if (opt.checkLevels) {
        // A look at files only: no data folder, no log file; the faults are the output.
        if (!opt.assetsDir.empty()) Assets::SetRoot(opt.assetsDir);
        log::Init({}, LogLevel::Off, false);
        int status = LevelChecker::Run(opt.checkLevelsDir, std::cout, std::cerr);
        // The menu's data goes with the levels.
        if (MenuDataCheck::Run(std::cout) != 0 && status == 0) status = 1;
        log::Shutdown();
        return status;
    }

    if (opt.balance) return RunBalanceLab(opt);
    SessionRun run(SessionOptionsOf(opt));
    if (int bad = run.Load(std::cerr)) return bad;
    if (run.replaying()) {
        TakeReplaySettings(opt, run.options());
        if (opt.dataDir.empty()) {
            opt.dataDir = run.ReplayFolder(std::cerr).string();
            if (opt.dataDir.empty()) return 1;
        }
    }

    // The dump tools only look: they create, clear and write nothing, not even a log file.
    const bool lookOnly = opt.dumpSave || opt.dumpPrefs;
    Result<fs::path> folder =
        lookOnly ? DataFolder::OpenReadOnly(opt.dataDir) : DataFolder::Prepare(opt.dataDir);
    if (!folder) {
        std::cerr << "bricksiege: " << folder.error() << "\n";
        return 1;
    }
    const fs::path dataDir = *folder;
    DataFolder::Set(dataDir);
    if (!opt.assetsDir.empty()) Assets::SetRoot(opt.assetsDir);

    LogLevel level = LogLevel::Info;
    log::ParseLevel(opt.logLevel, level);
    if (lookOnly) {
        // Their answer goes to stdout; only trouble goes to stderr.
        log::Init({}, std::max(level, LogLevel::Warn), true);
    } else {
        // --reset talks on stdout; its log stays in the file only.
        log::Init(dataDir, level, !opt.reset);
    }
    log::InstallSignalHandlers();
    log::Info(Str("Brick Siege ", BS_VERSION, " — data folder ", dataDir.string()));

    // A replay's start data goes in before the preferences are opened.
    int status = lookOnly ? 0 : run.PrepareFolder(dataDir, std::cerr);
    if (status == 0) {
        PreferencesOptions prefsOptions;
        prefsOptions.readOnly = lookOnly;
        Preferences prefs(Preferences::DefaultPath(), prefsOptions);
        PlayerPrefs::Use(&prefs);
        if (opt.dumpSave)
            status = DumpSave(dataDir, std::cout, std::cerr);
        else if (opt.dumpPrefs)
            status = DumpPrefs(prefs, std::cout);
        else if (opt.reset)
            status = ResetPlayerData(dataDir, prefs, opt.yes, std::cin, std::cout);
        else if ((status = run.PrepareStart(dataDir, prefs, std::cerr)) == 0)
            status = RunGame(opt, dataDir, run);
        PlayerPrefs::Use(nullptr);
    }
    log::Shutdown();
    return status;
}

}  // namespace app
