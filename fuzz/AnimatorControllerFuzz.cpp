// Animator controllers: any text in, a controller or a reason out. The animator indexes
// states and parameters by what the parser stored, so every index must be in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/anim/AnimatorController.h"

using namespace platform;

namespace {

// Feeds arbitrary bytes to AnimatorController::Parse and aborts through fuzz::Check when the
// result breaks a rule. A refusal must carry an error text; an accepted controller is walked layer
// by layer, and this helper checks the transitions of states and of anyState alike. A destination
// indexes the states of its own layer, while condition parameters index the one list the whole
// controller shares.
void CheckTransition(const AnimatorController& c, const AnimatorLayerDef& layer, const AnimatorTransition& t) {
    fuzz::Check(t.destination >= 0 && size_t(t.destination) < layer.states.size(), "transition destination");
    fuzz::Check(t.duration >= 0 && t.exitTime >= 0, "transition times");
    for (const auto& cond : t.conditions)
        fuzz::Check(cond.parameter >= 0 && size_t(cond.parameter) < c.parameters.size(), "condition parameter");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto c = AnimatorController::Parse(text, "fuzz.json", error);
    if (!c) {
        fuzz::Check(!error.empty(), "a refused controller says why");
        return 0;
    }
    fuzz::Check(!c->layers.empty(), "at least one layer");
    for (const auto& layer : c->layers) {
        fuzz::Check(!layer.states.empty(), "a layer has states");
        fuzz::Check(layer.defaultState >= 0 && size_t(layer.defaultState) < layer.states.size(), "default state");
        for (const auto& s : layer.states) {
            fuzz::Check(s.length > 0, "state length");
            // Unlike a condition's parameter, this index may be negative, which passes unchecked.
            // With 2 parameters, -1, 0 and 1 pass and 2 aborts.
            fuzz::Check(s.speedParameter < 0 || size_t(s.speedParameter) < c->parameters.size(), "speed parameter");
            // Both ends count as valid: 0 and 1 pass, 1.01 aborts.
            for (const auto& e : s.events) fuzz::Check(e.time >= 0 && e.time <= 1, "event time");
            for (const auto& t : s.transitions) CheckTransition(*c, layer, t);
        }
        for (const auto& t : layer.anyState) CheckTransition(*c, layer, t);
    }
    return 0;
}
