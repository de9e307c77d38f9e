/*
 * Gives tests an engine stepped frame by frame, a scratch folder and a record of log lines. The
 * constructor hands the manual clock to the engine and keeps a plain pointer to it, which
 * StepSeconds reads to know when to stop. The folder and the log sink are removed by the
 * destructors of their owners.
 */
#include "support/TestWorld.h"

#include <atomic>
#include <random>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace platform::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("bs_test_" + std::to_string(rd()) + "_" + std::to_string(counter++));
        std::error_code ec;
        // False when the name already exists, so another is tried.
        if (std::filesystem::create_directory(p, ec)) {
            path_ = p;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld(uint64_t seed, double frameSeconds) {
    auto clock = std::make_unique<ManualClock>(frameSeconds);
    clock_ = clock.get();
    engine_ = std::make_unique<Engine>(std::move(clock), seed);
}

TestWorld::~TestWorld() {
    // The engine owns the clock, so clock_ is dangling from here on.
    engine_.reset();
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame();
}

void TestWorld::StepSeconds(double seconds) {
    // The small slack keeps rounding in the summed frame times from costing an extra frame.
    double end = clock_->Now() + seconds - 1e-9;
    while (clock_->Now() < end) engine_->Frame();
}

bool TestWorld::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine_->Frame();
    }
    return pred();
}

GameObject* TestWorld::Find(std::string_view name) const {
    for (auto& g : engine_->objects())
        if (g->name() == name) return g.get();
    return nullptr;
}

LogCapture::LogCapture() {
    id_ = log::AddSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}
LogCapture::~LogCapture() {
    log::RemoveSink(id_);
}
bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace platform::test
