#pragma once

namespace app {

// The bricksiege program: options, data folder, log, engine, scenes, frame loop.
// Returns the process exit code.
int Main(int argc, char** argv);

}  // namespace app
