#include "app/flow/Transition.h"

#include "app/flow/AnvilSceneManager.h"
#include "app/flow/TransitionController.h"
#include "app/variants/AB.h"
#include "app/variants/M_AB.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/Sdk.h"

using namespace platform;

void Transition::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    if (!animator) return;
    if (!animator->controller()) animator->SetController(TransitionController::Get());
    eventHandle_ = animator->animationEvent.Subscribe([this](const std::string& name) {
        if (name == "AnimEvent") AnimEvent();
    });
}

void Transition::OnDestroy() {
    AnvilSceneManager::OnSceneLoadCompleted.Unsubscribe(restoreHandle_);
    if (animator) animator->animationEvent.Unsubscribe(eventHandle_);
}

void Transition::TranslateScene(AnvilScene scene, bool hideInterStatial, const std::string& FS_Type) {
    if (inProgress_) {
        log::Warn(Str("Transition: a change to ", AnvilSceneName(targetScene),
                      " is in progress; the change to ", AnvilSceneName(scene), " is ignored"));
        return;
    }
    inProgress_ = true;
    loadStarted_ = false;
    auto& ads = sdk::Sdk::Ads();
    if (Engine::Get().scenes().GetActiveScene().buildIndex() == 2 && !hideInterStatial &&
        ads.IsInterstitialAvailable())
        ads.ShowInterstitial([] {}, false, FS_Type);  // the transition does not wait for it
    targetScene = scene;
    if (animator) animator->SetTrigger("Translate");
}

void Transition::AnimEvent() {
    if (Engine::Get().scenes().GetActiveScene().buildIndex() != 0 &&
        (M_AB::CurrentABCheck(AB::Meta) || M_AB::CurrentABCheck(AB::MetaRanking)))
        OnCloseUnlockPanel.Invoke();
    if (animator) {
        prevSpeed = animator->speed;
        animator->speed = 0;
    }
    loadStarted_ = true;
    if (targetScene == AnvilScene::Game) {
        // Held covered until the level has arrived (BootCompleted).
        AnvilSceneManager::LoadScene(AnvilScene::Game);
        return;
    }
    // One restore per load: the handler removes itself so repeated changes do not pile up.
    AnvilSceneManager::OnSceneLoadCompleted.Unsubscribe(restoreHandle_);
    restoreHandle_ = AnvilSceneManager::OnSceneLoadCompleted.Subscribe([this](AnvilScene) {
        if (animator) animator->speed = prevSpeed;
        Uncover();
        AnvilSceneManager::OnSceneLoadCompleted.Unsubscribe(restoreHandle_);
        restoreHandle_ = {};
    });
    AnvilSceneManager::LoadScene(targetScene);
}

void Transition::BootCompleted() {
    if (animator) animator->speed = 1;
    // Only the change that is waiting for a level ends here; a change on its way
    // elsewhere keeps its own course.
    if (inProgress_ && loadStarted_ && targetScene == AnvilScene::Game) Uncover();
}

void Transition::Uncover() {
    // From here the new scene is in and the cover lifts: a change asked for now is a new
    // one, which the animation plays once the cover is up.
    inProgress_ = loadStarted_ = false;
}
