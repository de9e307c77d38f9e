#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace app {

// Developer option --save-every N: every N frames the player's coins go up by one and the
// record is saved, so the save path can be soaked and killed at any moment (tools/crashtest).
// A save waits for the one before it to land (at most a quarter of a second).
// With --save-log FILE each step is appended to FILE as one line, before it happens:
//   "loaded <json>"  the record the run started from
//   "saving <json>"  a save is asked for
//   "landed <json>"  the save file was seen to hold this record
// A line is one write(2), so a killed run loses none that it wrote.
class SaveLoop : public platform::EngineSystem {
public:
    SaveLoop(int everyFrames, std::string logPath);
    ~SaveLoop() override;
    SaveLoop(const SaveLoop&) = delete;
    SaveLoop& operator=(const SaveLoop&) = delete;

    platform::SystemPhase phase() const override { return platform::SystemPhase::EndOfFrame; }
    void OnFrameEnd() override;

private:
    void Note(const char* what, const std::string& json);
    void CheckLanded();

    int every_;
    int fd_ = -1;
    long long frames_ = 0;
    bool started_ = false;
    std::string savePath_;
    std::vector<std::string> asked_;  // records asked for and not yet seen in the file
    std::chrono::steady_clock::time_point askedAt_;
};

}  // namespace app
