/*
 * Supplies the controller of the covering animation and turns an animator's current state into a
 * covered fraction. Coverage goes by the state names "Close" and "Open", so a controller read from
 * the assets must use them too.
 */
#include "app/flow/TransitionController.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/storage/Assets.h"

using namespace platform;

namespace {
constexpr const char* kBuiltIn = R"({"name":"Transition","parameters":[{"name":"Translate","type":"trigger"}],
"layers":[{"name":"Base","default":"Idle","states":[
{"name":"Idle","length":1.0,"loop":true,"transitions":[{"to":"Close","duration":0,"conditions":[{"param":"Translate","op":"if"}]}]},
{"name":"Close","length":0.5,"loop":false,"events":[{"time":0.9,"name":"AnimEvent"}],"transitions":[{"to":"Open","exitTime":1.0,"duration":0}]},
{"name":"Open","length":0.5,"loop":false,"transitions":[{"to":"Idle","exitTime":1.0,"duration":0}]}]}]})";
// Keep equal to the event time in kBuiltIn, so that Coverage reaches 1 just as AnimEvent fires.
constexpr float kCoveredAt = 0.9f;  // the event's time in "Close"
}  // namespace

AnimatorControllerPtr TransitionController::Get() {
    static AnimatorControllerPtr builtIn;
    // The asset is tried on every call; the built-in copy is parsed once and then kept. If that
    // parse fails, null is returned and the next call tries again.
    if (auto c = AnimatorController::FromAssets(Assets::Root() / "animators", "Transition")) return c;
    if (!builtIn) {
        std::string error;
        builtIn = AnimatorController::Parse(kBuiltIn, "built-in Transition", error);
        if (!builtIn)
            log::Error("Transition controller: " + error);
        else
            log::Warn("Transition controller: using the built-in copy");
    }
    return builtIn;
}

float TransitionController::Coverage(const Animator& animator) {
    AnimatorStateInfo s = animator.GetCurrentAnimatorStateInfo(0);
    // A normalized time of 0.45 gives 0.5; from 0.9 on the clamp holds it at 1.
    if (s.IsName("Close")) return std::clamp(s.normalizedTime / kCoveredAt, 0.0f, 1.0f);
    if (s.IsName("Open")) return 1.0f - std::clamp(s.normalizedTime, 0.0f, 1.0f);
    return 0.0f;
}
