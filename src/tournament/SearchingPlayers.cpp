/*
 * Plays the matchmaking screen as coroutines built from timed waits. Start runs a short connecting
 * phase by itself; a caller then starts one of two search flows, which differ in their waits and
 * in how they treat the header. Both reveal the level's enemies one at a time through RevealRival
 * and end in Finish, which starts the slide away and reports completion. The generated names are
 * kept in FakeNames::FakeAINames, from where they are passed to the level.
 */
#include "tournament/SearchingPlayers.h"

#include <string>

#include "app/variants/M_AB.h"
#include "battle/Level.h"
#include "fighters/Enemy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"
#include "siege/Castle.h"
#include "tournament/FakeNames.h"

using namespace platform;

void SearchingPlayers::Awake() {
    singleton = this;
    if (CanvasGroup) CanvasGroup->alpha = 1;
}

void SearchingPlayers::OnDestroy() {
    Onbootcompleted.Clear();
    // Another instance may have taken the pointer in its own Awake, so it is cleared only while it
    // still points here.
    if (singleton == this) singleton = nullptr;
}

void SearchingPlayers::Start() {
    // Builders hand the group over after creation.
    if (CanvasGroup) CanvasGroup->alpha = 1;
    StartRoutine(IStart());
}

Routine SearchingPlayers::IStart() {
    // The list is reached as the parent of row 0; ShowList switches the same object on again when
    // the search begins.
    if (AISearchingNames[0]) {
        if (Transform* list = AISearchingNames[0]->transform().parent()) list->gameObject().SetActive(false);
    }
    if (HeaderTmp) HeaderTmp->text = "Connecting to the Server...";
    for (auto& row : AISearchingNames)
        if (row) row->text.clear();
    co_await Wait(ConnectSeconds);
    if (HeaderTmp) HeaderTmp->text = "Succesfully connected";
    if (!M_AB::CurrentABCheck(AB::Meta) && !M_AB::CurrentABCheck(AB::MetaRanking) && Taptostart)
        Taptostart->SetActive(true);
}

namespace {

void ShowList(const std::array<Ref<ui::Text>, SearchingPlayers::RowCount>& rows) {
    if (!rows[0]) return;
    if (Transform* list = rows[0]->transform().parent()) list->gameObject().SetActive(true);
}

}  // namespace

// An index outside the level's enemies, or an empty slot, is ignored. Row labels start at 2, so
// index 0 is listed as "2." and index 4 as "6."
void SearchingPlayers::RevealRival(int index) {
    Level* level = Level::Instance();
    if (!level || index < 0 || index >= static_cast<int>(level->Enemies.size())) return;
    Enemy* rival = level->Enemies[static_cast<size_t>(index)].get();
    if (!rival) return;
    if (index < RowCount) {
        std::string name = FakeNames::GetRandomName();
        if (auto& row = AISearchingNames[static_cast<size_t>(index)]) {
            row->text = std::to_string(index + 2) + ". " + name;
            row->color = rival->color;  // the colour the rival plays in
        }
        // The name is moved away here, so the row text above has to be built first.
        FakeNames::FakeAINames[static_cast<size_t>(index)] = std::move(name);
        // The bar over the rival shows the name as soon as the rival comes in (the level
        // writes them all again when the search ends).
        level->ApplyRivalNames({FakeNames::FakeAINames.begin(), FakeNames::FakeAINames.end()});
    } else {
        // Five rows and five names: a sixth rival still has to come into play.
        log::Warn(Str("[search] rival ", index + 1, " has no row in the list (levels keep to five rivals)"));
    }
    rival->gameObject().SetActive(true);
    if (!rival->Castles.empty() && rival->Castles[0]) rival->Castles[0]->gameObject().SetActive(true);
}

// With five rivals the waits add up to 0.25 + 5 * 0.4 + 0.25 = 2.5 seconds before Finish.
Routine SearchingPlayers::LookForOnlinePlayers(std::function<void()> callback) {
    finished_ = false;
    if (Taptostart) Taptostart->SetActive(false);
    co_await Wait(LookStartSeconds);
    ShowList(AISearchingNames);
    if (HeaderTmp) HeaderTmp->text = "Looking for online players...";
    Level* level = Level::Instance();
    // Without a level the count is 0 and the flow still reaches Finish. RevealRival looks the
    // level up again after each wait, so a count that has become too large does no harm.
    const int count = level ? static_cast<int>(level->Enemies.size()) : 0;
    for (int i = 0; i < count; ++i) {
        co_await Wait(LookRivalSeconds);
        RevealRival(i);
    }
    if (HeaderTmp) HeaderTmp->text = "Match Found !";
    co_await Wait(FoundSeconds);
    Finish(callback);
}

Routine SearchingPlayers::SetupMeta(std::function<void()> callback) {
    finished_ = false;
    if (Taptostart) Taptostart->SetActive(false);
    if (HeaderTmp) {
        // This flow shows no search texts, so the header's whole parent is hidden instead.
        if (Transform* parent = HeaderTmp->transform().parent()) parent->gameObject().SetActive(false);
    }
    co_await Wait(MetaStartSeconds);
    ShowList(AISearchingNames);
    Level* level = Level::Instance();
    const int count = level ? static_cast<int>(level->Enemies.size()) : 0;
    for (int i = 0; i < count; ++i) {
        co_await Wait(MetaRivalSeconds);
        RevealRival(i);
    }
    co_await Wait(MetaEndSeconds);
    Finish(callback);
}

// Nothing here waits for the tweens: the callback runs while the one-second slide and fade are
// still under way. The flag is set before the event, so a listener that asks finished() gets true.
void SearchingPlayers::Finish(const std::function<void()>& callback) {
    if (HeaderRect) ui::RectTweens::AnchorPosY(*HeaderRect, HeaderAwayY, LeaveSeconds);
    if (ListRect) ui::RectTweens::AnchorPosY(*ListRect, ListAwayY, LeaveSeconds);
    if (CanvasGroup) {
        // Faded out, the screen must not swallow the touches meant for the joystick.
        CanvasGroup->blocksRaycasts = false;
        CanvasGroup->interactable = false;
        // The fade outlasts this call, so its callback keeps a Ref to the group and tests it
        // before hiding the object.
        Ref<ui::CanvasGroup> group(CanvasGroup.get());
        ui::RectTweens::Fade(*CanvasGroup, 0, LeaveSeconds).OnComplete([group] {
            if (group) group->gameObject().SetActive(false);
        });
    }
    finished_ = true;
    Onbootcompleted.Invoke();
    Onbootcompleted.Clear();
    if (callback) callback();
}
