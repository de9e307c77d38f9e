// What a save of the player record costs the frame that asks for it (JSON and stream
// on the main thread; the atomic write on the background writer), what the write
// itself costs that thread, and one load.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/NrbfStream.h"
#include "data/PrefsManager.h"
#include "data/User.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"

namespace fs = std::filesystem;

namespace {
fs::path BenchDir() {
    fs::path d = fs::temp_directory_path() / "bs_bench_player_data";
    fs::create_directories(d);
    return d;
}
}  // namespace

static void BM_SerialiseRecord(benchmark::State& state) {
    User u;
    u.Progress.Money = 123456;
    for (auto _ : state) benchmark::DoNotOptimize(NrbfStream::WriteStringRoot(u.ToJson()));
}
BENCHMARK(BM_SerialiseRecord);

// The write, fsyncs and rename alone, as the background writer pays them.
static void BM_AtomicWriteOfTheRecord(benchmark::State& state) {
    const std::string bytes = NrbfStream::WriteStringRoot(User{}.ToJson());
    const fs::path path = BenchDir() / "direct.dat";
    for (auto _ : state) benchmark::DoNotOptimize(platform::WriteFileAtomic(path, bytes));
}
BENCHMARK(BM_AtomicWriteOfTheRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The main thread's share of a save: what a frame that saves waits for.
static void BM_SaveRecordFromAFrame(benchmark::State& state) {
    PrefsManager prefs(BenchDir());
    User u;
    for (auto _ : state) {
        ++u.Progress.Money;
        prefs.SaveUserData(u);
    }
    prefs.Flush();  // after the timed loop
    const auto c = platform::BackgroundWriter::Get().counters();
    state.counters["written"] = static_cast<double>(c.written);
    state.counters["folded"] = static_cast<double>(c.folded);
}
BENCHMARK(BM_SaveRecordFromAFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A save and the wait until it is on disk (what shutdown and --dump-save readers see).
static void BM_SaveRecordAndFlush(benchmark::State& state) {
    PrefsManager prefs(BenchDir());
    User u;
    for (auto _ : state) {
        prefs.SaveUserData(u);
        benchmark::DoNotOptimize(prefs.Flush());
    }
}
BENCHMARK(BM_SaveRecordAndFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_LoadRecord(benchmark::State& state) {
    PrefsManager prefs(BenchDir());
    prefs.SaveUserData(User{});
    prefs.Flush();
    for (auto _ : state) benchmark::DoNotOptimize(prefs.LoadUserData());
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    platform::log::SetLevel(platform::LogLevel::Warn);  // the save's log lines are not what is measured
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fs::remove_all(BenchDir());
    return 0;
}
