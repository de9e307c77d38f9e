#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "session/ReplayFile.h"

// Writes down, while it lives, every input event the frame applies (whatever queued it:
// the window, the bots) with its frame number, and the clock's reading of each frame in
// the replay file's terms (a step while the frames keep one, a reading where they don't).
class InputRecorder final : public platform::EngineSystem {
public:
    explicit InputRecorder(platform::Engine& engine);
    ~InputRecorder() override;

    platform::SystemPhase phase() const override { return platform::SystemPhase::InputSources; }
    void OnInput() override;

    const std::vector<ReplayFile::Event>& events() const { return events_; }
    const std::vector<ReplayFile::ClockMark>& clock() const { return clock_; }

private:
    platform::Engine& engine_;
    platform::EventHandle appliedHandle_;
    std::vector<ReplayFile::Event> events_;
    std::vector<ReplayFile::ClockMark> clock_;
    int lastFrame_ = 0;
    double last_ = 0;
    double step_ = -1;
};
