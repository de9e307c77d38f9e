/*
 * Sets a fixed portrait screen size, so camera computations have pixel dimensions without a
 * window, and turns down screenshots with a warning.
 */
#include "platform/render/HeadlessDisplay.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace platform {

HeadlessDisplay::HeadlessDisplay() {
    Screen::SetSize(720, 1280);
}

bool HeadlessDisplay::SaveScreenshot(const std::filesystem::path& path) {
    log::Write(LogLevel::Warn, "render", Str("No screenshot in a headless run (wanted ", path.string(), ")"));
    return false;
}

}  // namespace platform
