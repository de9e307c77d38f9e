#pragma once
#include <memory>

namespace platform::haptics {

enum class HapticType { Success, Failure, SoftImpact };

// The vibration service the game calls. A vendor library can replace the
// stand-in through SetInstance without a change to game code.
class Haptics {
public:
    virtual ~Haptics() = default;

    void Success() { Play(HapticType::Success); }
    void Failure() { Play(HapticType::Failure); }
    void SoftImpact() { Play(HapticType::SoftImpact); }
    // Does nothing while switched off (the player's vibration setting).
    void Play(HapticType type) {
        if (enabled_) DoPlay(type);
    }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }

    // The process-wide service; a GamepadHaptics until replaced.
    static Haptics& Get();
    static void SetInstance(std::unique_ptr<Haptics> h);

protected:
    virtual void DoPlay(HapticType type) = 0;

private:
    bool enabled_ = true;
};

// Local stand-in: rumbles the connected gamepad, if any; otherwise only counts.
class GamepadHaptics final : public Haptics {
public:
    int playedCount() const { return played_; }
    int rumbledCount() const { return rumbled_; }
    HapticType lastType() const { return last_; }

protected:
    void DoPlay(HapticType type) override;

private:
    int played_ = 0, rumbled_ = 0;
    HapticType last_ = HapticType::SoftImpact;
};

}  // namespace platform::haptics
