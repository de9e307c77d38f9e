#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Sample data of one sound: interleaved floats, one or two channels.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    int samples() const { return frames_; }  // frames, as sounds count them
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }
    const std::vector<float>& data() const { return data_; }
    // Largest absolute sample value.
    float Peak() const;
    float Rms() const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    int frames_;
    std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
