/*
 * Turns an address into a game object without reading the disk on the main thread.
 * InstantiateAsync finds the file and queues a job, one worker thread parses the JSON, and a task
 * posted to the engine brings the result back to Finish, which picks a loader and runs the
 * callback. The mutex guards the job queue, the in-flight count and the stop flags. Callbacks,
 * loaders and folders are used without it, so they belong to the main thread.
 */
#include "platform/storage/AssetService.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/Resources.h"

namespace platform {

using nlohmann::json;

namespace {
// Whole path segments only: "prop" covers "prop/x" but not "props/x".
bool PrefixMatches(const std::string& key, const std::string& address) {
    // An empty key matches nothing. A key ending in a slash needs no further separator: "prop/"
    // covers "prop/x". The index into the address is in range, since the lengths differ and the
    // key is a prefix.
    if (key.empty() || address.compare(0, key.size(), key) != 0) return false;
    return address.size() == key.size() || key.back() == '/' || address[key.size()] == '/';
}
}  // namespace

// The outcome of one read, a document or an error, built on the worker and then read on the main
// thread.
struct AssetService::Parsed {
    Result<json> doc;
};

AssetService::AssetService(Engine& engine)
    : engine_(engine),
      self_(std::make_shared<AssetService*>(this)),
      deterministic_(engine.clock().IsManual()) {}

AssetService::~AssetService() {
    Stop();
}

void AssetService::OnShutdown() {
    Stop();
}

// The worker posts a completion before lowering the count, so when the count reaches zero every
// finished read is already queued with the engine. With a manual clock each frame waits for that;
// otherwise only high priority waits, for a bounded time.
void AssetService::OnFrameEnd() {
    if (!deterministic_) {
        if (priority_ != Priority::High) return;
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, HighPriorityWait, [this] { return inFlight_ == 0 || stopping_; });
        return;
    }
    std::unique_lock lock(mutex_);
    // A bound, so a stuck disk read stalls a headless run visibly instead of for ever.
    if (!idle_.wait_for(lock, std::chrono::seconds(10), [this] { return inFlight_ == 0 || stopping_; }))
        log::Write(LogLevel::Warn, "assets", Str(inFlight_, " asset read(s) still running after 10 s"));
}

// Both OnShutdown and the destructor come here, so a second call returns early. Clearing the queue
// leaves the in-flight count above zero, which is why the waits also test the stop flag.
void AssetService::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopping_ = true;
        stopped_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    // The mutex must be free here, because a worker in the middle of a read takes it again before
    // it can exit.
    if (worker_.joinable()) worker_.join();
    // Completions already posted find the service gone and do nothing.
    self_.reset();
    // Requests still pending are dropped without their callbacks being called.
    callbacks_.clear();
}

void AssetService::RegisterLoader(std::string key, Loader loader) {
    loaders_[std::move(key)] = std::move(loader);
}

void AssetService::MapAddresses(std::string prefix, std::string folder) {
    folders_[std::move(prefix)] = std::move(folder);
}

// The longest mapped prefix wins, compared as plain text rather than by path segment. The folder
// goes in front of the whole address: with "prop" mapped to "art", "prop/x" becomes "art/prop/x",
// and loader keys are later matched against that longer form.
void AssetService::InstantiateAsync(std::string address, Callback callback) {
    {
        const std::string* folder = nullptr;
        size_t best = 0;
        for (auto& [prefix, f] : folders_)
            if (!prefix.empty() && prefix.size() > best && address.compare(0, prefix.size(), prefix) == 0) {
                folder = &f;
                best = prefix.size();
            }
        if (folder) address = *folder + "/" + address;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            log::Write(LogLevel::Warn, "assets", Str("'", address, "' requested after shutdown; ignored"));
            return;
        }
    }
    uint64_t id = nextId_++;
    // Stored before the file lookup, since Fail finds the callback by its id.
    callbacks_[id] = std::move(callback);
    auto file = Resources::FileFor(address);
    if (!file) {
        Fail(id, file.error());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({id, std::move(address), std::move(*file)});
        ++inFlight_;
        // One worker, started on first use: most test worlds never load an asset.
        if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    }
    wake_.notify_one();
}

