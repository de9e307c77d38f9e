#pragma once

namespace platform::detail {

// Detour's heap blocks come from size-class free lists kept per thread: the tile cache
// rebuilds carved tiles whenever an obstacle moves, and each rebuild would otherwise
// cost a dozen mallocs. Installed once, before the first navigation mesh is made.
void InstallNavBlocks();

}  // namespace platform::detail
