#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

struct AnimatorStateInfo {
    bool valid = false;
    int layer = 0;
    int state = -1;
    std::string name;
    std::string tag;
    std::string pose;
    // Loops count up past 1 (2.25 = a quarter into the third loop); one-shot states
    // keep counting past 1 too while they are held.
    float normalizedTime = 0;
    float time = 0;    // seconds spent in the state, after speeds
    float length = 0;  // seconds at speed 1
    float speed = 1;   // the state's own speed times its speed parameter
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
    bool IsTag(std::string_view t) const { return tag == t; }
};

// Runs an animator controller on an object: parameters drive transitions between
// states; events and state hooks fire as states play. Advanced by AnimatorSystem.
class Animator : public Component {
public:
    // Multiplies every state's playback; 0 freezes the animator where it is.
    float speed = 1;

    void SetController(AnimatorControllerPtr controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Unknown names are logged once each and ignored.
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;  // still pending

    // layer -1: the first layer with a state of that name.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Blends into `state` over `duration` seconds (0 = at once).
    void CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTimeOffset = 0);
    bool HasState(std::string_view state, int layer = 0) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;  // invalid unless in transition
    bool IsInTransition(int layer = 0) const;
    float TransitionProgress(int layer = 0) const;  // 0..1

    // Every animation event, after the event receivers on this object were told.
    Event<const std::string&> animationEvent;
    Event<int, const std::string&> stateEntered;  // layer, state
    Event<int, const std::string&> stateExited;
    // Attaches a hook to a state in code (layer -1: every layer with that state).
    void AddStateBehaviour(std::string_view state, std::shared_ptr<StateMachineBehaviour> behaviour,
                           int layer = -1);

    // One step of `deltaTime` seconds (scaled by `speed`); AnimatorSystem calls it.
    void Advance(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int layer = 0;
        int state = -1;
        float normalized = 0;
        float time = 0;
        bool fresh = true;  // events at time 0 still owed
    };
    struct Layer {
        Playing current, next;
        bool inTransition = false;
        float transitionElapsed = 0, transitionDuration = 0;
        float weight = 1;
    };
    struct Pending {
        enum Kind { Enter, Exit, Fire } kind;
        int layer;
        int state;
        std::string name;
        AnimatorStateInfo info;
    };
    struct Hook {
        int layer;
        int state;
        std::shared_ptr<StateMachineBehaviour> behaviour;
    };

    int Param(std::string_view name, AnimatorParameterType type) const;
    int ResolveLayer(std::string_view state, int layer) const;
    float StateSpeed(int layer, int state) const;
    void AdvancePlaying(int layer, Playing& p, float dt);
    bool Passes(const AnimatorTransition& t, const Playing& from, float prevNormalized) const;
    void StartTransition(int layer, int destination, float duration, float offset);
    void FinishTransition(int layer);
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    void Flush();

    AnimatorControllerPtr controller_;
    std::vector<float> values_;
    std::vector<Layer> layers_;
    std::vector<Pending> pending_;
    std::vector<Hook> hooks_;
    std::vector<std::shared_ptr<StateMachineBehaviour>> hookScratch_;
    mutable std::vector<std::string> warned_;
    bool flushing_ = false;
};

}  // namespace platform
