/*
 * Keeps a process-wide table from hook names to factories, so a name in a controller can be turned
 * into a new object.
 */
#include "platform/anim/StateMachineBehaviour.h"

#include <map>

namespace platform {

namespace {
// Built on first use, so registering during static initialization works.
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> f;
    return f;
}
}  // namespace

void StateMachineBehaviour::Register(std::string name, Factory factory) {
    // Registering a name again replaces its factory.
    Factories()[std::move(name)] = std::move(factory);
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it != Factories().end() && it->second ? it->second() : nullptr;
}

}  // namespace platform
