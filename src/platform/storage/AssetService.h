#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class GameObject;

// Builds objects from asset files without stalling the frame: the file is read and
// parsed on a worker thread, then the loader for its kind builds the object on the
// main thread and the callback gets it there (or null and an error text). The
// worker is joined on shutdown; callbacks still pending then never run.
//
// On a manual clock (tests, headless runs) each frame ends by waiting for the reads
// in flight, so an asset appears on the same frame in every run, whatever the
// thread timing; on the real clock the frame never waits.
class AssetService : public EngineSystem {
public:
    using Loader = std::function<GameObject*(const nlohmann::json& doc, const std::string& address)>;
    using Callback = std::function<void(GameObject* object, const std::string& error)>;

    // Asset files come from outside: one larger than this is refused unread.
    static constexpr uintmax_t MaxFileBytes = 16u << 20;

    explicit AssetService(Engine& engine);
    ~AssetService() override;

    // `key` matches a leading part of the address in whole segments ("fighters" or
    // "fighters/" covers "fighters/hero"; the longest wins) or, failing
    // that, the document's "kind" field.
    void RegisterLoader(std::string key, Loader loader);
    // Main thread. The callback always runs on a later frame, never inside this call.
    void InstantiateAsync(std::string address, Callback callback);
    // Requests whose callback has not run yet.
    size_t pending() const { return callbacks_.size(); }
    // Whether frames wait for reads in flight (default: when the engine's clock is manual).
    void SetDeterministic(bool on) { deterministic_ = on; }
    // High: on the real clock a frame waits up to HighPriorityWait for the reads in flight, so
    // an asset asked for behind a covered screen lands sooner (slower frames nobody sees).
    enum class Priority { Normal, High };
    static constexpr std::chrono::milliseconds HighPriorityWait{50};
    void SetPriority(Priority p) { priority_ = p; }
    Priority priority() const { return priority_; }
    // Addresses starting with `prefix` are files in `folder`: "LVL3" reads "levels/LVL3.json",
    // and the loaders see the address with its folder ("levels/LVL3").
    void MapAddresses(std::string prefix, std::string folder);

    SystemPhase phase() const override { return SystemPhase::EndOfFrame; }
    void OnFrameEnd() override;
    void OnShutdown() override;

private:
    struct Job {
        uint64_t id;
        std::string address;
        std::filesystem::path file;
    };
    struct Parsed;

    void WorkerLoop();
    void Finish(uint64_t id, const std::string& address, const Parsed& parsed);
    void Fail(uint64_t id, std::string error);
    const Loader* FindLoader(const std::string& address, const nlohmann::json& doc, std::string& key) const;
    void Stop();

    Engine& engine_;
    std::map<std::string, Loader> loaders_;
    std::map<std::string, std::string> folders_;  // address prefix -> folder
    Priority priority_ = Priority::Normal;
    std::map<uint64_t, Callback> callbacks_;
    uint64_t nextId_ = 1;
    // Posted completions check this before touching the service.
    std::shared_ptr<AssetService*> self_;

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    size_t inFlight_ = 0;  // queued or being read, not yet posted
    bool deterministic_;
    bool stopping_ = false;
    bool stopped_ = false;
    std::thread worker_;
};

}  // namespace platform
