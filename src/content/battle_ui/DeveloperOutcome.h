#pragma once
#include <string>

#include "platform/core/Component.h"

class ShorcutManager;

// Developer aid (--dev-outcome): ends the battle some seconds after it started, by the
// same roads a player takes: the win routine, the hero's fall (with its revive offer),
// or the clock running out.
class DeveloperOutcome : public platform::Component {
public:
    std::string outcome;  // "win", "loss" or "timeup"
    float afterSeconds = 3;
    platform::Ref<ShorcutManager> shortcuts;

protected:
    void Update() override;

private:
    bool fired_ = false;
};
