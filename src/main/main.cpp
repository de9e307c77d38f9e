/*
 * Starts an engine on a manual clock and runs it.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

int main() {
    platform::Engine engine(std::make_unique<platform::ManualClock>());
    engine.Run(10);
    return 0;
}
