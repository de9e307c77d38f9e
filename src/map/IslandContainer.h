#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelMapIsland;

// One entry of the level map's list: a few islands in map order.
class IslandContainer : public platform::Component {
public:
    std::vector<platform::Ref<LevelMapIsland>> LevelMapIslands;
    int index = -1;  // the entry shown
    float entryHeight = 115;

    void SetIsland(int index);
};
