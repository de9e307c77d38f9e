// Opens the window, shows the gallery for a second of game time, saves a
// screenshot and prints where known objects landed on it ("name x y", PNG
// pixels from the top left), for the windowed smoke test to check colours.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <SDL.h>

#include "content/gallery/GalleryScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WindowDisplay.h"
#include "platform/render/WorldBar.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SHOT.png PROBES.txt [extra-bricks]\n", argv[0]);
        return 2;
    }
    int bricks = argc > 3 ? std::atoi(argv[3]) : 0;
    Engine engine(std::make_unique<ManualClock>(1.0 / 60.0));
    Display& display = Display::Install(engine, false);
    if (display.isHeadless()) {
        std::fprintf(stderr, "no window could be opened\n");
        return 3;
    }
    ui::UiSystem::Install(engine);
    engine.scenes().Register("shot", 0,
                             [bricks](SceneBuild& b) { b.Step([bricks] { BuildGallery(bricks); }); });
    engine.scenes().LoadScene("shot");
    engine.Run(60);
    if (!display.SaveScreenshot(argv[1])) return 4;
    // The same frame with the 3D view at half size, scaled up under the interface.
    if (auto* window = dynamic_cast<WindowDisplay*>(&display);
        !window || !window->SaveScreenshot(std::string(argv[1]) + ".half.png", 0.5f))
        return 4;

    std::ofstream probes(argv[2]);
    Camera* cam = Camera::main();
    if (!cam) return 5;
    const uint32_t mask = cam->cullingMask;
    auto put = [&](const char* name, const Vector3& world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        if (s.z > 0)
            probes << name << ' ' << static_cast<int>(s.x) << ' ' << static_cast<int>(Screen::height() - s.y)
                   << '\n';
    };
    for (const char* name : {"Sphere", "Cylinder", "Cone", "Textured"}) {
        if (auto* g = GameObject::Find(name)) put(name, g->transform().position());
    }
    put("Sea", {-5.5f, 0, 16});
    if (auto* g = GameObject::Find("Sphere")) {
        // Just outside the sphere's silhouette, inside its outline's rim.
        put("Outline", g->transform().position() - cam->transform().right() * 0.585f);
    }
    if (auto* f = GameObject::Find("Fighter")) {
        auto* bar = f->GetComponent<WorldBar>();
        // A point inside the filled part of the bar, a third in from its left end.
        Vector3 s = cam->WorldToScreenPoint(bar->worldPosition());
        float scale = static_cast<float>(Screen::height()) / 1280.0f;
        probes << "BarFill " << static_cast<int>(s.x - bar->sizePixels.x * scale / 6) << ' '
               << static_cast<int>(Screen::height() - s.y) << '\n';
    }
    probes << "Sky " << 12 << ' ' << 6 << '\n';
    if (auto c = ui::ScreenCenterOf("Play Button")) {
        // Left part of the button, clear of its label.
        probes << "PlayButton "
               << static_cast<int>(c->x - 45 * static_cast<float>(Screen::height()) / 1280.0f) << ' '
               << static_cast<int>(Screen::height() - c->y) << '\n';
    }
    probes << "Size " << Screen::width() << ' ' << Screen::height() << '\n';

    // A path that cannot be written fails cleanly and leaves nothing behind.
    if (display.SaveScreenshot("/nonexistent-folder/shot.png")) return 6;
    auto* window = dynamic_cast<WindowDisplay*>(&display);
    if (!window) return 7;

    // Many renderers sharing mesh and material add one instanced draw, not one each.
    int before = window->lastDrawCalls();
    auto mesh = Mesh::Box({0.8f, 0.4f, 0.4f});
    auto mat = std::make_shared<Material>("Extra Brick");
    mat->SetColor({0.2f, 0.8f, 0.9f, 1});
    for (int i = 0; i < 300; ++i) {
        auto* b = GameObject::Create("Extra Brick");
        b->transform().SetPosition({-2.5f + (i % 10) * 0.5f, 0.3f + (i / 10) * 0.1f, -1});
        b->AddComponent<MeshRenderer>(mesh, mat);
    }
    engine.Run(1);
    int after = window->lastDrawCalls();
    // Hidden from the main camera by its culling mask, they cost that camera its call.
    const int stones = Layers::NameToLayer("Stones");
    for (auto* r : FindObjectsOfType<MeshRenderer>())
        if (r->gameObject().name() == "Extra Brick") r->gameObject().SetLayer(stones);
    cam->cullingMask &= ~Layers::Mask(stones);
    engine.Run(1);
    probes << "DrawCalls " << before << ' ' << after << '\n';
    probes << "Culled " << window->lastDrawCalls() << ' ' << 0 << '\n';

    cam->cullingMask = mask;

    // What the main camera draws of the Stones layer: with it shown minus with it hidden.
    auto stoneCalls = [&] {
        cam->cullingMask = mask;
        engine.Run(1);
        int shown = window->lastDrawCalls();
        cam->cullingMask &= ~Layers::Mask(stones);
        engine.Run(1);
        cam->cullingMask = mask;
        return shown - window->lastDrawCalls();
    };
    // Enough materials to outgrow the batch table several times: one call each.
    for (int i = 0; i < 150; ++i) {
        auto* b = GameObject::Create("Distinct Brick");
        b->transform().SetPosition({-2.5f + (i % 15) * 0.35f, 0.3f + (i / 15) * 0.1f, -1.4f});
        auto own = std::make_shared<Material>("Distinct Brick");
        own->SetColor({0.5f, (i % 15) / 15.0f, (i / 15) / 10.0f, 1});
        b->AddComponent<MeshRenderer>(mesh, own);
        b->SetLayer(stones);
    }
    const int distinct = stoneCalls();
    // See-through bricks sharing mesh and material, neighbours in depth order, draw
    // together: close in front of the camera, so nothing else see-through sorts between them.
    auto glass = std::make_shared<Material>("Glass Brick");
    glass->SetColor({0.6f, 0.9f, 1, 0.4f});
    const Transform& eye = cam->transform();
    for (int i = 0; i < 40; ++i) {
        auto* b = GameObject::Create("Glass Brick");
        b->transform().SetPosition(eye.position() + eye.forward() * (1.5f + 0.05f * i) +
                                   eye.right() * ((i % 4) * 0.2f - 0.3f));
        b->AddComponent<MeshRenderer>(mesh, glass);
        b->SetLayer(stones);
    }
    probes << "Batches " << distinct << ' ' << stoneCalls() - distinct << '\n';

    // The screen saver stays off while asked to keep the screen awake.
    Screen::SetKeepAwake(true);
    engine.Run(1);
    int awakeOff = SDL_IsScreenSaverEnabled() ? 0 : 1;
    Screen::SetKeepAwake(false);
    engine.Run(1);
    probes << "KeepAwake " << awakeOff << ' ' << (SDL_IsScreenSaverEnabled() ? 1 : 0) << '\n';

    // The screen size follows the window.
    window->SetWindowSize(540, 960);
    engine.Run(3);
    probes << "Resized " << Screen::width() << ' ' << Screen::height() << '\n';

    // Closing the window quits the engine.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Run(5);
    probes << "Quit " << (engine.quitRequested() ? 1 : 0) << ' ' << engine.time().frameCount() << '\n';
    return 0;
}
