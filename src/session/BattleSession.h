#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "session/BattleSummary.h"
#include "session/BattleTally.h"

class GameManager;
class UserDataManager;
namespace platform {
class Scene;
}

// Follows a run's battles through their events: the start signal opens a tally, an outcome
// closes it and takes the battle's figures and state hash; the summary goes out once the
// result has been left (the next scene has started: coins paid by the result screens are
// in by then) or when the run ends. When driving (autoplay) it also leaves each result
// through its button, tapped as a player taps it, and ends the run after `battles`.
// A battle that reaches no outcome within `stallSeconds` of unscaled game time after the
// previous one (or the start) stops the run as stalled.
class BattleSession final : public platform::EngineSystem {
public:
    struct Settings {
        int battles = 1;            // the run ends once this many summaries are out; 0: never
        bool drive = false;         // tap the result screens' buttons to go on
        double stallSeconds = 900;  // unscaled game seconds to reach the next outcome; <= 0: no bound
        double leaveSeconds = 60;   // unscaled seconds for the last result to be left before its summary goes out anyway
        int finger = 1;             // the finger its taps use (the bot steers with 0)
        std::function<void(const BattleSummary&)> report;  // each summary as it goes out
    };

    BattleSession(platform::Engine& engine, Settings settings);
    ~BattleSession() override;

    // It may queue taps: an input source, after the bots.
    platform::SystemPhase phase() const override { return platform::SystemPhase::InputSources; }
    void OnInput() override;
    void OnShutdown() override;
    // The run is over: a battle whose result is still showing has its summary go out now.
    void EndRun();

    const std::vector<BattleSummary>& summaries() const { return summaries_; }
    bool stalled() const { return stalled_; }
    const std::string& stallMessage() const { return stallMessage_; }
    // A battle has started and has no outcome yet.
    bool inBattle() const { return started_ && !pending_; }
    const BattleTally& tally() const { return tally_; }

private:
    void OnSceneLoaded(platform::Scene& scene);
    void Attach(GameManager* gm);
    void Detach();
    void OnStart();
    void OnOutcome(const char* outcome);
    void Emit(const std::string& nextScene);
    void PressOnward();
    void Stall(const std::string& why);
    UserDataManager* Users() const;
    double Now() const;

    platform::Engine& engine_;
    Settings settings_;
    BattleTally tally_;
    std::vector<BattleSummary> summaries_;
    platform::EventHandle loadedHandle_, defeatedHandle_;
    platform::Ref<GameManager> gm_;
    platform::EventHandle startHandle_, winHandle_, lossHandle_, timeUpHandle_;
    bool started_ = false;
    BattleSummary startSummary_;            // what is known at the start signal
    std::optional<BattleSummary> pending_;  // outcome reached, result not left yet
    double startTime_ = 0;
    int startFrame_ = 0;
    double waitingSince_ = 0;  // unscaled: since the last outcome or the start of the run
    double outcomeAt_ = 0;
    double nextPressAt_ = 0;
    bool stalled_ = false;
    std::string stallMessage_;
};
