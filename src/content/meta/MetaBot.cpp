/*
 * Plays one round of the menu as a state machine with pauses: Step is called again and again,
 * waits until its pause is over, then acts for the current phase and moves on through Go. The path
 * runs from the city purchases to the shop, the map and back to the base, and a phase that finds
 * nothing to tap passes on to a later one. The state `s` belongs to one scene and Install resets
 * it, while the three counters carry on from scene to scene.
 */
#include "content/meta/MetaBot.h"

#include <vector>

#include "data/UserDataManager.h"
#include "economy/M_Shop.h"
#include "economy/ShopItemButton.h"
#include "map/CityManager.h"
#include "map/MainMenuUIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

namespace {

enum class Phase { Look, City, CityWait, ShopOpen, ShopBuy, ShopEquip, ShopClose, Map, MapBack, Done };

struct State {
    Phase phase = Phase::Look;
    // When the current wait began; 0 stands for not started, and Step then takes the first time it
    // is given.
    double since = 0;
    int cityBuys = 0;
    // Looks at the bought item so far in ShopEquip; Go clears it.
    int tries = 0;
    // A Ref, as the button may be gone by the next look; ShopEquip tests it for null.
    Ref<ShopItemButton> item;
    std::string done;
    bool summarised = false;
} s;

// Kept outside State so that Install does not clear them.
int gCitySteps = 0, gItems = 0, gMaps = 0;

constexpr double kPause = 0.6;  // between taps, so each lands and its animation starts

// Phases change through here so that the wait is measured from the start of the new one.
void Go(Phase p, double now) {
    s.phase = p;
    s.since = now;
    s.tries = 0;
}

// Taps the middle of the rectangle and returns false when there is none or the object is inactive.
// It does not look at what lies on top; AffordableItem has asked Reachable first.
bool TapAt(GameObject& g) {
    auto* rt = g.GetComponent<ui::RectTransform>();
    if (!rt || !g.activeInHierarchy()) return false;
    const Vector2 p = rt->screenRect().center();
    input::scripted::FingerDown(0, p);
    input::scripted::FingerUp(0, p);
    return true;
}

void Note(const std::string& what) {
    if (!s.done.empty()) s.done += ", ";
    s.done += what;
}

// A tap at its centre would reach it (on screen, on the page in view, nothing over it).
bool Reachable(GameObject& g) {
    auto* rt = g.GetComponent<ui::RectTransform>();
    if (!rt || !g.activeInHierarchy()) return false;
    GameObject* hit = ui::EventSystem::Get().Raycast(rt->screenRect().center());
    // The ray may hit a child such as a caption, so the search climbs from the hit to its parents
    // until it meets `g`. With no hit the loop does not run.
    for (GameObject* h = hit; h;
         h = h->transform().parent() ? &h->transform().parent()->gameObject() : nullptr)
        if (h == &g) return true;
    return false;
}

// Takes the first match in the order the objects are found, which need not be the cheapest.
ShopItemButton* AffordableItem() {
    const int coins = M_Shop::Balance();
    for (ShopItemButton* b : FindObjectsOfType<ShopItemButton>())
        if (Reachable(b->gameObject()) && b->CurrentButtonType == ButtonType::Money &&
            b->CurrentButtonStatus == ButtonStatus::Locked && b->PurchaseMoney <= coins)
            return b;
    return nullptr;
}

}  // namespace

void MetaBot::Install() {
    s = State{};
}

const std::string& MetaBot::Done() {
    return s.done;
}
int MetaBot::citySteps() {
    return gCitySteps;
}
int MetaBot::itemsBought() {
    return gItems;
}
int MetaBot::mapVisits() {
    return gMaps;
}

