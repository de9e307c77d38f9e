/*
 * Tracks the display constructed last through one file-wide pointer, and picks the window or
 * headless kind when one is installed in an engine; the video and font calls pass straight to the
 * window display.
 */
#include "platform/render/Display.h"

#include "platform/core/Log.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/WindowDisplay.h"

namespace platform {

namespace {
Display* currentDisplay = nullptr;
}

Display::Display() {
    currentDisplay = this;
}
Display::~Display() {
    // Clears the pointer only while it still names this display, so destroying an older one leaves
    // a newer one current.
    if (currentDisplay == this) currentDisplay = nullptr;
}
Display* Display::current() {
    return currentDisplay;
}

bool Display::StartVideo() {
    return WindowDisplay::StartVideo();
}

void Display::AddWindowFonts(ImFontAtlas& atlas) {
    WindowDisplay::AddWindowFonts(atlas);
}

Display& Display::Install(Engine& engine, bool headless, const DisplayOptions& options) {
    if (!headless) {
        auto& w = engine.AddSystem<WindowDisplay>(options);
        if (w.isOpen()) return w;
        log::Write(LogLevel::Warn, "render", "No window could be opened; running without drawing");
        return w;
    }
    return engine.AddSystem<HeadlessDisplay>();
}

}  // namespace platform
