#pragma once
#include <chrono>
#include <cstdint>

namespace platform {

// Where the engine reads "now" from: the real clock in the app, a manual one
// in tests and headless runs, so a run can be replayed frame for frame.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;     // seconds
    virtual void BeginFrame() {}  // a manual clock steps here
    virtual bool IsManual() const { return false; }
};

class RealClock final : public Clock {
public:
    double Now() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double frameSeconds = 1.0 / 120.0) : step_(frameSeconds) {}
    double Now() override { return now_; }
    void BeginFrame() override { now_ += step_; }
    bool IsManual() const override { return true; }
    void Advance(double seconds) { now_ += seconds; }
    void SetStep(double seconds) { step_ = seconds; }
    double step() const { return step_; }

private:
    double now_ = 0;
    double step_;
};

// Frame timing as game code sees it. Game time is scaled and capped; real time is neither.
class Time {
public:
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double timeAsDouble() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double realtimeSinceStartup() const { return realtime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s < 0.0001f ? 0.0001f : s; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    int frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int vSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int n) { vSyncCount_ = n; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realtime_ = 0;
    double lastNow_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int frameCount_ = 0;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace platform
