// The start-up work that stands between launch and the first frame: the sounds
// synthesised from their recipes, the interface's font atlas and the sound device, each
// as the main thread pays it now and as it cost when done in full at start. The whole
// cold start is timed on the binary (process start to exit after `--frames 1`).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Log.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/FontAtlasCache.h"
#include "platform/ui/Fonts.h"

using namespace platform;

namespace {
const std::filesystem::path kSounds = std::filesystem::path(BS_SOURCE_DIR) / "assets/sounds";

std::filesystem::path BenchDir() {
    auto d = std::filesystem::temp_directory_path() / "bs_bench_startup";
    std::filesystem::create_directories(d);
    return d;
}
}  // namespace

// What the main thread spends in LoadRecipes (reading and checking; synthesis runs on).
static void BM_LoadSoundRecipes(benchmark::State& state) {
    for (auto _ : state) {
        SoundLibrary lib;
        benchmark::DoNotOptimize(lib.LoadRecipes(kSounds));
        state.PauseTiming();
        lib.WaitUntilSynthesised();  // the library's end would stop it halfway
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSoundRecipes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every sound synthesised: what start-up used to wait for.
static void BM_SynthesiseAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        SoundLibrary lib;
        lib.LoadRecipes(kSounds);
        lib.WaitUntilSynthesised();
    }
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond)->UseRealTime();

enum class AtlasFrom { Rasterised, File, Memory };

// The interface's atlas in a fresh ImGui context, as the first start builds it
// (rasterised), as later starts read it (file), and as a new context of the same run
// gets it (memory).
static void BM_BuildFontAtlas(benchmark::State& state) {
    const auto from = static_cast<AtlasFrom>(state.range(0));
    if (from == AtlasFrom::Rasterised)
        DataFolder::Reset();
    else
        DataFolder::Set(BenchDir());
    // Each round gets an atlas of its own, kept to the end so that no two share an address.
    std::vector<std::unique_ptr<ImFontAtlas>> atlases;
    auto once = [&] {
        atlases.push_back(std::make_unique<ImFontAtlas>());
        ImGui::CreateContext(atlases.back().get());
        benchmark::DoNotOptimize(ui::fonts::Ensure());
        ImGui::DestroyContext();
    };
    if (from != AtlasFrom::Rasterised) {
        once();  // the file and the memory copy exist from here on
        BackgroundWriter::Get().Flush();
    }
    int w = 0, h = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (from != AtlasFrom::Memory) ui::FontAtlasCache::ForgetMemory();
        atlases.push_back(std::make_unique<ImFontAtlas>());
        ImGui::CreateContext(atlases.back().get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::fonts::Ensure());
        state.PauseTiming();
        w = atlases.back()->TexWidth;
        h = atlases.back()->TexHeight;
        ImGui::DestroyContext();
        BackgroundWriter::Get().Flush();
        state.ResumeTiming();
    }
    state.counters["width"] = w;
    state.counters["height"] = h;
    DataFolder::Reset();
}
BENCHMARK(BM_BuildFontAtlas)
    ->Arg(static_cast<int>(AtlasFrom::Rasterised))
    ->Arg(static_cast<int>(AtlasFrom::File))
    ->Arg(static_cast<int>(AtlasFrom::Memory))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

// The RGBA pixels the GL back end makes from the atlas before it uploads them.
static void BM_FontAtlasPixels(benchmark::State& state) {
    ImFontAtlas atlas;
    ImGui::CreateContext(&atlas);
    ui::fonts::Ensure();
    int w = 0, h = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IM_FREE(atlas.TexPixelsRGBA32);
        atlas.TexPixelsRGBA32 = nullptr;
        state.ResumeTiming();
        unsigned char* px = nullptr;
        atlas.GetTexDataAsRGBA32(&px, &w, &h);
        benchmark::DoNotOptimize(px);
    }
    state.counters["width"] = w;
    state.counters["height"] = h;
    ImGui::DestroyContext();
}
BENCHMARK(BM_FontAtlasPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the sound device: what the main thread pays now (the constructor starts the
// opening on a thread of its own) and the whole opening, as start-up used to wait for it.
static void BM_OpenAudioDevice(benchmark::State& state) {
    const bool wholeOpening = state.range(0) != 0;
    for (auto _ : state) {
        auto audio = std::make_unique<AudioSystem>();
        if (wholeOpening) audio->WaitForDevice();
        state.PauseTiming();
        audio.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAudioDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
    log::SetLevel(LogLevel::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(BenchDir());
    return 0;
}
