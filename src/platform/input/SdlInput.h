#pragma once

union SDL_Event;

namespace platform::input {

// The window hands every polled SDL event here; the input system turns them
// into fingers, keys and gamepad state at the next OnInput.
void FeedSdlEvent(const SDL_Event& e);

}  // namespace platform::input
