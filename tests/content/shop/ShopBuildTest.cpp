/*
 * Builds the real shop and unlock panels and follows a choice from the click to the next battle.
 * The ShopBuild tests use BuiltShop, a bare canvas with both panels, to check pages, icons,
 * buying, layout and closing. The ShopChoices tests use Shell, which runs the scenes from Opening
 * to Game, to check that saved choices dress the hero and bricks and that the unlock panel opens
 * over a result. Preferences, events, screen size and input are shared through statics, so tests
 * put back what they changed before the next one starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ShellFixture.h"
#include "app/flow/SceneTransition.h"
#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/UIManager.h"
#include "content/models/FighterLook.h"
#include "content/shop/ShopBuilder.h"
#include "content/shop/ShopContent.h"
#include "content/shop/ShopModels.h"
#include "data/UserDataManager.h"
#include "economy/M_Shop.h"
#include "economy/ShopItemButton.h"
#include "economy/ShopPages.h"
#include "economy/UnlockSystem.h"
#include "fighters/Hero.h"
#include "map/MenuFocus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTesting.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// The menu world's canvas with the shop and the unlock panel on it, as the game builds them.
class BuiltShop {
public:
    // The order matters: the world comes first because its data directory holds both the
    // preferences and the user data, and the preferences are in use before the shop that reads
    // them is built.
    BuiltShop() {
        world = std::make_unique<test::TestWorld>();
        prefs = std::make_unique<Preferences>(world->dataDir() / "prefs.sqlite");
        PlayerPrefs::Use(prefs.get());
        ui::UiSystem::Install(world->engine());
        users = std::make_unique<UserDataManager>(world->dataDir());
        // Enough for the purchase test, which spends 150 of it.
        users->UserData.Progress.Money = 1000;
        // ShopContent keeps state outside the world, so it is dropped here as well as in the
        // destructor and each fixture starts fresh.
        ShopContent::Forget();
        canvas = world->Create("MenuCanvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>()->referenceResolution = {720, 1280};
        panel = ShopBuilder::BuildShop(canvas->transform());
        unlock = ShopBuilder::BuildUnlockPanel(canvas->transform());
        shop = M_Shop::I();
        // The guard lets a missing shop get through construction, so that a test can report it
        // with an assertion.
        if (shop) shop->UserDataManager = users.get();
        world->Step(2);
    }
    // The world goes first, while the preferences and user data its objects may use still exist.
    // PlayerPrefs lets go of its pointer before the object behind it is freed.
    ~BuiltShop() {
        world.reset();
        ShopContent::Forget();
        // These events are static and outlive the world. Subscribers such as the counter in the
        // close test refer to that test's locals, so none may stay for the next fixture.
        M_Shop::OnTotalMoneyRefresh.Clear();
        M_Shop::OnClosedWhileShown.Clear();
        PlayerPrefs::Use(nullptr);
        prefs.reset();
    }
    std::unique_ptr<test::TestWorld> world;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<UserDataManager> users;
    // Plain pointers to objects that live in the world; they must not be used once it has been
    // reset.
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* unlock = nullptr;
    M_Shop* shop = nullptr;
};

TEST(ShopBuild, PanelsComeInactiveUnderTheCanvasWithEveryCategoryAsAPage) {
    BuiltShop b;
    ASSERT_NE(b.shop, nullptr);
    EXPECT_EQ(b.panel->transform().parent(), &b.canvas->transform());
    EXPECT_EQ(b.unlock->transform().parent(), &b.canvas->transform());
    EXPECT_FALSE(b.panel->activeSelf());
    EXPECT_FALSE(b.unlock->activeSelf());
    // Stops the test before the loop indexes three pages that might not be there.
    ASSERT_EQ(b.shop->CurrentSCPages.size(), 3u);
    const size_t counts[] = {15, 11, 12};  // hats, costumes, brick skins
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(b.shop->CurrentSCPages[i]->ShopItemButtons.size(), counts[i]);
    EXPECT_EQ(b.shop->CameraPagination->transform().children().size(), 3u);
}

TEST(ShopBuild, IconsAreFilmedFromThePreviewModelsOnceAndTheStudioClearsUp) {
    BuiltShop b;
    GameObject* studio = b.world->Find("ShopIconStudio");
    ASSERT_NE(studio, nullptr);
    for (auto& page : b.shop->CurrentSCPages)
        for (auto& button : page->ShopItemButtons) {
            // The icon must be a RenderTexture, which means a camera drew it and it was not loaded
            // as a finished picture.
            auto tex = button->IconImage->texture;
            ASSERT_TRUE(tex);
            EXPECT_NE(dynamic_cast<RenderTexture*>(tex.get()), nullptr);
            EXPECT_EQ(tex->width(), ShopModels::kIconSize);
            EXPECT_TRUE(button->PreviewModel.valid());
        }
    // Each icon had its own camera on the icon layer, off once the picture was taken.
    b.world->Step(2);
    int cameras = 0;
    for (Camera* c : studio->GetComponentsInChildren<Camera>(true)) {
        ++cameras;
        EXPECT_EQ(c->cullingMask, Layers::Mask(ShopModels::kIconLayer));
        EXPECT_TRUE(c->targetTexture);
        EXPECT_FALSE(c->enabled());
    }
    // One camera for each item over the three pages, 38 in all.
    EXPECT_EQ(cameras, 15 + 11 + 12);
    b.world->Step();
    int models = 0;
    // A direct child of the studio without a Camera is a model still standing there; the
    // comparison adds 1 for it and 0 for a camera object. Once the pictures are taken only the
    // camera objects may remain.
    for (Transform* t : studio->transform().children())
        models += t->gameObject().GetComponent<Camera>() == nullptr;
    EXPECT_EQ(models, 0);
}

TEST(ShopBuild, BuyingAHatByClickEquipsItAndThePreviewShowsIt) {
    BuiltShop b;
    b.shop->Open();
    b.world->Step(30);
    SCPage* hats = b.shop->CurrentSCPages[0].get();
    ShopItemButton* topHat = hats->ButtonById(1);  // 150 coins in the shipped data
    ASSERT_NE(topHat, nullptr);
    ASSERT_EQ(topHat->CurrentButtonStatus, ButtonStatus::Locked);
    ASSERT_TRUE(ui::ClickByName(topHat->gameObject().name()));
    // 1000 less the price of 150 leaves 850.
    EXPECT_EQ(b.users->UserData.Progress.Money, 850);
    // The default of -1 is no hat's id, so a choice that was never saved cannot pass for hat 1.
    EXPECT_EQ(PlayerPrefs::GetInt("ShopCategoryData00", -1), 1);
    // Gives the preview time to swap its model; afterwards the holder must contain the new one
    // alone.
    b.world->StepSeconds(2.0);
    GameObject* holder = hats->CurrnetSCPagination->CurrentSCCameraPagination->Container.get();
    ASSERT_EQ(holder->transform().children().size(), 1u);
    auto* look = holder->transform().children()[0]->gameObject().GetComponentInChildren<FighterLook>(true);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->hat(), 1);
    EXPECT_EQ(holder->transform().children()[0]->gameObject().layer(), ShopModels::kPreviewLayer);
    // The camera draws just the layer the preview model was put on, so the two have to stay the
    // same.
    EXPECT_EQ(b.shop->ShopCamera->cullingMask, Layers::Mask(ShopModels::kPreviewLayer));
}

// Everything of the open shop stays on screen above the menu's bar, on phones and on 3:4
// tablets (shorter and wider): the random-unlock and free-coins buttons at the foot of the page
// take a click where they are drawn, and only the current page shows.
TEST(ShopBuild, TheWholePageIsInReachOnPhonesAndTablets) {
    struct Size {
        int w, h;
    };
    // Two sizes at 9:16, one tall phone, and two tablets at 3:4.
    for (Size size : {Size{720, 1280}, Size{540, 960}, Size{1080, 2340}, Size{960, 1280}, Size{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // Set before the shop is built so that the layout starts from this size. The inner block
        // tears the shop down before the next size is set.
        Screen::SetSize(size.w, size.h);
        {
            BuiltShop b;
            b.shop->Open();
            b.world->StepSeconds(2.0);
            const float H = static_cast<float>(size.h), W = static_cast<float>(size.w);
            // Walks the tree below root with a stack of its own and returns the screen rectangle
            // of the first match that has a RectTransform. Searching under one page keeps a button
            // of the same name on another page from being found. A missing name records a failure
            // and gives an empty rectangle.
            auto rectUnder = [](GameObject& root, const std::string& name) {
                std::vector<Transform*> open{&root.transform()};
                while (!open.empty()) {
                    Transform* t = open.back();
                    open.pop_back();
                    if (t->gameObject().name() == name)
                        if (auto* rt = t->gameObject().GetComponent<ui::RectTransform>())
                            return rt->screenRect();
                    for (Transform* c : t->children()) open.push_back(c);
                }
                ADD_FAILURE() << name << " not found";
                return ui::Rect{};
            };
            const ui::Rect body = rectUnder(*b.panel, "ShopBody");
            // The menu's bar keeps its room at the bottom; the body reaches the top edge.
            EXPECT_NEAR(body.y + body.height, H, 1.0f);
            // Screen y grows upwards, so body.y is the lower edge. The bar's 130 canvas units
            // become pixels through the canvas scale, for example 195 at a scale of 1.5.
            EXPECT_NEAR(body.y, 130.0f * b.panel->GetComponent<ui::RectTransform>()->canvasScale(), 1.0f);
            GameObject& hats = b.shop->CurrentSCPages[0]->gameObject();
            for (const char* name : {"RandomUnlockButton", "FreeMoneyButton"}) {
                SCOPED_TRACE(name);
                const ui::Rect r = rectUnder(hats, name);
                EXPECT_GE(r.y, body.y);
                EXPECT_LE(r.y + r.height, H);
                EXPECT_GE(r.x, 0.0f);
                EXPECT_LE(r.x + r.width, W);
                // Casts at the button's centre and looks for the object that would handle the
                // click. Anything lying over the button would give another name here, even though
                // its rectangle is on screen.
                GameObject* hit = ui::EventSystem::FindHandler<ui::IPointerClickHandler>(
                    ui::EventSystem::Get().Raycast(r.center()));
                EXPECT_EQ(hit ? hit->name() : std::string("nothing"), name);
            }
            // The view shows one page: no neighbour peeks in at the sides.
            const ui::Rect view = rectUnder(*b.panel, "SCPageView");
            const ui::Rect page = hats.GetComponent<ui::RectTransform>()->screenRect();
            // A view wider than its page would show a strip of the next one; the extra pixel
            // allows for rounding.
            EXPECT_LE(view.width, page.width + 1.0f);
        }
    }
    // The screen size outlives each fixture, so the usual one is restored for the tests that
    // follow.
    Screen::SetSize(720, 1280);
}

TEST(ShopBuild, CloseButtonHidesTheShopAndTellsTheMenu) {
    BuiltShop b;
    int back = 0;
    M_Shop::OnClosedWhileShown.Subscribe([&] { ++back; });
    b.shop->Open();
    b.world->Step(60);
    ASSERT_TRUE(ui::ClickByName("ButtonShopClose"));
    b.world->StepSeconds(0.5);
    EXPECT_FALSE(b.panel->activeSelf());
    EXPECT_FALSE(b.shop->ShopCameraContainer->activeSelf());
    // Exactly one call: the menu must hear of the closing, and not twice.
    EXPECT_EQ(back, 1);
}

// The next battle reads what the shop equipped: the hero's hat and costume, the bricks' skin.
TEST(ShopChoices, TheNextBattleDressesTheHeroAndSkinsTheBricks) {
    Shell shell;
    shell.SaveLevel(2);
    // The choices are saved before the scenes load, because the battle reads them while it is
    // being set up. Category 00 is the hat, 01 the costume and 02 the brick skin.
    PlayerPrefs::SetInt("ShopCategoryData00", 4);
    PlayerPrefs::SetInt("ShopCategoryData01", 3);
    PlayerPrefs::SetInt("ShopCategoryData02", 6);
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    // Waits up to 2400 steps for an active hero and the game manager, since the scene being loaded
    // does not yet mean both are there.
    ASSERT_TRUE(shell.world->StepUntil(
        [] {
            return Hero::Instance() && Hero::Instance()->gameObject().activeInHierarchy() &&
                   GameManager::Instance();
        },
        2400));
    shell.world->Step(5);
    Hero* hero = Hero::Instance();
    EXPECT_EQ(hero->CostumeId, 3);
    EXPECT_EQ(hero->hatID, 4);
    ASSERT_TRUE(hero->Hatrig);
    const auto& hats = hero->Hatrig->transform().children();
    ASSERT_GE(hats.size(), 4u);
    // Hat h is child h-1 of the rig, so hat 4 is index 3. Index 0 must be off, or hat 1 would show
    // as well.
    EXPECT_TRUE(hats[3]->gameObject().activeSelf());
    EXPECT_FALSE(hats[0]->gameObject().activeSelf());
    ASSERT_TRUE(hero->renderer);
    ASSERT_GE(hero->renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(hero->renderer->sharedMaterials()[1]->name, "Mats/skin_3");
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm->CopiedLevelMat);
    EXPECT_EQ(gm->CopiedLevelMat->name, "Mats/tas_6");
}

// The win path of the battle opens the unlock panel in the Game scene too, with the next
// button inside it so the way on stays in reach.
TEST(ShopChoices, WinningABattleOpensTheUnlockPanelOverTheResult) {
    Shell shell;
    shell.SaveLevel(2);
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    ASSERT_TRUE(shell.world->StepUntil([] { return FindObjectOfType<UnlockSystem>() != nullptr; }, 1200));
    UnlockSystem* u = FindObjectOfType<UnlockSystem>();
    GameObject* next = shell.world->Find("NextButton");
    ASSERT_NE(next, nullptr);
    // Raising the event directly opens the panel without having to fight the battle to a win.
    UIManager::OnOpenUnlockPanel.Invoke(false);
    EXPECT_TRUE(u->UnlockCanvas->activeSelf());
    bool inside = false;
    // Climbs from the next button through its parents to the root; meeting the unlock canvas on
    // the way means the button is shown with the panel.
    for (Transform* t = &next->transform(); t; t = t->parent())
        inside |= &t->gameObject() == u->UnlockCanvas.get();
    EXPECT_TRUE(inside);

    // Keys reach the panel: Tab puts the frame on a control, Enter presses the focused one.
    shell.world->Step(90);  // the buttons grow in
    GameObject* focusObject = shell.world->Find("UnlockFocus");
    ASSERT_NE(focusObject, nullptr);
    auto* focus = focusObject->GetComponent<MenuFocus>();
    ASSERT_TRUE(focus && focus->enabled());
    // Press and release each get a step of their own, so the game sees the key held for one frame
    // and let go in the next.
    auto key = [&](input::Key k) {
        input::InputEvent e;
        e.type = input::InputEvent::Type::KeyDown;
        e.key = k;
        input::Input::Queue(e);
        shell.world->Step();
        e.type = input::InputEvent::Type::KeyUp;
        input::Input::Queue(e);
        shell.world->Step();
    };
    key(input::Key::Tab);
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_TRUE(shell.world->Find("UnlockFocusFrame")->activeSelf());
    // Focus is set by hand, so Enter is tested on the next button no matter which control Tab
    // reached first.
    focus->Focus(next);
    key(input::Key::Return);
    shell.world->StepSeconds(0.5);                           // the button springs back, then acts
    EXPECT_FALSE(next->GetComponent<ButtonBase>()->Enable);  // pressed: the way on has started
    // Queued and held keys belong to the static Input and not to this Shell, so they are cleared
    // for the next test.
    input::Input::Reset();
}
}  // namespace
