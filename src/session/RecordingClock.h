#pragma once
#include <chrono>

#include "platform/core/Time.h"

// The real clock for a run in a window that is being recorded. It reads the time once a
// frame (at its start) and keeps the frame rate itself, and it reports itself manual, so
// asset loads finish on the frame they would in the replay instead of on the disk's time.
class RecordingClock final : public platform::Clock {
public:
    explicit RecordingClock(double frameSeconds = 1.0 / 120.0) : frameSeconds_(frameSeconds) {}
    double Now() override { return now_; }
    void BeginFrame() override;
    bool IsManual() const override { return true; }

private:
    using Steady = std::chrono::steady_clock;
    double frameSeconds_;
    Steady::time_point start_ = Steady::now();
    Steady::time_point lastBegin_ = start_;
    double now_ = 0;
};
