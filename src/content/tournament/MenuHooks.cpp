/*
 * Plugs the shop, the coin flight, the city and the main menu into M_Tournament's static
 * callbacks, and lets the scene's next buttons open its leaderboard. Callbacks that need a
 * singleton look it up when they run and do nothing if it is null, so Install does not depend on
 * those objects existing yet. LeaderboardWiring listens for the open request while enabled and
 * fills empty board fields in Start.
 */
#include "content/tournament/MenuHooks.h"

#include "battle_ui/ButtonBase.h"
#include "battle_ui/ButtonNextLevel.h"
#include "battle_ui/UIManager.h"
#include "economy/M_Shop.h"
#include "map/CityManager.h"
#include "map/M_ParticleCoin.h"
#include "map/MainMenuUIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "tournament/LeaderBoardSystem.h"
#include "tournament/M_Tournament.h"

using namespace platform;

void MenuHooks::Install() {
    M_Tournament::AddMoneyHook = [](int amount) { M_Shop::AddMoney(amount); };
    M_Tournament::CoinFlightHook = [](int coins, float delay) {
        if (M_ParticleCoin* flight = M_ParticleCoin::I()) flight->Play(coins, delay);
    };
    M_Tournament::CityFakeMoneyHook = [](int balance) {
        if (CityManager* city = CityManager::Singleton) city->fakeMoney = static_cast<float>(balance);
    };
    // A tab with its own ButtonBase is the one marked; a null tab, or one without that component,
    // falls back to the menu's TournementButton.
    M_Tournament::CheckButtonTournementHook = [](GameObject* tab) {
        MainMenuUIManager* menu = MainMenuUIManager::Instance;
        if (!menu) return;
        ButtonBase* button = tab ? tab->GetComponent<ButtonBase>() : nullptr;
        if (!button) button = menu->TournementButton.get();
        if (button) menu->CheckButtonTournement(button);
    };
    M_Tournament::PageClosedHook = [] {
        MainMenuUIManager* menu = MainMenuUIManager::Instance;
        // Also when the page opened by itself on the return from a match.
        if (menu) menu->TurnBackToLastPageBeforeMarket();
    };
}

void LeaderboardWiring::OnEnable() {
    Ref<LeaderboardWiring> self(this);
    // The handler captures a Ref and tests it before reading System.
    openHandle_ = ButtonNextLevel::OnOpenLeaderBoard.Subscribe([self] {
        if (!self) return;
        if (LeaderBoardSystem* s = self->System.get()) s->Open();
    });
    subscribed_ = true;
}

void LeaderboardWiring::Start() {
    LeaderBoardSystem* s = System.get();
    if (!s) return;
    // Only an empty field is filled, so a button given another board beforehand keeps it.
    for (ButtonNextLevel* next : FindObjectsOfType<ButtonNextLevel>(true))
        if (!next->LeaderBoard) next->LeaderBoard = &s->gameObject();
    // The battle interface's own next button goes through the board as well.
    if (UIManager* ui = UIManager::singleton)
        if (!ui->LeaderBoardSystem) ui->LeaderBoardSystem = &s->gameObject();
}

void LeaderboardWiring::OnDisable() {
    // The flag limits Unsubscribe to a handle that a subscription has set.
    if (subscribed_) ButtonNextLevel::OnOpenLeaderBoard.Unsubscribe(openHandle_);
    subscribed_ = false;
}
