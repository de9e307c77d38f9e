#include "platform/input/SdlInput.h"

#include <SDL.h>

namespace platform::input {

void FeedSdlEvent(const SDL_Event& e) { (void)e; }

}  // namespace platform::input
