#pragma once
#include <string>
#include <vector>

#include "app/AB.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
}

// The tester's variant list and reset control. The scene wires them to its widgets.
struct ABDropdown {
    std::vector<std::string> options;
    int value = 0;
    platform::Event<int> onValueChanged;
    platform::GameObject* panel = nullptr;  // shown only in the debug set-up

    void Choose(int index) {
        value = index;
        onValueChanged.Invoke(index);
    }
};
struct ABResetButton {
    bool interactable = true;
    platform::Event<> onClick;
};

// Fixes the A/B variant for the run from the SDK's cohort, then starts the game.
class M_AB : public platform::Component {
public:
    AB CurrentAB = AB::Control1;  // scene setting until the cohort is known
    bool IsDebug = false;
    ABDropdown* ABChangeDropdown = nullptr;
    ABResetButton* ResetButton = nullptr;
    std::vector<std::string> ABList;

    static inline M_AB* II = nullptr;
    static M_AB* Singleton();

    // MetaRanking counts as active in every run; any other variant only when current.
    static bool CurrentABCheck(AB aB);
    static bool IsWinAB(AB aB) { return aB == AB::MetaRanking; }

    // The variant a cohort selects, given the SDK's test names; `fallback` when the
    // cohort is not among them, Control1 when there is no cohort, -1 for a listed
    // cohort the game does not know.
    static AB ChooseVariant(const std::string* cohort, const std::vector<std::string>& testNames,
                            AB fallback);

    void ChangeAB();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::EventHandle dropdownHandle_, resetHandle_;
};
