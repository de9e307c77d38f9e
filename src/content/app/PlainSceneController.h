#pragma once
#include <string>

#include "app/flow/AnvilScene.h"
#include "platform/core/Component.h"

// Stands in for a scene whose gameplay is not built yet: it says what the scene
// is and has one control that changes to `target`. In the Game scene it also
// plays the part of the level's arrival (uncovers the screen, reports the start).
class PlainSceneController : public platform::Component {
public:
    AnvilScene target = AnvilScene::None;
    std::string placement;  // interstitial placement when leaving
    bool actsAsLevelArrival = false;

    void GoToTarget();

protected:
    void Start() override;
};
