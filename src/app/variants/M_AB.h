#pragma once
#include <string>
#include <vector>

#include "app/variants/AB.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Scene;
namespace ui {
class Button;
class Dropdown;
}  // namespace ui
}  // namespace platform

// Fixes the A/B variant for the run from the SDK's cohort, then starts the game.
class M_AB : public platform::Component {
public:
    AB CurrentAB = AB::Control1;  // scene setting until the cohort is known
    bool IsDebug = false;
    platform::Ref<platform::ui::Dropdown> ABChangeDropdown;
    platform::Ref<platform::ui::Button> ResetButton;
    // The tester's panel around the drop-down; the drop-down's own object when unset.
    platform::Ref<platform::GameObject> ABChangePanel;
    std::vector<std::string> ABList;

    static inline M_AB* II = nullptr;
    static M_AB* Singleton();

    // MetaRanking counts as active in every run; any other variant only when current.
    static bool CurrentABCheck(AB aB);
    // The current variant's name for events and logs; "Unknown" for -1 or without M_AB.
    static std::string CurrentABName();
    static bool IsWinAB(AB aB) { return aB == AB::MetaRanking; }

    // The variant a cohort selects, given the SDK's test names; `fallback` when the
    // cohort is not among them, Control1 when there is no cohort, -1 for a listed
    // cohort the game does not know.
    static AB ChooseVariant(const std::string* cohort, const std::vector<std::string>& testNames,
                            AB fallback);

    void ChangeAB();
    // Number of "-" entries after the variant names in the tester's list.
    static constexpr int kBlankEntries = 5;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::GameObject* Panel() const;
    // Opening's installer picks the first scene; it waits while a scene change is still
    // uncovering, which would refuse the new one.
    void InitializeOpening();
    void OnSceneLoaded(platform::Scene& scene);
    platform::EventHandle dropdownHandle_, resetHandle_, sceneLoadedHandle_;
    platform::RoutineHandle initializeRoutine_;
    bool chosen_ = false;  // the variant of this run is fixed
};
