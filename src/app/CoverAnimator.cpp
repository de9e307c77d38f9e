/*
 * Moves a coverage value between 0 and 1 a little each frame and changes state when it reaches an
 * end. SetTrigger and Play only set the state, and Update does the movement; unknown names are
 * logged and change nothing.
 */
#include "app/CoverAnimator.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

void CoverAnimator::SetTrigger(std::string_view trigger) {
    if (trigger != "Translate") {
        log::Warn(Str("CoverAnimator: unknown trigger '", trigger, "'"));
        return;
    }
    // Coverage is not reset, so a trigger during an uncover climbs from where it stands.
    state_ = State::Covering;
}

void CoverAnimator::Play(std::string_view state, float) {
    if (state == "Open") {
        coverage_ = 1;
        state_ = State::Uncovering;
    } else {
        log::Warn(Str("CoverAnimator: unknown state '", state, "'"));
    }
}

void CoverAnimator::Update() {
    float dt = Engine::Get().time().unscaledDeltaTime() * speed;
    // A speed of 0 freezes both coverage and state until it is raised again.
    if (dt <= 0) return;
    if (state_ == State::Covering) {
        // The 0.001 floor avoids dividing by zero when the duration is 0. At 0.35 s, a 0.035 s
        // frame adds 0.1.
        coverage_ = std::min(1.0f, coverage_ + dt / std::max(coverSeconds, 0.001f));
        if (coverage_ >= 1) {
            // Set before the event, so that a handler calling SetTrigger or Play has the last word
            // on the state.
            state_ = State::Uncovering;
            if (AnimEvent) AnimEvent();  // may set speed to 0 and hold the cover
        }
    } else if (state_ == State::Uncovering) {
        coverage_ = std::max(0.0f, coverage_ - dt / std::max(uncoverSeconds, 0.001f));
        if (coverage_ <= 0) state_ = State::Idle;
    }
}
