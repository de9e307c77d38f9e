#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalized time of the source state
    float duration = 0;                // seconds of cross-fade
    float offset = 0;                  // normalized time the destination starts at
    bool canTransitionToSelf = false;  // any-state transitions only
};

// Fires when the state's normalized time passes `time` (0..1), once per loop.
struct AnimationEventDef {
    float time = 0;
    std::string name;
};

struct AnimatorStateDef {
    std::string name;
    std::string tag;
    std::string pose;  // procedural pose the rig shows; empty leaves the figure alone
    float length = 1;  // seconds at speed 1
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying the speed, or -1
    bool loop = false;
    std::vector<AnimationEventDef> events;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::string> behaviours;  // named state hooks, see StateMachineBehaviour
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> anyState;
    int FindState(std::string_view name) const;
};

// A state machine definition, shared by every animator that uses it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDef> layers;

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;

    // Builds a controller from JSON text; null with the reason in `error`
    // (the reason names `sourceName` and the faulty state or transition).
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json, std::string_view sourceName,
                                                           std::string& error);
    static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& file,
                                                          std::string& error);
    // Loads "<folder>/<name>.json" once and keeps it; null (logged) on failure.
    static std::shared_ptr<const AnimatorController> FromAssets(const std::filesystem::path& folder,
                                                                std::string_view name);
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace platform
