/*
 * Drives the menu as a player would: it writes a save, starts from the Opening scene, taps buttons
 * by name and reads back pages, labels and saved values. MetaShell carries that path, with its
 * constructor preparing the save and prefs and Enter running the game up to the uncovered menu.
 * Whatever the menu must find at start, such as a pref, an SDK cohort or another asset root, is
 * set between those two steps. Screen size and asset root are global, so the tests that change
 * them set them back. Two tests leave the scene out and check the city models and the menu data
 * directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/ShellFixture.h"
#include "app/flow/SceneTransition.h"
#include "battle_ui/ButtonBase.h"
#include "content/meta/CityModels.h"
#include "content/meta/MenuDataCheck.h"
#include "content/meta/MetaBot.h"
#include "content/meta/MetaScene.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "economy/M_Shop.h"
#include "economy/ShopPages.h"
#include "map/CityManager.h"
#include "map/CityPieceAnimation.h"
#include "map/LevelMap.h"
#include "map/LevelMapIsland.h"
#include "map/MainMenuUIManager.h"
#include "map/MainMenuSettings.h"
#include "map/MenuFocus.h"
#include "map/UpgradeButtonForce.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/storage/Assets.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTesting.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The shell started on a save at `level` with `coins`, run to the Meta scene with its cover lifted.
struct MetaShell {
    // The save goes into the data folder of the shell's world. The shell is declared last in the
    // struct, but as a member it is already built when this body runs.
    explicit MetaShell(int level = 3, int coins = 0) {
        User u;
        u.Progress.SetLevel(level);
        u.Progress.Money = coins;
        EXPECT_TRUE(WriteFileAtomic(shell.world->dataDir() / PrefsManager::FileName,
                                    NrbfStream::WriteStringRoot(u.ToJson()))
                        .ok());
        PlayerPrefs::SetInt("UserContent", 1);
        PlayerPrefs::SetInt("NewUI", 1);
        PlayerPrefs::SetInt(PrefKeys::FirstMeta, 1);
    }
    // Kept apart from the constructor because ASSERT macros need a function that returns void, and
    // so that a test can change its setup first. A failed ASSERT here leaves Enter only; the
    // calling test goes on.
    void Enter() {
        shell.world->engine().scenes().LoadScene("Opening");
        ASSERT_TRUE(shell.WaitForScene("Meta"));
        ASSERT_TRUE(shell.world->StepUntil([] { return !SceneTransition::Singleton->InProgress(); }, 600));
        shell.world->StepSeconds(1);
    }
    // False covers both an object that is not found and one that is inactive, so a false result
    // does not tell them apart.
    bool Active(const char* name) {
        GameObject* g = shell.world->Find(name);
        return g && g->activeInHierarchy();
    }
    bool Tap(const char* name) {
        // The click is tried again on each step, up to the limit of 120, so a button that cannot
        // be clicked yet gets time to become ready. The half second afterwards passes whether or
        // not the click worked.
        bool ok = shell.world->StepUntil([&] { return ui::ClickByName(name); }, 120);
        shell.world->StepSeconds(0.5);
        return ok;
    }
    Shell shell;
};

// Walks the tree depth first with a stack of its own, starting with the root itself, and gives
// null when nothing matches. The last child pushed is looked at first: with children A and B, B's
// whole branch is searched before A. If a name occurs twice, the match is therefore not the first
// in child order.
Transform* FindUnder(Transform& root, std::string_view name) {
    std::vector<Transform*> open{&root};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().name() == name) return t;
        for (Transform* c : t->children()) open.push_back(c);
    }
    return nullptr;
}

}  // namespace

TEST(MetaScene, TheMenuOpensOnTheCityWithEveryStepBuilt) {
    MetaShell m(3, 40);
    m.Enter();
    EXPECT_TRUE(MetaScene::dataErrors().empty());
    CityManager* city = CityManager::Singleton;
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(city->parts.size(), 15u);
    // LastStep is an index and not a count: 15 parts are numbered 0 to 14.
    EXPECT_EQ(city->LastStep(), 14);
    EXPECT_TRUE(city->parts[0]->activeSelf());
    EXPECT_EQ(city->MoneyText->text, "40");
    EXPECT_EQ(city->ButtonText->text, "UPGRADE 1");
    EXPECT_FALSE(city->Upgradebutton->Enable);  // 40 coins are short of the first price
    // Each state past the first assembles its newest building piece by piece.
    for (size_t k = 1; k < city->levelInfos.size(); ++k) {
        GameObject* open = city->levelInfos[k].open.get();
        ASSERT_NE(open, nullptr) << k;
        int pieces = 0;
        for (Transform* c : open->transform().children())
            pieces += c->gameObject().GetComponent<CityPieceAnimation>() != nullptr;
        // A single piece would not show a building being assembled, so at least two animated
        // children are required. Only direct children are counted.
        EXPECT_GE(pieces, 2) << k;
        EXPECT_NE(city->levelInfos[k].close.get(), nullptr) << k;
    }
    EXPECT_TRUE(m.Active("Button_ToGame"));
    EXPECT_TRUE(m.Active("Button_Upgrade"));
}

TEST(MetaScene, TheBarWalksThePagesAndPlayStartsABattle) {
    MetaShell m(7);
    m.Enter();
    ASSERT_TRUE(m.Tap("Button_Map"));
    EXPECT_TRUE(m.Active("MapObject"));
    EXPECT_FALSE(m.Active("BaseObject"));
    m.shell.world->StepSeconds(1);
    // The map opens on the last level played, with the cloud over it.
    LevelMap* map = LevelMap::I();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->selectedLevelMapIsland);
    // The save stands at level 7, the one to be played next, so the last one played is 7 - 1 = 6.
    EXPECT_EQ(map->selectedLevelMapIsland->LevelNumber, 6);
    ASSERT_TRUE(map->Cloud);
    EXPECT_TRUE(map->Cloud->activeInHierarchy());
    ASSERT_TRUE(m.Tap("Button_Shop"));
    EXPECT_EQ(MainMenuUIManager::Instance->page(), "Shop");
    ASSERT_TRUE(m.Tap("ButtonShopClose"));
    EXPECT_EQ(MainMenuUIManager::Instance->page(), "Base");
    EXPECT_TRUE(m.Active("BaseObject"));
    m.shell.world->StepSeconds(1);
    ASSERT_TRUE(m.Tap("Button_ToGame"));
    EXPECT_TRUE(m.shell.WaitForScene("Game"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::FirstMeta), 1);
}

// The bar's four tabs, the selected one drawn larger, stay wholly on screen on phones of every
// shape and on a 3:4 tablet; the shop opened from it keeps its foot buttons in reach.
TEST(MetaScene, TheBarAndTheShopFitEveryScreen) {
    struct Size {
        int w, h;
    };
    // The widths and heights give 9:16, then 9:19.5 twice, at full and at half resolution, and
    // last 3:4. The repeated shape catches a layout that depends on pixel counts and not only on
    // proportions.
    for (Size size : {Size{720, 1280}, Size{1080, 2340}, Size{540, 1170}, Size{960, 1280}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Screen::SetSize(size.w, size.h);
        {
            // A new shell is made after each SetSize, so the menu is laid out at that size from
            // the start instead of being resized.
            MetaShell m(7);
            m.Enter();
            const float W = static_cast<float>(size.w), H = static_cast<float>(size.h);
            auto rectOf = [&](const char* name) {
                GameObject* g = m.shell.world->Find(name);
                auto* rt = g ? g->GetComponent<ui::RectTransform>() : nullptr;
                // A name that is not found yields an empty rect. The tabs are therefore checked
                // for a width above zero first, since an all-zero rect would pass both edge
                // checks.
                return rt ? rt->screenRect() : ui::Rect{};
            };
            for (const char* tab : {"Button_Base", "Button_Map", "Button_Shop", "Button_Tournament"}) {
                SCOPED_TRACE(tab);
                const ui::Rect r = rectOf(tab);
                EXPECT_GT(r.width, 0.0f);
                EXPECT_GE(r.x, 0.0f);
                EXPECT_LE(r.x + r.width, W);
            }
            ASSERT_TRUE(m.Tap("Button_Shop"));
            m.shell.world->StepSeconds(1);
            const ui::Rect bar = rectOf("MenuBar");
            ASSERT_TRUE(M_Shop::I() && !M_Shop::I()->CurrentSCPages.empty());
            GameObject& hats = M_Shop::I()->CurrentSCPages[0]->gameObject();
            for (const char* foot : {"RandomUnlockButton", "FreeMoneyButton"}) {
                SCOPED_TRACE(foot);
                // The search stays under the first page, so a button of the same name on another
                // page cannot be picked up by mistake.
                Transform* t = FindUnder(hats.transform(), foot);
                ASSERT_NE(t, nullptr);
                const ui::Rect r = t->gameObject().GetComponent<ui::RectTransform>()->screenRect();
                EXPECT_GE(r.x, 0.0f);
                EXPECT_LE(r.x + r.width, W);
                // Screen y grows upwards here, so bar.y + bar.height is the bar's top edge. With a
                // bar at y 0 and height 160, a foot button may start no lower than 159; the 1 is
                // slack for rounding.
                EXPECT_GE(r.y, bar.y + bar.height - 1.0f);
                EXPECT_LE(r.y + r.height, H);
            }
        }
    }
    // The size outlives the shells. Without this line, later tests would run at 960x1280, the last
    // size in the list.
    Screen::SetSize(720, 1280);
}

TEST(MetaScene, TheMenuBotBuysAStepLooksAtTheMapAndIsDone) {
    MetaShell m(3, 5000);
    m.Enter();
    CityManager* city = CityManager::Singleton;
    ASSERT_NE(city, nullptr);
    // The counter is static and may already hold steps from earlier in the process, so the test
    // compares growth and not an absolute number.
    const int before = MetaBot::citySteps();
    bool done = false;
    // The bot acts once before each frame, on the engine's real-time clock. The limit of 7200
    // passes turns a bot that gets stuck into a failure instead of an endless loop.
    for (int i = 0; i < 120 * 60 && !done; ++i) {
        done = MetaBot::Step(m.shell.world->engine().time().realtimeSinceStartup());
        m.shell.world->Step();
    }
    ASSERT_TRUE(done);
    EXPECT_GE(city->Step, 1);
    EXPECT_GT(MetaBot::citySteps(), before);
    // Done returns a text of what the bot got through. Finding the words in it proves that the map
    // and shop visits took place, which the final page alone would not show.
    EXPECT_NE(MetaBot::Done().find("map"), std::string::npos) << MetaBot::Done();
    EXPECT_NE(MetaBot::Done().find("shop item"), std::string::npos) << MetaBot::Done();
    EXPECT_EQ(MainMenuUIManager::Instance->page(), "Base");
    // The coins it spent are saved.
    ASSERT_TRUE(ContainerManager::MainContainer->TryResolve<UserDataManager>()->Flush().ok());
    EXPECT_LT(ContainerManager::MainContainer->TryResolve<UserDataManager>()->UserData.Progress.Money, 5000);
}

TEST(MetaScene, ABadCityFileStillOpensTheMenuWithTheValidSteps) {
    MetaShell m(3);
    const fs::path root = m.shell.world->dataDir() / "assets";
    // The whole asset folder is copied because the new root replaces the old one entirely: the
    // scenes must still find every other file there.
    fs::copy(fs::path(BS_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);
    {
        std::ofstream f(root / "meta" / "city.json", std::ios::trunc);
        f << R"({"prices":[100,150,200],"buildings":[{"name":"Hall","kind":"hall","x":0,"z":0},)"
             R"({"name":"Hut","kind":"house","x":2,"z":2},{"name":"Odd","kind":"spaceship","x":1,"z":1}]})";
    }
    // The root is switched before Enter because the city file is read while the menu loads. It is
    // put back right after Enter, ahead of the assertions, so a failed one cannot leave later
    // tests on this copy.
    Assets::SetRoot(root);
    m.Enter();
    Assets::SetRoot({});
    ASSERT_FALSE(MetaScene::dataErrors().empty());
    // The message names the file and then the field, with indexes counted from 0: buildings[2] is
    // the third entry, Odd, whose kind is not known.
    EXPECT_NE(MetaScene::dataErrors().front().find("meta/city.json: field 'buildings[2].kind'"),
              std::string::npos)
        << MetaScene::dataErrors().front();
    ASSERT_NE(CityManager::Singleton, nullptr);
    EXPECT_EQ(CityManager::Singleton->parts.size(), 3u);
    EXPECT_TRUE(m.Active("Button_ToGame"));
}

TEST(CityModels, EveryKindBuildsPiecesThatDropIntoPlace) {
    test::TestWorld w;
    // The loop takes its kinds from the models themselves, so a newly listed kind is checked
    // without a change here.
    for (auto kind : CityModels::Kinds()) {
        CityData::Building b;
        b.kind = std::string(kind);
        GameObject* g = CityModels::BuildBuilding(b, nullptr, true);
        ASSERT_GE(g->transform().children().size(), 2u) << kind;
        for (Transform* piece : g->transform().children()) {
            auto* a = piece->gameObject().GetComponent<CityPieceAnimation>();
            ASSERT_NE(a, nullptr) << kind;
            // A piece must sit at the building's own origin and carry its shapes as children. An
            // offset that places a shape belongs on those children; put on the piece, it would
            // fail here.
            EXPECT_EQ(piece->localPosition(), Vector3(0, 0, 0)) << kind;
            EXPECT_GT(piece->children().size(), 0u) << kind;
        }
    }
    // The test with the bad city file relies on this same word being unknown; a kind of this name
    // would break both.
    EXPECT_FALSE(CityModels::KnownKind("spaceship"));
}

TEST(MenuDataCheck, NamesTheFileAndFieldOfEachFault) {
    // The shipped files must give no fault at all, otherwise the exact count expected further down
    // would mean nothing.
    EXPECT_TRUE(MenuDataCheck::Faults(fs::path(BS_SOURCE_DIR) / "assets").empty());
    test::TempDir dir;
    // The other menu files as shipped; only these two are broken.
    fs::copy(fs::path(BS_SOURCE_DIR) / "assets" / "meta", dir.path() / "meta", fs::copy_options::recursive);
    // The stream is a temporary, closed at the end of the statement, so the text is fully on disk
    // before Faults reads it. Here x holds a word where a number belongs.
    std::ofstream(dir.path() / "meta" / "city.json", std::ios::trunc)
        << R"({"prices":[10],"buildings":[{"name":"a","kind":"hall","x":"left","z":0}]})";
    std::ofstream(dir.path() / "meta" / "map.json", std::ios::trunc)
        << R"({"entryHeight":115,"count":-1,"pullCount":25,"islands":[{"x":0,"y":1}]})";
    const auto faults = MenuDataCheck::Faults(dir.path());
    // One fault is expected from each broken file, with the city's before the map's; the two
    // checks that follow depend on that order.
    ASSERT_EQ(faults.size(), 2u) << faults.back();
    EXPECT_NE(faults[0].find("meta/city.json: field 'buildings[0].x'"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("meta/map.json: field 'count'"), std::string::npos) << faults[1];
}

TEST(MetaScene, TheKeyboardWalksTheMenu) {
    MetaShell m(4);
    m.Enter();
    // Press and release are queued in separate frames, so the game sees the key held for one step
    // before it goes up. Queued together, both would arrive in the same frame.
    auto key = [&](input::Key k) {
        input::InputEvent e;
        e.type = input::InputEvent::Type::KeyDown;
        e.key = k;
        input::Input::Queue(e);
        m.shell.world->Step();
        e.type = input::InputEvent::Type::KeyUp;
        input::Input::Queue(e);
        m.shell.world->Step();
    };
    auto* focus = FindObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    // Tab through the controls until the map tab has the focus, then press it.
    for (int i = 0; i < 20 && (!focus->focused() || focus->focused()->name() != "Button_Map"); ++i)
        key(input::Key::Tab);
    // The walk also ends after 20 presses of Tab without reaching the map tab. These two checks
    // tell that case from a real arrival before Return is pressed.
    ASSERT_TRUE(focus->focused());
    ASSERT_EQ(focus->focused()->name(), "Button_Map");
    GameObject* frame = m.shell.world->Find("FocusFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->activeInHierarchy());
    key(input::Key::Return);
    m.shell.world->StepSeconds(0.5);
    EXPECT_EQ(MainMenuUIManager::Instance->page(), "Map");
    EXPECT_TRUE(m.Active("MapObject"));
    // Escape goes back to the city.
    key(input::Key::Escape);
    m.shell.world->StepSeconds(0.5);
    EXPECT_EQ(MainMenuUIManager::Instance->page(), "Base");
    EXPECT_TRUE(m.Active("BaseObject"));
}

TEST(MetaScene, ClosingTheTournamentPageGivesTheBaseItsControlsBack) {
    MetaShell m(3);
    // Both fields are set before Enter so that the menu comes up in the tournament variant. Left
    // alone, the tab is disabled and its "Soon" object shows, as the next test expects.
    m.shell.sdk.cohort = "Tournament";
    m.shell.sdk.tests = {"Tournament"};
    m.Enter();
    EXPECT_FALSE(m.Active("Button_Tournament_Soon"));
    ASSERT_TRUE(m.Tap("Button_Tournament"));
    m.shell.world->StepSeconds(1);
    EXPECT_TRUE(m.Active("TournamentPage"));
    ASSERT_TRUE(m.Tap("ButtonCloseTournamentPage"));
    m.shell.world->StepSeconds(1);
    EXPECT_FALSE(m.Active("TournamentPage"));
    EXPECT_EQ(MainMenuUIManager::Instance->page(), "Base");
    // The page name alone would not prove that the bar followed, so the selected tab is compared
    // with the base tab by pointer.
    EXPECT_EQ(MainMenuUIManager::Instance->ButtonSelected.get(), MainMenuUIManager::Instance->BaseButton.get());
    EXPECT_TRUE(m.Active("BaseObject"));
    // The city's controls take touches again: PLAY starts a battle.
    ASSERT_TRUE(m.Tap("Button_ToGame"));
    EXPECT_TRUE(m.shell.WaitForScene("Game"));
}

// The counterpart of the test before: the same save level, but no cohort or test name given to the
// SDK.
TEST(MetaScene, TheTournamentTabSaysItIsNotOfferedOutsideItsVariant) {
    MetaShell m(3);
    m.Enter();
    EXPECT_TRUE(m.Active("Button_Tournament_Soon"));
    EXPECT_FALSE(MainMenuUIManager::Instance->TournementButton->Enable);
}

TEST(MetaScene, TheMapPageHasItsOwnPlayAndSettings) {
    MetaShell m(3);
    m.Enter();
    ASSERT_TRUE(m.Tap("Button_Map"));
    m.shell.world->StepSeconds(1);
    ASSERT_TRUE(m.Tap("Button_MapSettings"));
    auto* settings = FindObjectOfType<MainMenuSettings>();
    ASSERT_NE(settings, nullptr);
    // isOpen is read after each of the two taps, so a settings button that did nothing and a close
    // button that did nothing are both caught.
    EXPECT_TRUE(settings->isOpen());
    ASSERT_TRUE(m.Tap("Button_SettingsClose"));
    m.shell.world->StepSeconds(0.5);
    EXPECT_FALSE(settings->isOpen());
    ASSERT_TRUE(m.Tap("Button_MapPlay"));
    EXPECT_TRUE(m.shell.WaitForScene("Game"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::FirstMeta), 1);
}

TEST(MetaScene, TheForcedFirstStepTellsThePlayerWhatToDo) {
    MetaShell m(3, 150);
    // Set after the constructor and before Enter, so the menu starts with the step at 0. The save
    // holds 150 coins, whereas the 40 of the first menu test leave the upgrade button disabled.
    PlayerPrefs::SetInt(PrefKeys::Step, 0);
    m.Enter();
    auto* force = FindObjectOfType<UpgradeButtonForce>();
    ASSERT_NE(force, nullptr);
    ASSERT_TRUE(force->forcing());
    EXPECT_TRUE(m.Active("UpgradeHint"));
    ASSERT_TRUE(m.Tap("Button_Upgrade"));
    // One tap on the button must end the forcing and take the hint away with it; a hint left
    // behind would go on pointing at a finished step.
    EXPECT_FALSE(force->forcing());
    EXPECT_FALSE(m.Active("UpgradeHint"));
}
