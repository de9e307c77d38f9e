// Opens the window, shows the gallery for a second of game time, saves a
// screenshot and prints where known objects landed on it ("name x y", PNG
// pixels from the top left), for the windowed smoke test to check colours.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/gallery/GalleryScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/WorldBar.h"
#ifdef BS_SHOT_HAS_UI
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTesting.h"
#endif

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
#ifdef BS_SHOT_HAS_UI
    ui::UiSystem::Install(engine);
#endif
    engine.scenes().Register("shot", 0, [bricks](SceneBuild& b) { b.Step([bricks] { BuildGallery(bricks); }); });
    engine.scenes().LoadScene("shot");
    engine.Run(60);
    if (!display.SaveScreenshot(argv[1])) return 4;

    std::ofstream probes(argv[2]);
    Camera* cam = Camera::main();
    if (!cam) return 5;
    auto put = [&](const char* name, const Vector3& world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        if (s.z > 0) probes << name << ' ' << static_cast<int>(s.x) << ' ' << static_cast<int>(Screen::height() - s.y) << '\n';
    };
    for (const char* name : {"Sphere", "Cylinder", "Cone", "Textured"}) {
        if (auto* g = GameObject::Find(name)) put(name, g->transform().position());
    }
    put("Sea", {-5.5f, 0, 16});
    if (auto* f = GameObject::Find("Fighter")) {
        auto* bar = f->GetComponent<WorldBar>();
        // A point inside the filled part of the bar, a third in from its left end.
        Vector3 s = cam->WorldToScreenPoint(bar->worldPosition());
        float scale = static_cast<float>(Screen::height()) / 1280.0f;
        probes << "BarFill " << static_cast<int>(s.x - bar->sizePixels.x * scale / 6) << ' '
               << static_cast<int>(Screen::height() - s.y) << '\n';
    }
    probes << "Sky " << 12 << ' ' << 6 << '\n';
#ifdef BS_SHOT_HAS_UI
    if (auto c = ui::ScreenCenterOf("Play Button")) {
        // Left part of the button, clear of its label.
        probes << "PlayButton " << static_cast<int>(c->x - 60 * static_cast<float>(Screen::height()) / 1280.0f) << ' ' << static_cast<int>(Screen::height() - c->y) << '\n';
    }
#endif
    probes << "Size " << Screen::width() << ' ' << Screen::height() << '\n';
    return 0;
}
