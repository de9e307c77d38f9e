#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Sample data of one sound: interleaved floats, one or two channels. A clip may be
// made before its samples (they are synthesised in the background): its name, rate
// and length are known at once, the samples arrive once, later.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A clip whose samples come later, through Fill.
    static std::shared_ptr<AudioClip> Pending(std::string name, int sampleRate, int channels, int frames);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    int samples() const { return frames_; }  // frames, as sounds count them
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }
    // Whether the samples are there. The mixer asks this and never waits.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // The samples, waiting for them when they are still being made (tools and tests).
    const std::vector<float>& data() const;
    // Largest absolute sample value.
    float Peak() const;
    float Rms() const;

    // Gives a pending clip its samples (cut or padded to its length); once only.
    void Fill(std::vector<float> samples);

private:
    struct PendingTag {};
    AudioClip(std::string name, int sampleRate, int channels, int frames, PendingTag);

    std::string name_;
    int sampleRate_;
    int channels_;
    int frames_;
    std::vector<float> data_;
    std::atomic<bool> ready_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
