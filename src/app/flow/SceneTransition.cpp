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

void SceneTransition::TranslateScene(AnvilScene scene, bool hideInterStatial, const std::string& FS_Type,
                                     bool ForceLoadMetaTransition) {
    bool fromMeta = Engine::Get().scenes().GetActiveScene().buildIndex() == 1;
    Transition* t = (fromMeta || ForceLoadMetaTransition) ? MetaTransition : StandartTransition;
    if (!t) {
        log::Error("SceneTransition: no transition object set");
        return;
    }
    t->TranslateScene(scene, hideInterStatial, FS_Type);
}
