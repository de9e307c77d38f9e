#pragma once
#include <string>

#include "app/flow/AnvilScene.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class Animator;
}

// One covering transition: covers the screen, loads the target while it holds
// the cover, and uncovers when the load (or for the Game scene, the level) is in.
class Transition : public platform::Component {
public:
    platform::Animator* animator = nullptr;
    AnvilScene targetScene = AnvilScene::None;
    float prevSpeed = 1;

    // Raised at the cover point when leaving a menu-world scene, so the skin-unlock panel closes.
    static inline platform::Event<> OnCloseUnlockPanel;

    void TranslateScene(AnvilScene scene, bool hideInterStatial, const std::string& FS_Type);
    void AnimEvent();
    void BootCompleted();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::EventHandle restoreHandle_, eventHandle_;
};
