#include "battle/GameTimer.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"

using namespace platform;

GameTimer* GameTimer::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<GameTimer>(true);
}

void GameTimer::Awake() {
    if (!instance_) instance_ = this;
}

void GameTimer::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void GameTimer::Start() {}

void GameTimer::Update() {}

void GameTimer::ShowFSIfUpgradeFsAvailable() {}

std::string GameTimer::GetSurvided() const {
    return FormatClock(timePassed);
}

std::string GameTimer::FormatClock(float v) {
    v += 1;
    int minutes = static_cast<int>(std::floor(v / 60));
    int seconds = static_cast<int>(std::floor(std::fmod(v, 60.0f)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}
