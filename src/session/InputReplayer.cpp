/*
 * Walks the recorded events once with a cursor, queueing those due on the current frame.
 */
#include "session/InputReplayer.h"

#include "platform/input/Input.h"

InputReplayer::InputReplayer(platform::Engine& engine, std::vector<ReplayFile::Event> events)
    : engine_(engine), events_(std::move(events)) {}

void InputReplayer::OnInput() {
    const int frame = engine_.time().frameCount();
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        // An event whose frame has already passed is skipped, not queued late.
        if (events_[next_].frame == frame) platform::input::Input::Queue(events_[next_].event);
        ++next_;
    }
}
