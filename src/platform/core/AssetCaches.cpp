/*
 * Keeps one process-wide list of caches, guarded by a mutex, each with a callback that purges it.
 * A release pass copies the list and runs the callbacks without the lock, adding up the counts
 * they return.
 */
#include "platform/core/AssetCaches.h"

#include <malloc.h>

#include <mutex>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

namespace {
struct Entry {
    int id;
    std::string name;
    AssetCaches::Purge purge;
};
struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    int nextId = 1;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

int AssetCaches::Register(std::string name, Purge purge) {
    std::lock_guard lock(R().mutex);
    int id = R().nextId++;
    R().entries.push_back({id, std::move(name), std::move(purge)});
    return id;
}

void AssetCaches::Unregister(int id) {
    std::lock_guard lock(R().mutex);
    std::erase_if(R().entries, [id](const Entry& e) { return e.id == id; });
}

size_t AssetCaches::UnloadUnusedAssets() {
    std::vector<Entry> entries;
    {
        std::lock_guard lock(R().mutex);
        // Working from a copy also lets a purge register or unregister without deadlocking here.
        // An entry removed meanwhile still runs from the copy.
        entries = R().entries;  // a purge may take its own cache's lock
    }
    size_t released = 0;
    for (auto& e : entries) {
        size_t n = e.purge ? e.purge() : 0;
        if (n) log::Debug(Str("Released ", n, " unused ", e.name));
        released += n;
    }
    return released;
}

void AssetCaches::CollectGarbage() {
    malloc_trim(0);
}

}  // namespace platform
