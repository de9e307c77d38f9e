/*
 * Opens an SDL window with a GL context and draws the game's frames into it. Open() builds the
 * layers in order (video, window, context, GL functions, ImGui, scene renderer) and sets window_
 * only once the steps that can abort it are past; Close() takes them down again, and a null
 * window_ makes the frame callbacks do nothing. Each frame OnInput() drains the events and
 * refreshes Screen, then OnRender() draws through DrawFrame(), swaps, and hands the measured time
 * to AdaptSceneScale(). That picks sceneScale_, which the next DrawFrame() reads. SaveScreenshot()
 * goes through the same DrawFrame() but reads the pixels back instead of swapping.
 */
#include "platform/render/WindowDisplay.h"

#include <GL/glew.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GpuResources.h"
#include "platform/render/ImGuiLayers.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

namespace {
SDL_Window* Win(void* w) {
    return static_cast<SDL_Window*>(w);
}
void Log(LogLevel l, const std::string& m) {
    log::Write(l, "render", m);
}

}  // namespace

// A bold font for world texts; ImGui's default stays first for the overlay.
void WindowDisplay::AddWindowFonts(ImFontAtlas& into) {
    ImFontAtlas* atlas = &into;
    // ImGui locks the atlas while a frame is being built, and fonts must not be added then.
    if (atlas->Locked) return;
    // Makes a second call on the same atlas do nothing. ImGui names a font loaded from a file
    // after that file, and rfind from position 0 tests just the start of the name.
    for (ImFont* f : atlas->Fonts)
        if (std::string(f->GetDebugName()).rfind("DejaVuSans-Bold", 0) == 0) return;
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::error_code ec;
    // Checked first because ImGui asserts on a font file it cannot open; the error_code overload
    // keeps the check itself from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log(LogLevel::Info, Str("Font ", path, " not found; world texts use ImGui's built-in font"));
        return;
    }
    // ImGui draws with the atlas's first font unless told otherwise, so an empty atlas gets the
    // built-in one before the bold.
    if (atlas->Fonts.empty()) atlas->AddFontDefault();
    // Names over the fighters may be accented, Greek or Cyrillic; without these ranges
    // they would draw as question marks. Read when the atlas builds, so static.
    static const ImWchar ranges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2010, 0x2027, 0};
    atlas->AddFontFromFileTTF(path, 32.0f, nullptr, ranges);
}

namespace {
// Started ahead of the window and not yet taken over by one.
bool gVideoStartedAhead = false;

// A window that failed leaves video running (as if started ahead, for the next try):
// quitting the events subsystem could pull the event queue from under the audio device
// being opened on another thread at the same time. The process ends soon after anyway.
void GiveVideoBack() {
    // Sets the flag and nothing else: the SDL start stays counted, so the next StartVideo()
    // returns at once without taking a second one.
    gVideoStartedAhead = true;
}
}  // namespace

// The flag stands for one SDL start that no window owns yet. While it is set, further calls
// succeed without another SDL_InitSubSystem, which keeps SDL's count in balance with the single
// quit in Close().
bool WindowDisplay::StartVideo() {
    if (gVideoStartedAhead) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    gVideoStartedAhead = true;
    return true;
}

WindowDisplay::WindowDisplay(const DisplayOptions& options) {
    Open(options);
}

// After OnShutdown() window_ is already null and this Close() returns at once.
WindowDisplay::~WindowDisplay() {
    Close();
}

