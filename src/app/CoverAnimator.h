#pragma once
#include <functional>
#include <string_view>

#include "platform/core/Component.h"

// The covering animation of a scene transition, as a small state machine:
// trigger "Translate" covers the screen and raises the event "AnimEvent" when it
// is fully covered; with speed above 0 it then uncovers. State "Open" starts
// fully covered and uncovers (the reveal of a new scene). Runs on real time, so
// a paused or slowed game still changes scene.
class CoverAnimator : public platform::Component {
public:
    enum class State { Idle, Covering, Uncovering };

    float speed = 1;
    float coverSeconds = 0.35f;
    float uncoverSeconds = 0.35f;
    std::function<void()> AnimEvent;

    void SetTrigger(std::string_view trigger);
    // Cross-fade time is accepted for the animator's signature; state changes are immediate.
    void Play(std::string_view state, float crossFade = 0);

    State state() const { return state_; }
    // 0 = nothing covered, 1 = fully covered.
    float coverage() const { return coverage_; }

protected:
    void Update() override;

private:
    State state_ = State::Idle;
    float coverage_ = 0;
};
