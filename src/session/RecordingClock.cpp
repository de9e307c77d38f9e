#include "session/RecordingClock.h"

#include <thread>

void RecordingClock::BeginFrame() {
    // Paced as the engine paces a real clock: at most one frame per frame time.
    const auto due = lastBegin_ + std::chrono::duration_cast<Steady::duration>(
                                      std::chrono::duration<double>(frameSeconds_));
    if (Steady::now() < due) std::this_thread::sleep_until(due);
    lastBegin_ = Steady::now();
    now_ = std::chrono::duration<double>(lastBegin_ - start_).count();
}
