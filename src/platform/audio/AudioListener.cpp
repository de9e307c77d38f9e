/*
 * Enabled listeners queue in the order they were enabled; TryGet gives the front one, so disabling
 * it hands over to the next oldest.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> list;
    return list;
}
}  // namespace

AudioListener* AudioListener::TryGet() {
    return Listeners().empty() ? nullptr : Listeners().front();
}

void AudioListener::OnEnable() {
    Listeners().push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(Listeners(), this);
}

}  // namespace platform
