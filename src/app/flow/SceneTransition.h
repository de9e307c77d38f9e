#pragma once
#include <string>

#include "app/flow/AnvilScene.h"
#include "platform/core/Component.h"

class Transition;

// The one entry point for every scene change.
class SceneTransition : public platform::Component {
public:
    static inline SceneTransition* Singleton = nullptr;

    Transition* StandartTransition = nullptr;
    Transition* MetaTransition = nullptr;

    void TranslateScene(AnvilScene scene, bool hideInterStatial, const std::string& FS_Type,
                        bool ForceLoadMetaTransition);

protected:
    void Awake() override;
    void OnDestroy() override;
};
