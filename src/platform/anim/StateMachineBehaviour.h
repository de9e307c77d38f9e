#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Animator;
struct AnimatorStateInfo;

// A hook attached to a state: told when the state is entered and left. Controllers
// name hooks in a state's "behaviours"; code registers a factory under that name.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}

    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    static void Register(std::string name, Factory factory);
    // Null when nothing is registered under `name`.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
};

}  // namespace platform