// Nothing is thrown on failure: each early return logs, destroys what was made so far and leaves
// window_ null, which is what isOpen() tests.
void WindowDisplay::Open(const DisplayOptions& o) {
    if (!StartVideo()) {
        Log(LogLevel::Error, Str("SDL video init failed: ", SDL_GetError()));
        return;
    }
    // This window owns the start from here; Close() quits it.
    gVideoStartedAhead = false;
    // SDL chooses the pixel format and context type from these when the window and context are
    // made, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // The phone-shaped window must fit the screen it opens on: scale it down to the
    // display's usable area (without panels), keeping its shape.
    const int displayIndex = 0;
    int width = o.width, height = o.height;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(displayIndex, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The 1.0 keeps a window that fits from growing. Asking for 720x1280 on a usable area of
        // 1920x1040 gives min(1, 2.67, 0.8125) = 0.8125, so 585x1040.
        const double scale = std::min({1.0, double(usable.w) / width, double(usable.h) / height});
        width = std::max(1, static_cast<int>(std::lround(width * scale)));
        height = std::max(1, static_cast<int>(std::lround(height * scale)));
    }
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex),
                                     SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex), width, height, flags);
    if (w && usable.h > 0) {
        // The title bar counts too, once the window manager has said how tall it is.
        int top = 0, left = 0, bottom = 0, right = 0;
        // Border sizes exist only for a window already made, so this second fit cannot be folded
        // into the first. Where they are unknown the size stays as it is.
        const bool known = SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0;
        if (known && height + top + bottom > usable.h) {
            // The width is worked out while height still holds the old value. For 585x1040 with a
            // 30-high title bar on a usable height of 1040, fitted is 1010 and the width 585 *
            // 1010 / 1040 = 568.
            const int fitted = std::max(1, usable.h - top - bottom);
            width = std::max(1, width * fitted / height);
            height = fitted;
            SDL_SetWindowSize(w, width, height);
            SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex));
        }
    }
    if (w && (width != o.width || height != o.height))
        Log(LogLevel::Info, Str("Window scaled to ", width, "x", height, " to fit the screen"));
    if (!w) {
        Log(LogLevel::Error, Str("Window could not be created: ", SDL_GetError()));
        GiveVideoBack();
        return;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        Log(LogLevel::Error, Str("OpenGL 3.3 core context could not be created: ", SDL_GetError()));
        SDL_DestroyWindow(w);
        GiveVideoBack();
        return;
    }
    // GLEW looks its functions up through the current context, so this comes before glewInit().
    SDL_GL_MakeCurrent(w, ctx);
    // Has GLEW load the entry points it can find rather than rely on the old extension query,
    // which a core profile rejects.
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    // Over EGL, GLEW (built for GLX) complains yet has loaded the functions.
    if (err != GLEW_OK && !glCreateShader) {
        Log(LogLevel::Error,
            Str("GLEW init failed: ", reinterpret_cast<const char*>(glewGetErrorString(err))));
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        GiveVideoBack();
        return;
    }
    // glewInit() can leave an error behind on a core profile; emptying the queue keeps a later
    // glGetError() from blaming another call for it.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Frames are paced by the engine, not by vertical sync.
    if (SDL_GL_SetSwapInterval(0) != 0) Log(LogLevel::Debug, "Swap interval 0 refused; frames run uncapped");
    swapInterval_ = 0;
    // From here the display counts as open, and releasing the window and context is up to Close().
    window_ = w;
    gl_ = ctx;
    render::SetGlAlive(true);
    Log(LogLevel::Info, Str("OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
                            reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

    // A context that somebody else made is shared, and Close() leaves it alone; ownsImGui_ tells
    // the two cases apart.
    if (!ImGui::GetCurrentContext()) {
        ImGui::CreateContext();
        ownsImGui_ = true;
    }
    // Keeps ImGui from reading or writing its layout file in the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    // Fonts go in before the first frame builds the atlas and uploads its texture.
    AddWindowFonts(*ImGui::GetIO().Fonts);
    ImGui_ImplSDL2_InitForOpenGL(w, ctx);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    imguiReady_ = true;

    // Made after the context is current and the GL functions are loaded. A renderer that is not ok
    // is only logged; the window stays open.
    renderer_ = std::make_unique<render::SceneRenderer>();
    if (!renderer_->ok()) Log(LogLevel::Error, "Renderer could not start; the 3D view stays empty");
    // Gives Screen a size before the first OnInput().
    UpdateScreen();
}

// Order matters here: whatever holds GL objects goes first, while the context is still current,
// then the context, the window and last SDL's video.
void WindowDisplay::Close() {
    if (!window_) return;
    if (screenSaverOff_) {
        SDL_EnableScreenSaver();
        screenSaverOff_ = false;
    }
    renderer_.reset();
    // Must run before SetGlAlive(false), since it deletes its GL objects only while GlAlive()
    // holds.
    ReleaseSceneTarget();
    if (imguiReady_) {
        // The backends are shut down before the ImGui context they are attached to.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        imguiReady_ = false;
    }
    if (ownsImGui_ && ImGui::GetCurrentContext()) {
        ImGui::DestroyContext();
        ownsImGui_ = false;
    }
    // Cleared before the context is deleted, so code that tests GlAlive() makes no GL calls
    // without one.
    render::SetGlAlive(false);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
    SDL_DestroyWindow(Win(window_));
    // Pairs with the one start that Open() took over from StartVideo().
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    window_ = nullptr;
    gl_ = nullptr;
}

// The drawable size is in pixels, which on a high-DPI display differs from the window size in
// points: a 360x640 window at a factor of 2 reports 720x1280. A display with no known DPI leaves
// the earlier value in Screen.
void WindowDisplay::UpdateScreen() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Win(window_), &w, &h);
    Screen::SetSize(w, h);
    float ddpi = 0;
    int index = SDL_GetWindowDisplayIndex(Win(window_));
    if (index >= 0 && SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi);
}

