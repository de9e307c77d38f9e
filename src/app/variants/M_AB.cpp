/*
 * Settles the variant and then lets the current OpeningInstaller start the game. In a normal run
 * Start asks the SDK for the cohort and maps it through ChooseVariant; in a debug run the choice
 * waits until the drop-down triggers ChangeAB. Both paths set chosen_ and end in
 * InitializeOpening, and a later load of scene 0 repeats just that last step with the variant
 * kept. Other code reads the result through static methods that find the instance with Singleton.
 */
#include "app/variants/M_AB.h"

#include <algorithm>

#include "app/flow/OpeningInstaller.h"
#include "app/flow/SceneTransition.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/Sdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"

using namespace platform;

M_AB* M_AB::Singleton() {
    if (II) return II;
    // Without an M_AB (a bare Game scene) every fighter asks each frame, and each search
    // walks every object. An M_AB registers itself when it wakes, so the search only
    // catches one not awake yet: a fruitless one waits a few frames before it is repeated.
    constexpr int kMissFrames = 30;
    // A miss is remembered per thread and together with its engine, so a different engine is
    // searched at once.
    thread_local const Engine* missEngine = nullptr;
    thread_local int missFrame = -1;
    Engine* engine = Engine::TryGet();
    if (!engine) return nullptr;
    const int frame = engine->time().frameCount();
    // After a miss at frame 100 the next search comes at frame 130. A frame number below the
    // recorded one also ends the wait, since the count must have started again.
    if (engine == missEngine && frame >= missFrame && frame - missFrame < kMissFrames) return nullptr;
    if (auto* go = GameObject::Find("M_AB")) II = go->GetComponent<M_AB>();
    if (!II) {
        missEngine = engine;
        missFrame = frame;
    }
    return II;
}

bool M_AB::CurrentABCheck(AB aB) {
    // Answered before the lookup, so it holds even without an M_AB.
    if (aB == AB::MetaRanking) return true;
    M_AB* ab = Singleton();
    return ab && ab->CurrentAB == aB;
}

std::string M_AB::CurrentABName() {
    M_AB* ab = Singleton();
    return ABName(ab ? ab->CurrentAB : static_cast<AB>(-1));
}

AB M_AB::ChooseVariant(const std::string* cohort, const std::vector<std::string>& testNames, AB fallback) {
    if (!cohort) return AB::Control1;
    std::vector<std::string> cleaned;
    // Each name is copied so its spaces can be removed, while the cohort is compared as it stands:
    // a test listed as "Meta Ranking" matches the cohort "MetaRanking", which then selects value
    // 4.
    for (std::string name : testNames) {
        std::erase(name, ' ');
        cleaned.push_back(std::move(name));
    }
    if (std::find(cleaned.begin(), cleaned.end(), *cohort) == cleaned.end()) return fallback;
    for (int i = 0; i < static_cast<int>(AB::ChildCount); ++i)
        if (*cohort == ABName(static_cast<AB>(i))) return static_cast<AB>(i);
    return static_cast<AB>(-1);
}

GameObject* M_AB::Panel() const {
    if (GameObject* panel = ABChangePanel.get()) return panel;
    ui::Dropdown* dropdown = ABChangeDropdown.get();
    return dropdown ? &dropdown->gameObject() : nullptr;
}

