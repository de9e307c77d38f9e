#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "session/ReplayFile.h"

// Queues a recording's input events on the frames they were applied, before the frame
// applies its input, in their order.
class InputReplayer final : public platform::EngineSystem {
public:
    InputReplayer(platform::Engine& engine, std::vector<ReplayFile::Event> events);

    platform::SystemPhase phase() const override { return platform::SystemPhase::InputSources; }
    void OnInput() override;
    bool done() const { return next_ >= events_.size(); }

private:
    platform::Engine& engine_;
    std::vector<ReplayFile::Event> events_;
    size_t next_ = 0;
};
