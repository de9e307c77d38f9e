/*
 * Settles which A/B variant the run uses and answers questions about it through the static II. In
 * a normal run Start asks the SDK for the cohort, turns it into CurrentAB and then initialises the
 * installer. In debug mode Start leaves both steps to the tester, whose dropdown choice reaches
 * ChangeAB. CurrentAB is set before Initialize on both paths.
 */
#include "app/M_AB.h"

#include <algorithm>

#include "app/OpeningInstaller.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/Sdk.h"

using namespace platform;

// A failed search isn't remembered: II stays null and the next call looks again.
M_AB* M_AB::Singleton() {
    if (II) return II;
    if (auto* go = GameObject::Find("M_AB")) II = go->GetComponent<M_AB>();
    return II;
}

bool M_AB::CurrentABCheck(AB aB) {
    if (aB == AB::MetaRanking) return true;
    M_AB* ab = Singleton();
    return ab && ab->CurrentAB == aB;
}

// Spaces are removed from the test names but not from the cohort, so cohort "GroupA" matches the
// test name "Group A", while a cohort that contains a space never matches.
AB M_AB::ChooseVariant(const std::string* cohort, const std::vector<std::string>& testNames, AB fallback) {
    if (!cohort) return AB::Control1;
    std::vector<std::string> cleaned;
    for (std::string name : testNames) {
        std::erase(name, ' ');
        cleaned.push_back(std::move(name));
    }
    if (std::find(cleaned.begin(), cleaned.end(), *cohort) == cleaned.end()) return fallback;
    for (int i = 0; i < static_cast<int>(AB::ChildCount); ++i)
        if (*cohort == ABName(static_cast<AB>(i))) return static_cast<AB>(i);
    return static_cast<AB>(-1);
}

void M_AB::Awake() {
    II = this;
    if (!IsDebug) {
        if (ABChangeDropdown && ABChangeDropdown->panel) ABChangeDropdown->panel->SetActive(false);
        return;
    }
    if (ResetButton)
        resetHandle_ = ResetButton->onClick.Subscribe([this] { ResetButton->interactable = false; });
    if (ABChangeDropdown) {
        ABChangeDropdown->options.clear();
        // Options follow the enum's order because ChangeAB casts the chosen index straight to AB.
        for (int i = 0; i < static_cast<int>(AB::ChildCount); ++i)
            ABChangeDropdown->options.emplace_back(ABName(static_cast<AB>(i)));
        for (int i = 0; i < 5; ++i) ABChangeDropdown->options.emplace_back("-");
        dropdownHandle_ = ABChangeDropdown->onValueChanged.Subscribe([this](int) { ChangeAB(); });
        if (ABChangeDropdown->panel) ABChangeDropdown->panel->SetActive(true);
    }
}

void M_AB::Start() {
    ABList.clear();
    for (int i = 0; i < static_cast<int>(AB::ChildCount); ++i)
        ABList.emplace_back(ABName(static_cast<AB>(i)));
    if (IsDebug) return;  // the tester chooses

    auto& sdk = sdk::Sdk::Ads();
    std::optional<std::string> cohort = sdk.GetCohort();
    // The test names are requested only when there is a cohort, since ChooseVariant returns
    // Control1 without reading them otherwise.
    CurrentAB = ChooseVariant(cohort ? &*cohort : nullptr,
                              cohort ? sdk.GetABTests() : std::vector<std::string>{}, CurrentAB);
    if (auto* installer = OpeningInstaller::Current()) installer->Initialize();
}

void M_AB::ChangeAB() {
    if (!ABChangeDropdown) return;
    CurrentAB = static_cast<AB>(ABChangeDropdown->value);
    if (auto* installer = OpeningInstaller::Current()) installer->Initialize();
    if (ABChangeDropdown->panel) ABChangeDropdown->panel->SetActive(false);
}

// The handlers capture this, so they must not outlive the component. II is cleared only if it
// still points here, as a later Awake may have replaced it.
void M_AB::OnDestroy() {
    if (ABChangeDropdown) ABChangeDropdown->onValueChanged.Unsubscribe(dropdownHandle_);
    if (ResetButton) ResetButton->onClick.Unsubscribe(resetHandle_);
    if (II == this) II = nullptr;
}