// This and the three getters below answer 0 when there is no renderer, before a successful Open()
// or after Close().
int WindowDisplay::lastDrawCalls() const {
    return renderer_ ? renderer_->drawCalls() : 0;
}

double WindowDisplay::lastCollectMs() const {
    return renderer_ ? renderer_->collectMs() : 0;
}

long long WindowDisplay::lastTriangles() const {
    return renderer_ ? renderer_->triangles() : 0;
}

int WindowDisplay::lastBatchRebuilds() const {
    return renderer_ ? renderer_->batchRebuilds() : 0;
}

void WindowDisplay::SetWindowSize(int width, int height) {
    if (window_ && width > 0 && height > 0) SDL_SetWindowSize(Win(window_), width, height);
}

void WindowDisplay::OnInput() {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ImGui and the input module both see the event; neither one's handling keeps it from the
        // other.
        if (imguiReady_) ImGui_ImplSDL2_ProcessEvent(&e);
        input::FeedSdlEvent(e);
        // SDL posts SDL_QUIT when the last window closes, while the close event below concerns
        // this window alone. One click can bring both, so Quit() may be called twice.
        if (e.type == SDL_QUIT) {
            if (auto* eng = Engine::TryGet()) eng->Quit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                   e.window.windowID == SDL_GetWindowID(Win(window_))) {
            if (auto* eng = Engine::TryGet()) eng->Quit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(Win(window_))) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Screen::SetFocus(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                Screen::SetFocus(true);
        }
    }
    // Done once after the queue is empty, so a resize among the events already counts for this
    // frame's drawing.
    UpdateScreen();
    bool wantAwake = Screen::keepAwake();
    // SDL is called only when the wish changes; screenSaverOff_ remembers what was last asked, and
    // Close() uses it to turn the saver back on.
    if (wantAwake != screenSaverOff_) {
        if (wantAwake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
        screenSaverOff_ = wantAwake;
    }
}

// Same size: the target is reused untouched. New size: the same three GL names get new storage.
// The old picture is lost then, so the caller has to draw it anew.
bool WindowDisplay::EnsureSceneTarget(int w, int h) {
    if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return true;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Back to the window's framebuffer on both outcomes, since the caller may draw straight into
    // it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log(LogLevel::Warn, "Scaled 3D view unavailable (framebuffer incomplete); drawing at full size");
        ReleaseSceneTarget();
        // On false DrawFrame() draws at full size. With the setting off, AdaptSceneScale() puts
        // the scale back to 1 instead of asking for the refused target every frame.
        RenderSettings::dynamicResolution = false;
        return false;
    }
    sceneW_ = w;
    sceneH_ = h;
    return true;
}

// Can be called repeatedly. The names are zeroed even when GL is gone, so the next
// EnsureSceneTarget() generates new ones.
void WindowDisplay::ReleaseSceneTarget() {
    if (!sceneFbo_) return;
    if (render::GlAlive()) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteRenderbuffers(1, &sceneColor_);
        glDeleteRenderbuffers(1, &sceneDepth_);
    }
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = 0;
}

