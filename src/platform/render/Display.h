#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"

struct ImFontAtlas;

namespace platform {

struct DisplayOptions {
    int width = 720;  // window size in screen points; portrait like a phone
    int height = 1280;
    std::string title = "Brick Siege";
    bool resizable = true;
    bool highDpi = true;
};

// Where frames go. The window display draws the cameras' views and the ImGui
// layers; the headless one draws nothing, while every component and camera
// computation runs the same. It polls the window's events in OnInput, so it runs as
// an input source: they reach input in the same frame, whenever it was added.
class Display : public EngineSystem {
public:
    ~Display() override;
    SystemPhase phase() const override { return SystemPhase::InputSources; }
    virtual bool isHeadless() const = 0;
    // Draws the current scene once more and writes it as a PNG; false (with a
    // log line) when headless or when the file cannot be written.
    virtual bool SaveScreenshot(const std::filesystem::path& path) = 0;

    // The display added last, or null.
    static Display* current();
    // Adds a window display to `engine`, or the headless one when asked to or
    // when no window can be opened (logged).
    static Display& Install(Engine& engine, bool headless, const DisplayOptions& options = {});
    // For a window to come: starts the video subsystem now, so that independent start-up
    // work (the audio device) can run beside the window's making. False when it failed;
    // Install then reports it.
    static bool StartVideo();
    // The fonts a window puts first in ImGui's atlas (to build the same atlas ahead).
    static void AddWindowFonts(ImFontAtlas& atlas);

protected:
    Display();
};

}  // namespace platform
