/*
 * Searches the scene on each call; without an engine it yields null.
 */
#include "data/UserDataManagerSingleton.h"

#include "platform/core/Engine.h"

UserDataManagerSingleton* UserDataManagerSingleton::Instance() {
    auto* e = platform::Engine::TryGet();
    return e ? e->FindObjectOfType<UserDataManagerSingleton>() : nullptr;
}