// The drawing time (the 3D view, the interface and the swap, where a software renderer
// finishes) is kept under 85 % of the frame the engine aims at: a slow average lowers the
// scale in proportion to the pixels to spare, a fast one raises it a step. A drop that
// saves under 5 % is undone: a frame bound by its vertices would only lose sharpness.
void WindowDisplay::AdaptSceneScale(double frameMs) {
    // Scale, average and trial return to their starting values, where -1 means none yet, so
    // switching the setting on again begins with a fresh average.
    if (!RenderSettings::dynamicResolution) {
        sceneScale_ = 1;
        drawMsAverage_ = -1;
        msBeforeDrop_ = -1;
        ReleaseSceneTarget();
        return;
    }
    ++adaptFrames_;
    // A running average in which the newest frame weighs a tenth: at 10 ms, one frame of 20 ms
    // moves it to 11. The first frame sets it outright.
    drawMsAverage_ = drawMsAverage_ < 0 ? frameMs : drawMsAverage_ * 0.9 + frameMs * 0.1;
    // After a change the average needs time to forget the old scale; 30 frames leave about 4 % of
    // it (0.9 to the 30th).
    if (++framesSinceScaleChange_ < 30) return;
    Engine* eng = Engine::TryGet();
    const int rate = eng && eng->time().targetFrameRate() > 0 ? eng->time().targetFrameRate() : 60;
    const double budget = 1000.0 / rate;
    // Keeps the configured floor within 0.25 to 1, which also keeps the lower bound of the clamps
    // below from passing the upper.
    const float lowest = std::clamp(RenderSettings::minResolutionScale, 0.25f, 1.0f);
    // The verdict on a drop, 30 frames later. If it was made at 20 ms, the average must now be
    // under 19; at 19.5 the old scale returns and no drop is tried for 600 frames. Either way the
    // counter restarts, so the next change waits again.
    if (msBeforeDrop_ > 0) {
        const bool gained = drawMsAverage_ < msBeforeDrop_ * 0.95;
        if (!gained) {
            sceneScale_ = scaleBeforeDrop_;
            noDropUntil_ = adaptFrames_ + 600;
        }
        msBeforeDrop_ = -1;
        framesSinceScaleChange_ = 0;
        return;
    }
    float next = sceneScale_;
    if (drawMsAverage_ > budget * 0.85 && adaptFrames_ >= noDropUntil_ && sceneScale_ > lowest) {
        // Pixels go with the square of the scale; only the 3D view's share shrinks.
        next = sceneScale_ * static_cast<float>(std::sqrt(budget * 0.75 / drawMsAverage_));
        // Rounded down to steps of 0.05. At 60 frames a second the budget is 16.7 ms; an average
        // of 20 at scale 1 gives sqrt(12.5 / 20) = 0.79, so 0.75.
        next = std::floor(next * 20.0f) / 20.0f;
        next = std::clamp(next, lowest, 1.0f);
        if (next < sceneScale_) {
            scaleBeforeDrop_ = sceneScale_;
            msBeforeDrop_ = drawMsAverage_;
        }
    } else if (drawMsAverage_ < budget * 0.55) {
        // Between 55 % and 85 % of the budget (9.2 to 14.2 ms at 60) nothing changes, which keeps
        // the scale from swinging to and fro. Raising goes one step at a time and needs no trial.
        next = std::clamp(sceneScale_ + 0.05f, lowest, 1.0f);
    }
    if (std::fabs(next - sceneScale_) > 1e-4f) {
        sceneScale_ = next;
        framesSinceScaleChange_ = 0;
    }
}

