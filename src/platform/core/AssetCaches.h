#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Caches of loaded assets register here, so a scene change can release whatever
// nothing uses any more.
class AssetCaches {
public:
    // Drops the cache's unused entries and says how many went.
    using Purge = std::function<size_t()>;
    static int Register(std::string name, Purge purge);
    static void Unregister(int id);
    // Every registered cache lets go of assets that nothing references; returns how many.
    static size_t UnloadUnusedAssets();
    // Hands freed heap memory back to the system: the nearest thing to a collection here.
    static void CollectGarbage();
};

}  // namespace platform
