#pragma once
#include <vector>

#include "platform/core/Time.h"
#include "session/ReplayFile.h"

// Plays a recording's clock back: each frame adds the step in force, and a frame with a
// reading of its own takes that. Manual, so the engine neither sleeps nor lets asset loads
// finish on the disk's time.
class ReplayClock final : public platform::Clock {
public:
    explicit ReplayClock(std::vector<ReplayFile::ClockMark> marks);
    double Now() override { return now_; }
    void BeginFrame() override;
    bool IsManual() const override { return true; }

private:
    std::vector<ReplayFile::ClockMark> marks_;
    size_t next_ = 0;
    int frame_ = 0;
    double now_ = 0;
    double step_ = 1.0 / 120.0;
};
