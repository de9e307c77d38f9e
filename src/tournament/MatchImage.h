#pragma once
#include "platform/core/Component.h"
#include "tournament/MatchStatus.h"

namespace platform {
class GameObject;
}

// One match mark on the tournament page: empty, a tick with a filled bar (won) or a cross (lost).
class MatchImage : public platform::Component {
public:
    static constexpr float AnimationDelay = 1.25f;

    MatchStatus CurrentMatchStatus = MatchStatus::NotPlayed;
    platform::Ref<platform::GameObject> TrueContainer;   // win mark
    platform::Ref<platform::GameObject> FalseContainer;  // loss mark
    platform::Ref<platform::GameObject> Fill;            // bar filled for a win

    void SetMatchStatus(MatchStatus s);
    // The result mark grows and spins in; a win then fills its bar.
    void SetMatchStatusAnimation();
};
