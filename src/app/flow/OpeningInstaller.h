#pragma once
#include "app/flow/AnvilScene.h"
#include "platform/core/Component.h"

namespace platform {
class DiContainer;
}

// Start-up: binds the shared player-data services into the application-wide
// container (loading the record at once) and picks the first scene.
class OpeningInstaller : public platform::Component {
public:
    static OpeningInstaller* Current();

    void InstallBindings(platform::DiContainer& applicationContainer);
    // Frame rate, then the first scene by the saved level.
    void Initialize();

    // Game below level 3, else Meta.
    static AnvilScene FirstScene(int savedLevel);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline OpeningInstaller* current_ = nullptr;
};
