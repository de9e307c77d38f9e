#pragma once
#include "platform/render/Display.h"

namespace platform {

// Draws nothing; the screen keeps the portrait default of 720x1280.
class HeadlessDisplay final : public Display {
public:
    HeadlessDisplay();
    bool isHeadless() const override { return true; }
    bool SaveScreenshot(const std::filesystem::path& path) override;
};

}  // namespace platform
