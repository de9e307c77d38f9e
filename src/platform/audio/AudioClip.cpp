/*
 * Holds a sound's samples behind a ready flag that goes up once and stays up. The public
 * constructor raises it at once; a clip from Pending leaves it down until Fill stores the samples
 * and wakes whoever is blocked in data(), through which Peak and Rms read too.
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
    // Five stereo floats have been cut to four by now, which makes two frames.
    frames_ = static_cast<int>(data_.size() / channels_);
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, int frames, PendingTag)
    : name_(std::move(name)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(std::clamp(channels, 1, 2)),
      frames_(std::max(0, frames)) {}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name, int sampleRate, int channels, int frames) {
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), sampleRate, channels, frames, PendingTag{}));
}

void AudioClip::Fill(std::vector<float> samples) {
    if (ready()) return;
    // The length was promised when the clip was made; the mixer relies on it.
    samples.resize(size_t(frames_) * channels_, 0.0f);
    data_ = std::move(samples);
    // Stored with release after data_ is written, so a thread that sees ready() true also sees the
    // finished samples.
    ready_.store(true, std::memory_order_release);
    ready_.notify_all();
}

const std::vector<float>& AudioClip::data() const {
    // Returns at once when the samples are there; otherwise the calling thread sleeps until Fill.
    ready_.wait(false, std::memory_order_acquire);
    return data_;
}

float AudioClip::Peak() const {
    float p = 0;
    for (float s : data()) p = std::max(p, std::fabs(s));
    return p;
}

float AudioClip::Rms() const {
    const auto& d = data();
    if (d.empty()) return 0;
    double sum = 0;
    for (float s : d) sum += double(s) * s;
    return static_cast<float>(std::sqrt(sum / d.size()));
}

}  // namespace platform
