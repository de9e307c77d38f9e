#pragma once
#include <string>

#include "app/flow/AnvilScene.h"
#include "platform/core/Component.h"

class Transition;

// The one entry point for every scene change.
class SceneTransition : public platform::Component {
public:
    static inline SceneTransition* Singleton = nullptr;

    // The two covers live in the surviving transition object; Refs, as a scene tool may drop one.
    platform::Ref<Transition> StandartTransition;
    platform::Ref<Transition> MetaTransition;

    // Ignored (and logged) while either transition is still carrying a change.
    void TranslateScene(AnvilScene scene, bool hideInterStatial, const std::string& FS_Type,
                        bool ForceLoadMetaTransition);
    // A change requested whose target has not yet loaded.
    bool InProgress() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};
