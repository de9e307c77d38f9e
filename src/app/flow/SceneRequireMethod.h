#pragma once
#include <functional>
#include <string>

#include "platform/core/Routine.h"

// One extra step of a load with the loading view: its routine runs on the shared
// runner and sets IsDone when finished; PercentageValue is its share of the bar.
struct SceneRequireMethod {
    int PercentageValue = 0;
    std::function<platform::Routine(SceneRequireMethod&)> Callback;
    std::string Title;
    bool IsDone = false;
};