// Leaves the finished picture in the back buffer and does not swap, so OnRender() can show it and
// SaveScreenshot() can read it.
void WindowDisplay::DrawFrame(float sceneScale) {
    auto start = std::chrono::steady_clock::now();
    int w = Screen::width(), h = Screen::height();
    // A caller's own scale wins, then the dynamic one, then full size.
    float scale = sceneScale >= 0 ? sceneScale : RenderSettings::dynamicResolution ? sceneScale_ : 1.0f;
    scale = std::clamp(scale, 0.1f, 1.0f);
    if (renderer_) {
        // At least one pixel each way, even for a window of size 0. At 0.75, 720x1280 becomes
        // 540x960.
        const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
        const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
        if (scale < 0.999f && EnsureSceneTarget(sw, sh)) {
            renderer_->RenderCameras(sw, sh, sceneFbo_);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // The scissor test also clips blits, so a rectangle left over from the cameras would
            // cut the stretched picture.
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            renderer_->RenderCameras(w, h);
        }
    }
    lastSceneMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (imguiReady_) {
        // The two backends supply the display size, input and time that ImGui::NewFrame() reads,
        // so they go first.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        // Factors from pixels to ImGui's points: a framebuffer scale of 2 gives 0.5, and a scale
        // of 0 counts as 1.
        float sx = io.DisplayFramebufferScale.x > 0 ? 1.0f / io.DisplayFramebufferScale.x : 1.0f;
        float sy = io.DisplayFramebufferScale.y > 0 ? 1.0f / io.DisplayFramebufferScale.y : 1.0f;
        if (renderer_) renderer_->DrawOverlays(sx, sy);
        render::DrawImGuiLayers();
        ImGui::Render();
        glViewport(0, 0, w, h);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    lastDrawMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void WindowDisplay::OnRender() {
    if (!window_) return;
    // Vertical sync only on request; otherwise the engine paces to the target frame rate.
    if (auto* eng = Engine::TryGet()) {
        int vsync = eng->time().vSyncCount() > 0 ? 1 : 0;
        if (vsync != swapInterval_) {
            // Stored even if the driver refuses, so a refusal is logged once and not tried again
            // every frame.
            swapInterval_ = vsync;
            if (SDL_GL_SetSwapInterval(vsync) != 0)
                Log(LogLevel::Debug, Str("Swap interval ", vsync, " refused: ", SDL_GetError()));
        }
    }
    const auto start = std::chrono::steady_clock::now();
    DrawFrame();
    SDL_GL_SwapWindow(Win(window_));
    // Runs after the swap, so the new scale first applies to the next frame.
    AdaptSceneScale(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void WindowDisplay::OnShutdown() {
    Close();
}

bool WindowDisplay::SaveScreenshot(const std::filesystem::path& path) {
    return SaveScreenshot(path, 1.0f);
}

// True only once the finished file stands under its final name; the failures it detects are logged
// and return false.
bool WindowDisplay::SaveScreenshot(const std::filesystem::path& path, float sceneScale) {
    if (!window_) {
        Log(LogLevel::Warn, Str("No window, so no screenshot (wanted ", path.string(), ")"));
        return false;
    }
    // The back buffer is undefined after a swap: draw the frame again, keep it unswapped
    // (at the full resolution unless asked otherwise, whatever the dynamic scale).
    DrawFrame(sceneScale);
    int w = Screen::width(), h = Screen::height();
    // The cast comes first so that the whole product is computed in size_t rather than int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window has no meaningful alpha
    std::vector<uint8_t> png;
    // stb may deliver the PNG in several pieces, so each is appended. The lambda captures nothing,
    // as stb wants a plain function pointer; the vector travels through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    // GL rows run bottom up; PNG rows top down.
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png_to_func(sink, &png, w, h, 4, pixels.data(), w * 4);
    // The flip is a global switch of the library, so it goes back to its default for later writes.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        Log(LogLevel::Error, Str("PNG encoding failed for ", path.string()));
        return false;
    }
    // Written beside the target and renamed, so a crash never leaves half a file.
    std::filesystem::path tmp = path;
    // Appended to the whole name (shot.png.tmp), so both files lie in one directory and the rename
    // need not copy across file systems.
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            Log(LogLevel::Error, Str("Cannot write screenshot ", path.string()));
            return false;
        }
        f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        f.flush();
        // A full disk may show up only at the flush, hence the check after it.
        if (!f) {
            Log(LogLevel::Error, Str("Writing screenshot ", path.string(), " failed"));
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Log(LogLevel::Error, Str("Cannot move screenshot into ", path.string(), ": ", ec.message()));
        // Reuses ec, so the message above has to be built first.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    Log(LogLevel::Info, Str("Screenshot ", w, "x", h, " saved to ", path.string()));
    return true;
}

}  // namespace platform