void AssetService::WorkerLoop() {
    // Reading the token on this thread is sound because Stop resets it only after joining the
    // worker.
    std::weak_ptr<AssetService*> self = self_;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping takes precedence over any jobs left.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::error_code ec;
        // On failure file_size returns the largest possible value, so the error code must be
        // tested before the size is compared. Such a file still goes to LoadJson.
        const uintmax_t bytes = std::filesystem::file_size(job.file, ec);
        auto parsed = std::make_shared<Parsed>(Parsed{
            !ec && bytes > MaxFileBytes
                ? Result<json>::Fail(Str(job.file.string(), ": ", bytes, " bytes; an asset file may hold at most ", MaxFileBytes))
                : LoadJson(job.file)});
        engine_.PostToMainThread([self, id = job.id, address = std::move(job.address), parsed] {
            auto alive = self.lock();
            if (alive && *alive) (*alive)->Finish(id, address, *parsed);
        });
        {
            std::lock_guard lock(mutex_);
            --inFlight_;
        }
        idle_.notify_all();
    }
}

// Reports through a posted task, so the requester does not get its callback inside
// InstantiateAsync. The entry is erased before the call, which keeps it to one call and lets the
// callback make new requests.
void AssetService::Fail(uint64_t id, std::string error) {
    std::weak_ptr<AssetService*> self = self_;
    engine_.PostToMainThread([self, id, error = std::move(error)] {
        auto alive = self.lock();
        if (!alive || !*alive) return;
        AssetService& s = **alive;
        auto it = s.callbacks_.find(id);
        if (it == s.callbacks_.end()) return;
        Callback cb = std::move(it->second);
        s.callbacks_.erase(it);
        log::Write(LogLevel::Warn, "assets", error);
        if (cb) cb(nullptr, error);
    });
}

// A path match beats the document's "kind", and the longest key wins: for "ui/menu/start",
// "ui/menu" (7) beats "ui" (2). Without a path match, "kind" must equal a registered key exactly.
// The key is written only when a loader is found.
const AssetService::Loader* AssetService::FindLoader(const std::string& address, const json& doc,
                                                     std::string& key) const {
    const Loader* best = nullptr;
    size_t bestLength = 0;
    for (auto& [k, loader] : loaders_) {
        if (PrefixMatches(k, address) && k.size() > bestLength) {
            best = &loader;
            bestLength = k.size();
            key = k;
        }
    }
    if (best) return best;
    if (doc.is_object()) {
        auto kind = doc.find("kind");
        if (kind != doc.end() && kind->is_string()) {
            auto it = loaders_.find(kind->get<std::string>());
            if (it != loaders_.end()) {
                key = it->first;
                return &it->second;
            }
        }
    }
    return nullptr;
}

void AssetService::Finish(uint64_t id, const std::string& address, const Parsed& parsed) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;
    Callback cb = std::move(it->second);
    callbacks_.erase(it);

    GameObject* object = nullptr;
    std::string error;
    if (!parsed.doc) {
        error = parsed.doc.error();
    } else {
        std::string key;
        const Loader* loader = FindLoader(address, *parsed.doc, key);
        if (!loader) {
            error = Str("no loader for asset '", address, "'");
        } else {
            try {
                // If the loader throws, the assignment never happens, so the object stays null
                // beside the error text.
                object = (*loader)(*parsed.doc, address);
                if (!object) error = Str("loader '", key, "' made no object for '", address, "'");
            } catch (const std::exception& e) {
                error = Str("loader '", key, "' failed on '", address, "': ", e.what());
            }
        }
    }
    if (!error.empty()) log::Write(LogLevel::Warn, "assets", error);
    // A request without a callback has still run its loader by this point.
    if (!cb) return;
    try {
        cb(object, error);
    } catch (const std::exception& e) {
        log::Write(LogLevel::Error, "assets", Str("callback for '", address, "' threw: ", e.what()));
    }
}

}  // namespace platform
