// Opens the window, shows one of the model scenes for a second of game time and
// saves a screenshot; prints where named objects landed on it ("name x y", PNG
// pixels from the top left) for the windowed test to check colours.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/models/ModelShowcase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"

using namespace platform;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SCENE SHOT.png [PROBES.txt] [frames]\n", argv[0]);
        return 2;
    }
    const std::string scene = argv[1];
    int frames = argc > 4 ? std::atoi(argv[4]) : 60;
    Engine engine(std::make_unique<ManualClock>(1.0 / 60.0));
    Display& display = Display::Install(engine, false);
    if (display.isHeadless()) {
        std::fprintf(stderr, "no window could be opened\n");
        return 3;
    }
    ModelShowcase::Register(engine.scenes());
    if (!engine.scenes().LoadScene(scene)) return 4;
    engine.Run(frames);
    if (!display.SaveScreenshot(argv[2])) return 5;
    if (argc > 3) {
        std::ofstream probes(argv[3]);
        Camera* cam = Camera::main();
        if (!cam) return 6;
        for (const char* name : {"Castle", "Fighter", "Ballista", "Water"}) {
            GameObject* g = GameObject::Find(name);
            if (!g) continue;
            Vector3 s = cam->WorldToScreenPoint(g->transform().position());
            if (s.z > 0)
                probes << name << ' ' << static_cast<int>(s.x) << ' ' << static_cast<int>(Screen::height() - s.y)
                       << '\n';
        }
    }
    return 0;
}
