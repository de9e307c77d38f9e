/*
 * Routes a scene change to one of two covers and refuses it while either is busy. The chosen
 * Transition does the animating and loading; this component only picks it and offers itself
 * through Singleton.
 */
#include "app/flow/SceneTransition.h"

#include "app/flow/Transition.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

void SceneTransition::Awake() {
    Singleton = this;
}

void SceneTransition::OnDestroy() {
    if (Singleton == this) Singleton = nullptr;
}

bool SceneTransition::InProgress() const {
    return (StandartTransition && StandartTransition->InProgress()) ||
           (MetaTransition && MetaTransition->InProgress());
}

void SceneTransition::TranslateScene(AnvilScene scene, bool hideInterStatial, const std::string& FS_Type,
                                     bool ForceLoadMetaTransition) {
    // One change at a time, whichever cover carries it.
    for (Transition* busy : {StandartTransition.get(), MetaTransition.get()}) {
        // Both covers are checked here because a Transition refuses only its own second change;
        // the other cover could otherwise start a competing load.
        if (busy && busy->InProgress()) {
            log::Warn(Str("SceneTransition: a change to ", AnvilSceneName(busy->targetScene),
                          " is in progress; the change to ", AnvilSceneName(scene), " is ignored"));
            return;
        }
    }
    // Leaving the scene with build index 1 takes the meta cover even when it is not forced.
    bool fromMeta = Engine::Get().scenes().GetActiveScene().buildIndex() == 1;
    Transition* t = (fromMeta || ForceLoadMetaTransition) ? MetaTransition.get() : StandartTransition.get();
    if (!t) {
        log::Error("SceneTransition: no transition object set");
        return;
    }
    t->TranslateScene(scene, hideInterStatial, FS_Type);
}
