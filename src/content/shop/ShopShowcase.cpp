/*
 * Registers small scenes that show the shop or the unlock panel without the rest of the game. A
 * scene's step sees to the user data services, puts up a camera, light and canvas, lets
 * ShopBuilder build the panel and leaves a ShowcaseOpener on the canvas. The builders hand back
 * inactive panels, so the opener waits until the scene is running before it opens one through its
 * controller. If a press was asked for, it follows some 30 updates later.
 */
#include "content/shop/ShopShowcase.h"

#include <string>

#include "app/flow/ContainerManager.h"
#include "content/palette/Palette.h"
#include "content/shop/ShopBuilder.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "economy/M_Shop.h"
#include "economy/ShopPages.h"
#include "economy/UnlockButtons.h"
#include "economy/UnlockSystem.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

namespace {

// Binds the preferences and user data services just when the application container lacks them, so
// a scene opened after another keeps the existing ones. MainContainer is pointed at the same
// container for code that looks there. The result can be null, hence the tests at the callers.
UserDataManager* Users() {
    auto& c = ContainerManager::Application();
    if (!c.HasBinding<UserDataManager>(false)) {
        c.BindSingle<PrefsManager>(true);
        c.BindSingle<UserDataManager>(true);
        c.ResolveEager();
    }
    ContainerManager::MainContainer = &c;
    return c.TryResolve<UserDataManager>();
}

// Opens what the scene shows once it is live.
class ShowcaseOpener : public Component {
public:
    int page = -1;      // shop page, or -1 for the unlock panel
    int levelsWon = 0;  // unlock panel: sets the level before opening
    int framesLeft = 2;
    std::string press;  // a control pressed a moment after opening

protected:
    // Runs in two phases on one counter. From 2, the second update opens the panel and resets the
    // counter to 30; if there is a press, the thirtieth update after that performs it and the
    // component turns itself off.
    void Update() override {
        if (--framesLeft > 0) return;
        if (opened_) {
            SetEnabled(false);
            M_Shop* shop = M_Shop::I();
            auto* random = shop && !shop->CurrentSCPages.empty()
                               ? shop->CurrentSCPages[0]->GetComponentInChildren<ButtonRandomUnlock>()
                               : nullptr;
            // "random" is a keyword for the first page's random unlock button; other values, or
            // "random" with no such button, are taken as the name of a control to click.
            if (press == "random" && random)
                random->Click();
            else
                ui::ClickByName(press);
            return;
        }
        opened_ = true;
        framesLeft = 30;
        if (press.empty()) SetEnabled(false);
        if (page >= 0) {
            if (M_Shop* shop = M_Shop::I()) {
                shop->Open();
                if (auto* snap = shop->CurrentSimpleScrollSnap.get()) snap->GoToPage(page, false);
                shop->ScrollRectValueChanged();
            }
            return;
        }
        // The stored level is the one to play next, so 3 levels won means level 4. It is set
        // before the panel opens.
        if (UserDataManager* u = Users()) u->UserData.Progress.SetLevel(levelsWon + 1);
        if (auto* unlock = FindObjectOfType<UnlockSystem>()) unlock->Open(false);
    }

private:
    bool opened_ = false;
};

GameObject* Backdrop() {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Palette::Sky;
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto* canvas = GameObject::Create("ShowcaseCanvas");
    canvas->AddComponent<ui::RectTransform>();
    // A 720-wide reference makes ShopUiKit's scale 1, so design units and canvas units agree here.
    canvas->AddComponent<ui::Canvas>()->referenceResolution = {720, 1280};
    auto* bg = GameObject::Create("Backdrop", &canvas->transform());
    bg->AddComponent<ui::RectTransform>()->Stretch();
    bg->AddComponent<ui::Image>()->color = Palette::Grass;
    return canvas;
}

void BuildShopShowcase(int page, std::string press = {}) {
    // Tops up a purse below 600 so that there is something to spend: 250 becomes 850, while 600 or
    // more is left alone.
    if (UserDataManager* u = Users(); u && u->UserData.Progress.Money < 600) u->AddMoney(600);
    GameObject* canvas = Backdrop();
    ShopBuilder::BuildShop(canvas->transform());
    auto* opener = canvas->AddComponent<ShowcaseOpener>();
    opener->page = page;
    opener->press = std::move(press);
}

void BuildUnlockShowcase(int levelsWon) {
    // Called for its side effect: the services must be bound before the panel is built.
    Users();
    GameObject* canvas = Backdrop();
    ShopBuilder::BuildUnlockPanel(canvas->transform());
    canvas->AddComponent<ShowcaseOpener>()->levelsWon = levelsWon;
}

}  // namespace

void ShopShowcase::Register(SceneManager& scenes) {
    scenes.Register("shop", 110, [](SceneBuild& b) { b.Step([] { BuildShopShowcase(0); }); });
    scenes.Register("shop_costumes", 111, [](SceneBuild& b) { b.Step([] { BuildShopShowcase(1); }); });
    scenes.Register("shop_bricks", 112, [](SceneBuild& b) { b.Step([] { BuildShopShowcase(2); }); });
    // A press on a random-only hat (its notice), and the random unlock's roulette.
    scenes.Register("shop_notice", 116, [](SceneBuild& b) {
        b.Step([] { BuildShopShowcase(0, "ShopItem_ShopCategoryData00_4"); });
    });
    scenes.Register("shop_random", 117,
                    [](SceneBuild& b) { b.Step([] { BuildShopShowcase(0, "random"); }); });
    // Levels won: 3 is on the way to the second skin, 4 has just earned it, 60 is past them all.
    scenes.Register("unlock", 113, [](SceneBuild& b) { b.Step([] { BuildUnlockShowcase(3); }); });
    scenes.Register("unlock_complete", 114, [](SceneBuild& b) { b.Step([] { BuildUnlockShowcase(4); }); });
    scenes.Register("unlock_full", 115, [](SceneBuild& b) { b.Step([] { BuildUnlockShowcase(60); }); });
}
