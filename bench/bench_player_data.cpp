// The player record is saved synchronously on the main thread: how much of a
// frame one save (JSON, stream, atomic write) and one load take.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/NrbfStream.h"
#include "data/PrefsManager.h"
#include "data/User.h"
#include "platform/core/Log.h"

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

static void BM_SaveRecordAtomically(benchmark::State& state) {
    PrefsManager prefs(BenchDir());
    User u;
    for (auto _ : state) prefs.SaveUserData(u);
}
BENCHMARK(BM_SaveRecordAtomically)->Unit(benchmark::kMicrosecond);

static void BM_LoadRecord(benchmark::State& state) {
    PrefsManager prefs(BenchDir());
    prefs.SaveUserData(User{});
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
