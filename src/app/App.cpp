/*
 * Runs the program from command line to exit status. Main parses the options, answers help or
 * version without touching the disk, then prepares the data folder and the log before it builds
 * the engine. The engine gets its clock and seed, the scenes are registered, and the first one is
 * loaded and run. The status is 2 for bad options, 1 when the folder or first scene fails, and 0
 * otherwise.
 */
#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/AppOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace app {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The first source that is set wins: the option, XDG_DATA_HOME, HOME, then the working directory.
// An environment variable that is set but empty counts as unset.
fs::path ResolveDataDir(const std::string& override) {
    if (!override.empty()) return override;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "bricksiege";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/bricksiege";
    return fs::current_path() / "bricksiege-data";
}

// The name must stay the same as Main's fallback for an empty scene option.
void RegisterScenes(SceneManager& scenes) {
    scenes.Register("Opening", 0, [](SceneBuild&) {});
}

}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "bricksiege: " << parsed.error << "\n";
        return 2;
    }
    const AppOptions& opt = parsed.options;
    if (opt.help) {
        std::cout << HelpText();
        return 0;
    }
    if (opt.version) {
        std::cout << "bricksiege " << BS_VERSION << "\n";
        return 0;
    }

    fs::path dataDir = ResolveDataDir(opt.dataDir);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "bricksiege: cannot create the data folder " << dataDir << ": " << ec.message() << "\n";
        return 1;
    }
    // Set beforehand so that level holds a value whatever ParseLevel makes of the text.
    LogLevel level = LogLevel::Info;
    log::ParseLevel(opt.logLevel, level);
    log::Init(dataDir, level);
    log::Info(Str("Brick Siege ", BS_VERSION, " — data folder ", dataDir.string()));

    std::unique_ptr<Clock> clock;
    if (opt.headless)
        clock = std::make_unique<ManualClock>(1.0 / 120.0);
    else
        clock = std::make_unique<RealClock>();
    int status = 0;
    {
        // The inner block destroys the engine before log::Shutdown, so its teardown can still log.
        // Without a seed option each run gets the same seed.
        Engine engine(std::move(clock), opt.seed.value_or(0x5EEDu));
        engine.time().SetTargetFrameRate(120);
        RegisterScenes(engine.scenes());
        engine.scenes().sceneLoaded.Subscribe(
            [](Scene& s) { log::Info(Str("Scene '", s.name(), "' started")); });
        std::string first = opt.scene.empty() ? "Opening" : opt.scene;
        if (!engine.scenes().LoadScene(first)) {
            status = 1;
        } else {
            engine.Run(opt.frames);
            log::Info(Str("Stopped after ", engine.time().frameCount(), " frames"));
        }
    }
    log::Shutdown();
    return status;
}

}  // namespace app
