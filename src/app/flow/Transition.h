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
    platform::Ref<platform::Animator> animator;
    AnvilScene targetScene = AnvilScene::None;
    float prevSpeed = 1;

    // Raised at the cover point when leaving a menu-world scene, so the skin-unlock panel closes.
    static inline platform::Event<> OnCloseUnlockPanel;

    // Refused (and logged) while this transition is busy with another change.
    void TranslateScene(AnvilScene scene, bool hideInterStatial, const std::string& FS_Type);
    void AnimEvent();
    void BootCompleted();

    // From the request until the target has loaded and the cover may lift: a second tap
    // in that time must not load the target twice or ask for a second interstitial.
    bool InProgress() const { return inProgress_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Uncover();
    platform::EventHandle restoreHandle_, eventHandle_;
    bool inProgress_ = false;
    bool loadStarted_ = false;  // the cover point was reached and the target's load asked for
};
