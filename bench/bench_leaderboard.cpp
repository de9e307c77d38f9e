// The leaderboard after a win, headless: frame time and heap allocations per frame while
// the rows scroll and recycle (a climb of a few hundred places at level 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "content/tournament/TournamentBuilder.h"
#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Display.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiSystem.h"
#include "tournament/LeaderBoardSystem.h"
#include "tournament/LeaderboardLayoutView.h"

#include "CountingAllocator.h"

using namespace platform;

namespace {

// Each iteration builds a board under a new root, opens it, steps past the opening, then times
// only the frames in which the view still runs, and destroys the root. Frames, seconds,
// allocations and places are summed over all showings and divided after the loop. The per-frame
// counters therefore leave out the building, while the library's own time per iteration includes
// it.
void BM_LeaderboardScroll(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "bricksiege-bench-leaderboard";
    std::filesystem::create_directories(dir);
    Preferences prefs(dir / "prefs.sqlite");
    PlayerPrefs::Use(&prefs);
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0), 1);
    Display::Install(engine, true);
    ui::UiSystem::Install(engine);
    double frames = 0, seconds = 0, allocs = 0, steps = 0;
    for (auto _ : state) {
        // Stored anew for each showing, before the board is built. The places counter below
        // subtracts from this same 100000, so the two must change together.
        PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 100000);
        GameObject* root = GameObject::Create("Root");
        GameObject* board = TournamentBuilder::BuildLeaderboard(root->transform());
        auto* system = board->GetComponent<LeaderBoardSystem>();
        auto* view = system->LeaderBoard->GetComponent<LeaderboardLayoutView>();
        engine.Frame();
        system->Open();
        // Rows made and the player's row lifted: what follows is the scroll.
        for (int i = 0; i < 40; ++i) engine.Frame();
        const long long before = bench::HeapAllocations();
        const auto t0 = std::chrono::steady_clock::now();
        int n = 0;
        while (view->running() && n < 5000) {
            engine.Frame();
            ++n;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += static_cast<double>(bench::HeapAllocations() - before);
        frames += n;
        steps += 100000 - view->targetRank();
        Destroy(root);
        // Destruction happens at the end of a frame, so this one removes the old board before the
        // next is built, after the counts are taken.
        engine.Frame();
    }
    state.counters["frames_per_showing"] = frames / static_cast<double>(state.iterations());
    state.counters["places_per_showing"] = steps / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = frames > 0 ? allocs / frames : 0.0;
    state.counters["us_per_frame"] = frames > 0 ? 1e6 * seconds / frames : 0.0;
    // prefs is a local, so the global pointer to it is cleared before it goes.
    PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_LeaderboardScroll)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
