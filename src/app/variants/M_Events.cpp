/*
 * Turns game events into colon-separated names and passes them to the analytics SDK, while the
 * start and finish of a game go to the ads SDK as separate calls. Most design events leave at
 * once; those sent through SendLater wait in a routine on this component. Two events are limited
 * to one per installation by flags in PlayerPrefs.
 */
#include "app/variants/M_Events.h"

#include "app/variants/AB.h"
#include "data/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/PlayerPrefs.h"

using namespace platform;

namespace {
void Design(const std::string& name) {
    sdk::Sdk::Analytics().DesignEvent(name);
}

// The name is taken by value so that it lives in the coroutine; a reference could dangle once the
// caller has returned during the three frames.
Routine AfterThreeFrames(std::string name) {
    for (int i = 0; i < 3; ++i) co_await EndOfFrame();
    Design(name);
}
}  // namespace

M_Events* M_Events::I() {
    if (II) return II;
    // Covers a call made before Awake has registered the instance; the result is null when no such
    // object is found.
    if (auto* go = GameObject::Find("M_Events")) II = go->GetComponent<M_Events>();
    return II;
}

void M_Events::Awake() {
    II = this;
}
void M_Events::OnDestroy() {
    // A newer instance that has already registered itself is left in place.
    if (II == this) II = nullptr;
}

void M_Events::SendLater(std::string eventName) {
    StartRoutine(AfterThreeFrames(std::move(eventName)));
}

void M_Events::CurrentAB(const std::string& type) {
    if (PlayerPrefs::GetInt(PrefKeys::FirstAB, PrefKeys::FirstABDefault) != 0) return;
    // The flag is set before the delayed send, so a second call within those three frames does not
    // queue the event again.
    PlayerPrefs::SetInt(PrefKeys::FirstAB, 1);
    SendLater("CurrentAB:" + (type.empty() ? std::string(ABName(static_cast<AB>(-1))) : type));
}

void M_Events::TournamentFirstBattle() {
    if (PlayerPrefs::GetInt(PrefKeys::TournamentFirstBattle, PrefKeys::TournamentFirstBattleDefault) != 0)
        return;
    PlayerPrefs::SetInt(PrefKeys::TournamentFirstBattle, 1);
    Design("TournamentFirstBattle");
}

void M_Events::UpgradeMeta(int step) {
    Design("UpgradeMeta:" + std::to_string(step));
}
void M_Events::RandomUnlockButtonClick() {
    Design("RandomUnlock");
}
void M_Events::Booster(int levelNumber, const std::string& type) {
    // Level 3 with type "X" gives "Booster:LevelNumber_3:X".
    Design("Booster:LevelNumber_" + std::to_string(levelNumber) + ":" + type);
}
void M_Events::BalistaOpened(int levelNumber) {
    Design("Balista:LevelNumber_" + std::to_string(levelNumber));
}
void M_Events::UpgradesInGame(int levelNumber) {
    Design("UpgradesInGame:LevelNumber_" + std::to_string(levelNumber));
}
void M_Events::NeutraizedCastle(int levelNumber) {
    Design("NeutraizedCastle:LevelNumber_" + std::to_string(levelNumber));
}
void M_Events::RewardedVideoShow(const std::string& type) {
    SendLater("RewardedVideoShow:" + type);
}
void M_Events::OnGameStarted(const std::string& levelNumber) {
    sdk::Sdk::Ads().GameStarted(levelNumber);
}
void M_Events::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
    sdk::Sdk::Ads().GameFinished(levelComplete, score, levelNumber);
}
