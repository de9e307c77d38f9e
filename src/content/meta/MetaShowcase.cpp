/*
 * Registers two scenes that build the full Meta scene and then act on it by themselves. Each build
 * step also creates a director object and hands it an action name; shortly after starting, the
 * director opens the map or plays the coins, and an unknown name does nothing.
 */
#include "content/meta/MetaShowcase.h"

#include <string>

#include "content/meta/MetaScene.h"
#include "map/M_ParticleCoin.h"
#include "map/MainMenuUIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// Does the scene's one action a moment after it starts, as a player's first tap would.
class ShowcaseDirector : public Component {
public:
    std::string action;

protected:
    void Start() override { StartRoutine(Run()); }

private:
    Routine Run() {
        // The name is read only after this wait, so Build may set it after AddComponent. If the
        // menu or coin instance is null by then, the step is skipped.
        co_await Wait(0.3f);
        if (action == "map") {
            if (MainMenuUIManager* menu = MainMenuUIManager::Instance) menu->OpenMap();
        } else if (action == "coins") {
            if (M_ParticleCoin* coins = M_ParticleCoin::I()) coins->Play(300, 0);
        }
    }
};

void Build(const char* action) {
    MetaScene::Build();
    GameObject::Create("ShowcaseDirector")->AddComponent<ShowcaseDirector>()->action = action;
}

}  // namespace

void MetaShowcase::Register(SceneManager& scenes) {
    scenes.Register("meta_map", 120, [](SceneBuild& b) { b.Step([] { Build("map"); }); });
    scenes.Register("meta_coins", 121, [](SceneBuild& b) { b.Step([] { Build("coins"); }); });
}
