/*
 * Creates the application container on first use; Reset destroys it, so references from
 * Application must not be kept past that call.
 */
#include "app/flow/ContainerManager.h"

#include "platform/core/DiContainer.h"

namespace {
std::unique_ptr<platform::DiContainer>& Owned() {
    static std::unique_ptr<platform::DiContainer> c;
    return c;
}
}  // namespace

platform::DiContainer& ContainerManager::Application() {
    if (!Owned()) Owned() = std::make_unique<platform::DiContainer>("application");
    return *Owned();
}

void ContainerManager::Reset() {
    MainContainer = nullptr;
    Owned().reset();
}
