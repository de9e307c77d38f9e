/*
 * Builds a small shop world in memory for the economy tests and takes it down again without
 * leaving static state behind. The constructor sets up the services and the player's record, and
 * Shop() then assembles the canvas, the prefabs and an M_Shop, opens it and returns it. Tests act
 * on the returned shop through Page and Button, let time pass with Seconds, and read results from
 * the record, the labels or the notices. Components in the world hold plain pointers to objects
 * owned here, so the order of teardown matters as much as that of setup.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/variants/RewardedVideo.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "economy/M_Shop.h"
#include "economy/ShopData.h"
#include "economy/ShopItemButton.h"
#include "economy/ShopPages.h"
#include "economy/UnlockButtons.h"
#include "economy/UnlockSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

// A headless menu world reduced to the shop: player data, preferences, the stand-in SDK
// (adverts watched, skipped or missing) and a shop whose pages are built from small
// templates made here, so a test sees exactly the parts the item logic shows and hides.
class ShopWorld {
public:
    using RectTransform = platform::ui::RectTransform;

    explicit ShopWorld(platform::sdk::AdsMode ads = platform::sdk::AdsMode::Watch, int level = 1,
                       int money = 0) {
        // The world comes first because the others depend on it: prefs and users live in its data
        // folder, and the UI and the SDK are installed into its engine.
        world = std::make_unique<platform::test::TestWorld>();
        prefs = std::make_unique<platform::Preferences>(world->dataDir() / "prefs.sqlite");
        // PlayerPrefs is reached statically, so it is pointed at this world's database before
        // anything that might use it is created.
        platform::PlayerPrefs::Use(prefs.get());
        platform::ui::UiSystem::Install(world->engine());
        platform::sdk::LocalSdkSettings s;
        s.ads = ads;
        sdk = &world->engine().AddSystem<platform::sdk::LocalSdk>(s);
        platform::sdk::Sdk::Use(sdk, sdk);
        // The advert state is static and could still hold something from an earlier test; the
        // destructor resets it again for the next one.
        RewardedVideo::Reset();
        users = std::make_unique<UserDataManager>(world->dataDir());
        // Level and money are set before a shop exists, so Shop() already opens with these values.
        users->UserData.Progress.SetLevel(level);
        users->UserData.Progress.Money = money;
        auto* holder = world->Create("UserData");
        // The component receives a plain pointer, while ownership stays with users, which
        // therefore has to outlive the world.
        holder->AddComponent<UserDataManagerSingleton>()->userDataManager = users.get();
    }
    ~ShopWorld() {
        RewardedVideo::Reset();
        // The world goes first, while the player data and preferences that its components point to
        // are still alive.
        world.reset();
        // These members are static and survive the world. They are cleared after it, so that
        // neither old listeners nor a lock left on reach the next test.
        M_Shop::OnTotalMoneyRefresh.Clear();
        M_Shop::OnClosedWhileShown.Clear();
        M_Shop::ButtonsLocked = false;
        platform::sdk::Sdk::Use(nullptr, nullptr);
        // PlayerPrefs is detached before the database is destroyed, so it is not left holding a
        // dangling pointer.
        platform::PlayerPrefs::Use(nullptr);
        prefs.reset();
    }

    // Makes an item with no asset files behind it. Names follow from the id, so id 7 gives Item7
    // and Preview7, and ids should be unique within a page because Button looks items up by them.
    // Counts and prices that a test does not pass stay at -1.
    static ShopItemData Item(int id, ButtonType type, int levels = -1, int videos = -1, int price = -1,
                             bool isDefault = false) {
        ShopItemData d;
        d.Id = id;
        d.Name = d.AssetName = "Item" + std::to_string(id);
        d.IconName = d.AssetName;
        // A blank texture made in memory, 4 by 2, so no image has to be loaded.
        d.Icon = std::make_shared<platform::Texture>(4, 2);
        d.ButtonType = type;
        d.ActivationLevelCount = levels;
        d.ActivationRewardedCount = videos;
        d.PurchaseMoney = price;
        d.IsDefault = isDefault;
        // The builder does nothing, so a preview is an object without content of its own.
        d.PreviewModel = platform::Prefab("Preview" + std::to_string(id), [](platform::GameObject&) {});
        return d;
    }
    // The key serves as both the preference name and the display name. It is moved into the first
    // field, so the second has to copy from that field and not from the emptied parameter.
    static ShopCategoryData Category(std::string key, std::vector<ShopItemData> items, bool strip = false) {
        ShopCategoryData c;
        c.PlayerPrefsName = std::move(key);
        c.Name = c.PlayerPrefsName;
        c.CurrentShopItemDataList = std::move(items);
        c.RandomUnlockAndRWMoneyContainer = strip;
        return c;
    }

    // The shop with its categories, set up (as its start does) and opened.
    M_Shop& Shop(std::vector<ShopCategoryData> categories, std::vector<int> randomPrices = {100}) {
        // The work goes in three stages: the scene objects, then an inactive M_Shop with its
        // references and prefabs filled in, then activation and opening. Another call would build
        // a second shop beside the first and point money and level at the new labels.
        auto* root = world->Create("ShopRoot");
        auto rect = [](platform::GameObject& g) { return g.AddComponent<RectTransform>(); };
        rect(*root)->SetSizeDelta({1080, 1920});
        auto* canvas = world->Create("ShopCanvas", &root->transform());
        rect(*canvas)->Stretch();
        auto* pagesView = world->Create("PagesView", &canvas->transform());
        rect(*pagesView)->SetSizeDelta({1080, 1000});
        auto* content = world->Create("Pages", &pagesView->transform());
        auto* contentRt = rect(*content);
        // Both anchors lie on the left edge and span the full height, and the pivot is on the left
        // as well, so the strip of pages grows to the right.
        contentRt->SetAnchors({0, 0}, {0, 1});
        contentRt->SetPivot({0, 0.5f});
        // One page width of 1080 per category, the same width the page prefab sets: two categories
        // give 2160. The count has to be read here, before categories is moved into the shop.
        contentRt->SetSizeDelta({1080.0f * static_cast<float>(categories.size()), 0});
        auto* row = content->AddComponent<platform::ui::HorizontalLayoutGroup>();
        row->fitToContent = true;
        auto* scroll = pagesView->AddComponent<platform::ui::ScrollRect>();
        scroll->content = contentRt;
        // Pages lie side by side, so scrolling is limited to the horizontal.
        scroll->vertical = false;
        auto* snap = pagesView->AddComponent<platform::ui::ScrollSnap>();
        auto* toggles = world->Create("Toggles", &canvas->transform());
        rect(*toggles);
        auto* top = world->Create("Top", &canvas->transform());
        rect(*top)->SetSizeDelta({1080, 150});
        auto* frameMain = world->Create("PaginationMain", &canvas->transform());
        rect(*frameMain)->Stretch();
        auto* body = world->Create("Body", &canvas->transform());
        rect(*body)->Stretch();
        money = world->Create("Money", &canvas->transform())->AddComponent<platform::ui::Text>();
        rect(money->gameObject());
        level = world->Create("Level", &canvas->transform())->AddComponent<platform::ui::Text>();
        auto* notes = world->Create("Notes", &canvas->transform());
        rect(*notes)->Stretch();
        auto* coins = world->Create("Coins", &canvas->transform());
        rect(*coins)->SetSizeDelta({600, 400});

        // The preview camera and its holders stand outside the canvas, in a tree of their own.
        auto* stage = world->Create("Stage");
        auto* cameraObject = world->Create("ShopCamera", &stage->transform());
        auto* cam = cameraObject->AddComponent<platform::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1;
        // The camera draws into a texture and not to a screen, which suits a world without a
        // window.
        cam->targetTexture = std::make_shared<platform::RenderTexture>(400, 200);
        auto* spots = world->Create("CameraPagination", &stage->transform());

        auto* shopObject = world->Create("M_Shop");
        // The object stays inactive while its fields are filled, so that M_Shop does not start
        // with missing references. It is switched on again once the last prefab is in place.
        shopObject->SetActive(false);
        auto* shop = shopObject->AddComponent<M_Shop>();
        // A borrowed pointer; users remains the owner.
        shop->UserDataManager = users.get();
        shop->ShopCanvas = canvas;
        shop->AnimationContainer = body->GetComponent<RectTransform>();
        shop->TotalMoneyText = money;
        shop->LevelNumberText = level;
        shop->ShopCategoryDatas = std::move(categories);
        shop->SCPageContainer = contentRt;
        shop->SCPaginationContainer = toggles->GetComponent<RectTransform>();
        shop->SCPaginationToggleGroup = toggles->AddComponent<platform::ui::ToggleGroup>();
        shop->SCPaginationContainerMain = frameMain->GetComponent<RectTransform>();
        shop->TopContainer = top->GetComponent<RectTransform>();
        // One object serves as both the container and the pagination root of the camera holders.
        shop->SCCameraPaginationContainer = spots;
        shop->CameraPagination = spots;
        shop->CurrentSimpleScrollSnap = snap;
        shop->ShopCamera = cam;
        shop->NotificationContainer = notes->GetComponent<RectTransform>();
        shop->ScatteredMoneyArea = coins->GetComponent<RectTransform>();
        shop->ScatteredMoneyPrefab =
            platform::Prefab("Coin", [](platform::GameObject& g) { g.AddComponent<RectTransform>(); });
        // The builder captures this to count the notices it makes, so the prefab must not be used
        // after this ShopWorld is gone. The running total lets a test notice a message that has
        // already disappeared, which LastNotice cannot show.
        shop->ShopNotificationPrefab = platform::Prefab("Note", [this](platform::GameObject& g) {
            g.AddComponent<RectTransform>();
            auto* n = g.AddComponent<ShopNotification>();
            auto* text = platform::GameObject::Create("NoteText", &g.transform());
            text->AddComponent<RectTransform>();
            n->NotificationText = text->AddComponent<platform::ui::Text>();
            ++notices;
        });
        // Each page is built from scratch, and its fields refer to its own children, so pages
        // share no parts.
        shop->SCPagePrefab = platform::Prefab("Page", [](platform::GameObject& g) {
            g.AddComponent<RectTransform>()->SetSizeDelta({1080, 1000});
            auto* page = g.AddComponent<SCPage>();
            auto* body = platform::GameObject::Create("ItemContainer", &g.transform());
            body->AddComponent<RectTransform>()->Stretch();
            page->ItemContainer = body->GetComponent<RectTransform>();
            auto* bg = platform::GameObject::Create("Background", &g.transform());
            bg->AddComponent<RectTransform>()->Stretch();
            // The background begins hidden; if it shows up later, the shop code switched it on.
            bg->SetActive(false);
            page->ItemContainerBackgroundRectTransform = bg->GetComponent<RectTransform>();
            auto* grid = platform::GameObject::Create("Grid", &body->transform());
            grid->AddComponent<RectTransform>()->Stretch();
            page->ItemContentGLG = grid->AddComponent<platform::ui::GridLayoutGroup>();
            page->ItemContentGLG->padding.top = 12;
            page->ItemContentGLG->padding.bottom = 14;
        });
        shop->SCPaginationPrefab = platform::Prefab("Toggle", [](platform::GameObject& g) {
            g.AddComponent<RectTransform>();
            auto* p = g.AddComponent<SCPagination>();
            p->CurrentToggle = g.AddComponent<platform::ui::Toggle>();
            auto* on = platform::GameObject::Create("On", &g.transform());
            // The selection mark begins hidden, so a visible one means that the pagination was
            // selected.
            on->SetActive(false);
            p->SelectionCont = on;
        });
        shop->SCCameraPaginationPrefab = platform::Prefab("Holder", [](platform::GameObject& g) {
            auto* h = g.AddComponent<SCCameraPagination>();
            h->Container = platform::GameObject::Create("Container", &g.transform());
        });
        // A bare item button with the parts the item logic works on. No part is switched off here,
        // so a part found hidden was hidden by the logic under test.
        shop->ShopItemButtonPrefab = platform::Prefab("ItemButton", [](platform::GameObject& g) {
            g.AddComponent<RectTransform>();
            auto* b = g.AddComponent<ShopItemButton>();
            b->CurrentButton = g.AddComponent<platform::ui::Button>();
            // Returns the new child's RectTransform, which can be stored as a container directly
            // or followed back to its object to add a Text.
            auto part = [&g](const char* name) {
                auto* p = platform::GameObject::Create(name, &g.transform());
                return p->AddComponent<RectTransform>();
            };
            b->IconContainer = part("Icon");
            b->QuestionMarkContainer = part("Question");
            b->SelectedItemContainer = part("Selected");
            b->ActivationLevelNumberInfoContainer = part("LevelHint");
            b->RewarderInfoContainer = part("Videos");
            b->MoneyInfoContainer = part("Price");
            // The texts are siblings of the hint containers and not their children, so hiding
            // LevelHint does not hide LevelText.
            b->ActivationLevelNumberInfoText =
                part("LevelText")->gameObject().AddComponent<platform::ui::Text>();
            b->RewardedWatchStatusText = part("VideoText")->gameObject().AddComponent<platform::ui::Text>();
            b->MoneyText = part("PriceText")->gameObject().AddComponent<platform::ui::Text>();
            b->NameText = part("Name")->gameObject().AddComponent<platform::ui::Text>();
            // Walks over the addresses of the three image fields and fills each with a new child
            // of the icon container. IconContainer must already be set, as the parts are attached
            // to it.
            for (auto* img : {&b->IconImage, &b->IconShadowImage, &b->IconBlackImage}) {
                auto* p =
                    platform::GameObject::Create("IconPart", &b->IconContainer->gameObject().transform());
                p->AddComponent<RectTransform>();
                *img = p->AddComponent<platform::ui::RawImage>();
            }
        });
        shop->RandomUnlockAndRWMoneyContainerPrefab =
            platform::Prefab("Strip", [randomPrices](platform::GameObject& g) {
                g.AddComponent<RectTransform>()->SetSizeDelta({1080, 130});
                auto* r = platform::GameObject::Create("RandomUnlock", &g.transform());
                r->AddComponent<RectTransform>();
                auto* button = r->AddComponent<platform::ui::Button>();
                auto* ru = r->AddComponent<ButtonRandomUnlock>();
                ru->CurrentButton = button;
                ru->PurchaseMoneys = randomPrices;
                auto* f = platform::GameObject::Create("FreeMoney", &g.transform());
                f->AddComponent<RectTransform>();
                auto* fb = f->AddComponent<platform::ui::Button>();
                auto* fm = f->AddComponent<ButtonFreeMoney>();
                fm->CurrentButton = fb;
                fm->RewardMoney = 150;
            });
        // Activation and one step let the shop set itself up before it is opened; the second step
        // lets the opening take effect before the test looks at it. The returned reference is
        // valid as long as the world is.
        shopObject->SetActive(true);
        world->Step();
        shop->Open();
        world->Step();
        return *shop;
    }

    // at() throws for a page index out of range instead of reading past the end.
    SCPage& Page(M_Shop& shop, size_t i) { return *shop.CurrentSCPages.at(i).get(); }
    // The lookup result is dereferenced unchecked, so the id has to belong to an item on that
    // page.
    ShopItemButton& Button(M_Shop& shop, size_t page, int id) { return *Page(shop, page).ButtonById(id); }
    // An unset reference counts as not shown. Only the object's own switch is read, so a part can
    // count as shown while a parent is hidden.
    static bool Shown(const platform::Ref<RectTransform>& r) { return r && r->gameObject().activeSelf(); }
    // Reads the player's record and not the label, so the two can be checked against each other.
    int Money() const { return users->UserData.Progress.Money; }
    // The text of the newest notice still up, empty when none is.
    std::string LastNotice(M_Shop& shop) const {
        // The last child is taken as the newest notice. Notices that have been removed from the
        // container no longer appear here.
        const auto& notes = shop.NotificationContainer->transform().children();
        if (notes.empty()) return {};
        auto* n = notes.back()->gameObject().GetComponent<ShopNotification>();
        return n && n->NotificationText ? n->NotificationText->text : std::string();
    }
    void Seconds(double s) { world->StepSeconds(s); }

    // Declared first, this would be destroyed last by member order alone; the destructor resets it
    // by hand so that it goes before users and prefs.
    std::unique_ptr<platform::test::TestWorld> world;
    std::unique_ptr<platform::Preferences> prefs;
    std::unique_ptr<UserDataManager> users;
    // Not owned: the object was added to the world's engine, so the pointer is good only while the
    // world lives.
    platform::sdk::LocalSdk* sdk = nullptr;
    // Both labels are null until Shop() has been called.
    platform::ui::Text* money = nullptr;
    platform::ui::Text* level = nullptr;
    // Counts notices built since construction, including those already gone.
    int notices = 0;
};