void M_AB::Awake() {
    II = this;
    // M_AB outlives the Opening scene; a later visit to it must start the game again.
    sceneLoadedHandle_ =
        Engine::Get().scenes().sceneLoaded.Subscribe([this](Scene& scene) { OnSceneLoaded(scene); });
    if (!IsDebug) {
        if (GameObject* panel = Panel()) panel->SetActive(false);
        return;
    }
    if (ui::Button* reset = ResetButton.get())
        resetHandle_ = reset->onClick.Subscribe([this] {
            if (ui::Button* b = ResetButton.get()) b->interactable = false;
        });
    if (ui::Dropdown* dropdown = ABChangeDropdown.get()) {
        std::vector<std::string> options;
        for (int i = 0; i < static_cast<int>(AB::ChildCount); ++i)
            options.emplace_back(ABName(static_cast<AB>(i)));
        for (int i = 0; i < kBlankEntries; ++i) options.emplace_back("-");
        dropdown->ClearOptions();
        dropdown->AddOptions(options);
        // Open on a "-" entry: the list reports only changes, so every variant,
        // Control1 included, is then a change the tester can pick.
        dropdown->SetValueWithoutNotify(static_cast<int>(AB::ChildCount));
        dropdownHandle_ = dropdown->onValueChanged.Subscribe([this](int) { ChangeAB(); });
    }
    if (GameObject* panel = Panel()) panel->SetActive(true);
}

void M_AB::Start() {
    ABList.clear();
    for (int i = 0; i < static_cast<int>(AB::ChildCount); ++i)
        ABList.emplace_back(ABName(static_cast<AB>(i)));
    if (IsDebug) return;  // the tester chooses

    auto& sdk = sdk::Sdk::Ads();
    std::optional<std::string> cohort = sdk.GetCohort();
    // The scene's setting goes in as the fallback, so a cohort missing from the tests leaves
    // CurrentAB unchanged.
    CurrentAB = ChooseVariant(cohort ? &*cohort : nullptr,
                              cohort ? sdk.GetABTests() : std::vector<std::string>{}, CurrentAB);
    // Until this is set, OnSceneLoaded ignores scene 0, so the game cannot start before a variant
    // is chosen.
    chosen_ = true;
    log::Info(Str("M_AB: variant ", ABName(CurrentAB), cohort ? " for cohort " + *cohort : " (no cohort)"));
    InitializeOpening();
}

void M_AB::ChangeAB() {
    ui::Dropdown* dropdown = ABChangeDropdown.get();
    if (!dropdown) return;
    // Awake adds the names in enum order from 0, so a name's index in the list is its enum value.
    CurrentAB = static_cast<AB>(dropdown->value());
    chosen_ = true;
    log::Info(Str("M_AB: variant ", ABName(CurrentAB), " chosen by the tester"));
    InitializeOpening();
    if (GameObject* panel = Panel()) panel->SetActive(false);
}

void M_AB::OnSceneLoaded(Scene& scene) {
    // The first visit starts the game from Start (or the tester's pick).
    if (chosen_ && scene.buildIndex() == 0) InitializeOpening();
}

namespace {
bool TransitionBusy() {
    return SceneTransition::Singleton && SceneTransition::Singleton->InProgress();
}
}  // namespace

void M_AB::InitializeOpening() {
    // A wait left over from an earlier call is stopped first, so two waits cannot both initialize
    // an installer.
    StopRoutine(initializeRoutine_);
    initializeRoutine_ = {};
    if (!TransitionBusy()) {
        if (auto* installer = OpeningInstaller::Current()) installer->Initialize();
        return;
    }
    initializeRoutine_ = StartRoutine([]() -> Routine {
        co_await WaitWhile([] { return TransitionBusy(); });
        // Looked up after the wait, because the scene change may have replaced the current
        // installer.
        if (auto* installer = OpeningInstaller::Current()) installer->Initialize();
    }());
}

void M_AB::OnDestroy() {
    // The engine may already be gone at shutdown, hence TryGet. The handlers capture this and must
    // be removed before the object goes.
    if (auto* engine = Engine::TryGet()) engine->scenes().sceneLoaded.Unsubscribe(sceneLoadedHandle_);
    if (ui::Dropdown* dropdown = ABChangeDropdown.get())
        dropdown->onValueChanged.Unsubscribe(dropdownHandle_);
    if (ui::Button* reset = ResetButton.get()) reset->onClick.Unsubscribe(resetHandle_);
    // Clears just its own registration; an M_AB that woke later stays registered.
    if (II == this) II = nullptr;
}
