/*
 * Holds interleaved float samples in memory and measures their loudness.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(std::clamp(channels, 1, 2)),
      data_(std::move(samples)) {
    // A ragged tail would make the mixer read past the end.
    data_.resize(data_.size() - data_.size() % channels_);
    // Counts samples per channel: 5 stereo samples are cut to 4, giving 2 frames.
    frames_ = static_cast<int>(data_.size() / channels_);
}

float AudioClip::Peak() const {
    float p = 0;
    for (float s : data_) p = std::max(p, std::fabs(s));
    return p;
}

// Sums in double, as small squares would get lost in a large float total.
float AudioClip::Rms() const {
    if (data_.empty()) return 0;
    double sum = 0;
    for (float s : data_) sum += double(s) * s;
    return static_cast<float>(std::sqrt(sum / data_.size()));
}

}  // namespace platform
