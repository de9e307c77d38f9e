/*
 * Rebuilds each frame's reading from the recorded marks, consumed in frame order.
 */
#include "session/ReplayClock.h"

ReplayClock::ReplayClock(std::vector<ReplayFile::ClockMark> marks) : marks_(std::move(marks)) {}

void ReplayClock::BeginFrame() {
    ++frame_;
    if (next_ < marks_.size() && marks_[next_].frame == frame_) {
        const ReplayFile::ClockMark& m = marks_[next_++];
        if (!m.isStep) {
            // The step stays in force for the frames after this reading.
            now_ = m.value;
            return;
        }
        step_ = m.value;
    }
    now_ += step_;
}
