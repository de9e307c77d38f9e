#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace platform::test {

// A temporary folder removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A headless engine on a manual clock (1/120 s a frame), a fixed seed and a
// temporary data folder, with helpers to step time and find objects.
class TestWorld {
public:
    explicit TestWorld(uint64_t seed = 12345, double frameSeconds = 1.0 / 120.0);
    ~TestWorld();

    Engine& engine() { return *engine_; }
    ManualClock& clock() { return *clock_; }
    Time& time() { return engine_->time(); }
    const std::filesystem::path& dataDir() const { return data_.path(); }

    void Step(int frames = 1);
    // Steps frames until `seconds` of real (clock) time have passed.
    void StepSeconds(double seconds);
    // Steps until `pred` holds or `maxFrames` ran; true when it held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100000);

    GameObject* Find(std::string_view name) const;  // active or not
    GameObject* Create(std::string name, Transform* parent = nullptr) {
        return GameObject::Create(std::move(name), parent);
    }

private:
    TempDir data_;
    ManualClock* clock_;
    std::unique_ptr<Engine> engine_;
};

// Collects what is logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool Contains(std::string_view text) const;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace platform::test
