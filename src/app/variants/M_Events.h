#pragma once
#include <string>

#include "platform/core/Component.h"

// The one place that sends analytics: progression events to the
// advertising-and-analytics SDK, design events to the analytics SDK.
class M_Events : public platform::Component {
public:
    static inline M_Events* II = nullptr;
    static M_Events* I();

    // Once per installation; sent three frames later. `type` is the variant's name
    // (M_AB::CurrentABName); an empty one is sent as "Unknown".
    void CurrentAB(const std::string& type);
    void TournamentFirstBattle();
    void UpgradeMeta(int step);
    void RandomUnlockButtonClick();
    void Booster(int levelNumber, const std::string& type);
    void BalistaOpened(int levelNumber);
    void UpgradesInGame(int levelNumber);
    void NeutraizedCastle(int levelNumber);
    // Sent three frames later.
    void RewardedVideoShow(const std::string& type);
    void OnGameStarted(const std::string& levelNumber);
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SendLater(std::string eventName);
};
