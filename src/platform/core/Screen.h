#pragma once

namespace platform {

// Size of the drawing surface in pixels. The window updates it; headless runs
// keep the portrait default so layout and camera maths behave as on a phone.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    static void SetDpi(float d) { dpi_ = d; }
    // Keep the screen on (no sleep) while a battle runs.
    static bool keepAwake() { return keepAwake_; }
    static void SetKeepAwake(bool on) { keepAwake_ = on; }
    // The window has the input focus (always, headless); the battle pauses when it goes.
    static bool hasFocus() { return hasFocus_; }
    static void SetFocus(bool on) { hasFocus_ = on; }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
    static inline float dpi_ = 96.0f;
    static inline bool keepAwake_ = false;
    static inline bool hasFocus_ = true;
};

}  // namespace platform
