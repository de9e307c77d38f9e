#include "platform/haptics/Haptics.h"

#include "platform/input/Gamepad.h"

namespace platform::haptics {

namespace {
std::unique_ptr<Haptics>& Slot() {
    static std::unique_ptr<Haptics> h = std::make_unique<GamepadHaptics>();
    return h;
}
}  // namespace

Haptics& Haptics::Get() {
    return *Slot();
}

void Haptics::SetInstance(std::unique_ptr<Haptics> h) {
    Slot() = h ? std::move(h) : std::make_unique<GamepadHaptics>();
}

void GamepadHaptics::DoPlay(HapticType type) {
    ++played_;
    last_ = type;
    // Rough equivalents of the phone patterns: a firm double for success, a long
    // low buzz for failure, a light tick for soft impacts.
    bool ok = false;
    switch (type) {
        case HapticType::Success:
            ok = input::RumbleGamepad(0.4f, 0.8f, 120);
            break;
        case HapticType::Failure:
            ok = input::RumbleGamepad(0.9f, 0.3f, 300);
            break;
        case HapticType::SoftImpact:
            ok = input::RumbleGamepad(0.1f, 0.35f, 40);
            break;
    }
    rumbled_ += ok;
}

}  // namespace platform::haptics
