/*
 * Gives a tournament test its surroundings: preferences, a player record, the chosen variant and a
 * clock read from the field now. The constructor installs these in static places and the
 * destructor takes them out again, so only one such world should exist at a time. Build assembles
 * a controller with its page, and may be called again in the same world to imitate a later visit.
 * Results stores match outcomes for the tournament that is current when it is called.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/variants/M_AB.h"
#include "data/UserDataManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "tournament/M_Tournament.h"
#include "tournament/MatchImage.h"
#include "tournament/TournamentTime.h"

// A headless world with preferences, a player record, the chosen variant and a wall
// clock the test moves by hand. Statics it touches are put back when it goes.
class TournamentWorld {
public:
    explicit TournamentWorld(AB variant = AB::Tournament) {
        prefs = std::make_unique<platform::Preferences>(world.dataDir() / "prefs.sqlite");
        // PlayerPrefs keeps using this object until it is told otherwise, so the destructor has to
        // detach it before it is freed.
        platform::PlayerPrefs::Use(prefs.get());
        users = std::make_unique<UserDataManager>(world.dataDir());
        platform::GameObject* g = world.Create("M_AB");
        g->SetActive(false);  // its start-up flow is not under test
        ab = g->AddComponent<M_AB>();
        ab->CurrentAB = variant;
        // Set by hand, because the component sits on an inactive object.
        M_AB::II = ab;
        // The clock reads this object's field through a captured pointer, so the object must stay
        // where it is while the provider is set.
        TournamentTime::NowProvider = [this] { return now; };
    }
    ~TournamentWorld() {
        // The tests' hooks capture their local variables by reference; left in place, they could
        // be called after those variables are gone.
        TournamentTime::NowProvider = nullptr;
        M_Tournament::AddMoneyHook = nullptr;
        M_Tournament::CoinFlightHook = nullptr;
        M_Tournament::CityFakeMoneyHook = nullptr;
        M_Tournament::CheckButtonTournementHook = nullptr;
        M_Tournament::PageClosedHook = nullptr;
        M_Tournament::TournamentRefresh.Clear();
        M_AB::II = nullptr;
        // Pending player data is written while the data folder still exists.
        users->Flush();
        platform::PlayerPrefs::Use(nullptr);
    }

    // A controller with `matches` marks and the two battle-holder children, as the page has.
    M_Tournament* Build(int matches = 5) {
        platform::GameObject* root = world.Create("M_Tournament");
        // The controller stays off until its page, marks and holder are wired.
        root->SetActive(false);
        auto* t = root->AddComponent<M_Tournament>();
        t->UserDataManager = users.get();
        auto* page = world.Create("Page", &root->transform());
        t->Page_00 = page;
        auto* holder =
            world.Create("Holder", &page->transform())->AddComponent<platform::ui::RectTransform>();
        // The controller is given only the holder, so it has to find these two among the holder's
        // children. The fixture keeps its own pointers for the tests to look at.
        battleControl = world.Create("Battle", &holder->transform());
        finishedControl = world.Create("Finished", &holder->transform());
        t->ButtonTournamentBattleRectTransform = holder;
        for (int i = 0; i < matches; ++i) {
            auto* m = world.Create("Match", &page->transform())->AddComponent<MatchImage>();
            m->TrueContainer = world.Create("True", &m->transform());
            m->FalseContainer = world.Create("False", &m->transform());
            m->Fill = world.Create("Fill", &m->transform());
            t->MatchImages.emplace_back(m);
        }
        // Switching the root on runs the start-up: tests read the stored start time right after
        // Build, without stepping a frame.
        root->SetActive(true);
        return t;
    }

    // The key contains the current tournament number, so that number has to be set first, by Build
    // or by the test. The tests store 1 for a win and -1 for a loss.
    void Results(const std::vector<int>& stored) {
        const int n = M_Tournament::TournamentCount();
        for (size_t i = 0; i < stored.size(); ++i)
            platform::PlayerPrefs::SetInt(
                "TournamentCountAndMatchStatus" + std::to_string(n) + "_" + std::to_string(i), stored[i]);
    }
    int Money() const { return users->UserData.Progress.Money; }

    // Declared first and so destroyed last: the temporary folder outlasts the preferences and the
    // player record that live in it.
    platform::test::TestWorld world;
    std::unique_ptr<platform::Preferences> prefs;
    std::unique_ptr<UserDataManager> users;
    M_AB* ab = nullptr;
    int64_t now = 1798900000;  // 2027-01-02, a Saturday afternoon in UTC
    platform::GameObject* battleControl = nullptr;
    platform::GameObject* finishedControl = nullptr;
};
