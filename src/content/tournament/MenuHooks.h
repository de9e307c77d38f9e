#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class LeaderBoardSystem;

// Ties the tournament to the rest of the menu world: the prize is paid through the
// shop's coin path and flies as coins, the city's shown balance waits for them, the
// main menu marks its tournament tab.
class MenuHooks {
public:
    static void Install();
};

// Lives next to the Game scene's leaderboard: hands it to the win flow's next buttons
// that have none once the scene has started, and opens it when they ask.
class LeaderboardWiring : public platform::Component {
public:
    platform::Ref<LeaderBoardSystem> System;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    platform::EventHandle openHandle_;
    bool subscribed_ = false;
};