bool MetaBot::Step(double now) {
    if (s.since == 0) s.since = now;
    // CityWait goes on even with input blocked, so the end of the purchase and its time limit are
    // still noticed.
    if (ui::EventSystem::Get().blocked() && s.phase != Phase::CityWait) return false;
    const double waited = now - s.since;
    if (waited < kPause) return false;
    // The tournament pop-up covers the menu: a player closes it first.
    if (GameObject* close = GameObject::Find("ButtonPopupClose"); close && close->activeInHierarchy()) {
        // The pause restarts only if the tap was queued; otherwise the next call tries again.
        if (ui::QueueTapByName("ButtonPopupClose")) s.since = now;
        return false;
    }
    MainMenuUIManager* menu = MainMenuUIManager::Instance;
    CityManager* city = CityManager::Singleton;
    switch (s.phase) {
        case Phase::Look:
            Go(Phase::City, now);
            return false;
        case Phase::City: {
            // The order of the tests matters: the pointers are checked before use, and a price is
            // looked up only for a step below LastStep.
            const bool canBuy = city && city->isAvailable && !city->purchaseRunning() &&
                                city->Step < city->LastStep() && city->userdatamanager &&
                                city->userdatamanager->UserData.Progress.Money >=
                                    city->prices[static_cast<size_t>(city->Step)];
            if (canBuy && s.cityBuys < 3 && ui::QueueTapByName("Button_Upgrade")) {
                Go(Phase::CityWait, now);
                return false;
            }
            Go(Phase::ShopOpen, now);
            return false;
        }
        case Phase::CityWait:
            // Waits at most 15 for a running purchase, then goes back to City without counting it.
            if (city && city->purchaseRunning() && waited < 15) return false;
            // Counts a purchase that has ended, once more than 1 has passed since the tap, so a
            // tap that started nothing is normally not taken for one.
            if (city && !city->purchaseRunning() && waited > 1) {
                ++s.cityBuys;
                ++gCitySteps;
                Note("city step " + std::to_string(city->Step));
                log::Info("MetaBot: bought city step " + std::to_string(city->Step));
            }
            Go(Phase::City, now);
            return false;
        case Phase::ShopOpen:
            if (ui::QueueTapByName("Button_Shop")) {
                Go(Phase::ShopBuy, now);
                return false;
            }
            // No shop button to tap: go straight to the map.
            Go(Phase::Map, now);
            return false;
        case Phase::ShopBuy: {
            if (waited < 1.0) return false;  // the shop slides in
            ShopItemButton* item = AffordableItem();
            if (!item) {
                int shown = 0;
                for (ShopItemButton* b : FindObjectsOfType<ShopItemButton>()) {
                    shown += b->gameObject().activeInHierarchy();
                }
                log::Info(Str("MetaBot: no affordable shop item (", shown, " shown, ", M_Shop::Balance(),
                              " coins)"));
            }
            if (item && TapAt(item->gameObject())) {
                s.item = item;
                Go(Phase::ShopEquip, now);
                return false;
            }
            Go(Phase::ShopClose, now);
            return false;
        }
        case Phase::ShopEquip: {
            ShopItemButton* item = s.item.get();
            if (!item) {
                Go(Phase::ShopClose, now);
                return false;
            }
            // Selected means both bought and worn, so the item is counted here and not at the tap.
            if (item->CurrentButtonStatus == ButtonStatus::Selected) {
                ++gItems;
                Note("shop item " + std::to_string(item->Id));
                log::Info("MetaBot: bought and equipped shop item " + std::to_string(item->Id));
                Go(Phase::ShopClose, now);
                return false;
            }
            // Bought but not worn yet: a press on an opened item equips it.
            if (item->CurrentButtonStatus == ButtonStatus::Opened && !M_Shop::ButtonsLocked)
                TapAt(item->gameObject());
            // Looks are one pause apart and the ninth gives up, about 5.4 after entering the
            // phase.
            if (++s.tries > 8) Go(Phase::ShopClose, now);
            s.since = now;
            return false;
        }
        case Phase::ShopClose:
            // Without a close button to tap, Escape is pressed instead.
            if (!ui::QueueTapByName("ButtonShopClose")) {
                input::scripted::KeyDown(input::Key::Escape);
                input::scripted::KeyUp(input::Key::Escape);
            }
            Go(Phase::Map, now);
            return false;
        case Phase::Map:
            if (waited < 1.0) return false;
            if (ui::QueueTapByName("Button_Map")) {
                ++gMaps;
                Note("map");
                log::Info("MetaBot: opened the level map");
            }
            Go(Phase::MapBack, now);
            return false;
        case Phase::MapBack:
            if (waited < 1.5) return false;  // the path to the current island grows in
            ui::QueueTapByName("Button_Base");
            Go(Phase::Done, now);
            return false;
        case Phase::Done:
            // Gives the menu up to 3 to return to the base page, then finishes anyway.
            if (menu && menu->page() != "Base" && waited < 3) return false;
            if (waited < 1.0) return false;
            // Step keeps returning true after this, so the flag holds the summary to one line.
            if (!s.summarised) {
                s.summarised = true;
                log::Info("MetaBot: menu round done (" +
                          (s.done.empty() ? std::string("nothing affordable") : s.done) + ")");
            }
            return true;
    }
    return false;
}
