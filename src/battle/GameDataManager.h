#pragma once
#include "platform/core/Component.h"

class GameManager;
class UserDataManager;

// Turns an outcome into saved progress and analytics.
class GameDataManager : public platform::Component {
public:
    ::UserDataManager* UserDataManager = nullptr;  // the shared one (application container)
    platform::Ref<::GameManager> GameManager;

    void SaveProgress(bool isWin);

protected:
    void Awake() override;
};
