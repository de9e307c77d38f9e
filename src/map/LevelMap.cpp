/*
 * Scrolls a long list of map entries through a small set of recycled containers. Start builds the
 * lists and picks the opening scroll; after that drags change contentY, and LateUpdate caps it at
 * PageLimit and lets UpdateEntries move Content and refill the containers that left the view.
 * Filling feeds back into the scroll: an island that finds itself the last played one calls
 * OpenOn, which resets contentY and PageLimit and starts the routine that places the cloud.
 */
#include "map/LevelMap.h"

#include <algorithm>
#include <cmath>

#include "app/flow/ContainerManager.h"
#include "data/UserDataManager.h"
#include "map/IslandContainer.h"
#include "map/LevelMapIsland.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"

using namespace platform;

LevelMap* LevelMap::I() {
    // Awake normally sets II; the search by name serves callers that come before it.
    if (!II)
        if (GameObject* g = GameObject::Find("LevelMap")) II = g->GetComponent<LevelMap>();
    return II;
}

void LevelMap::Awake() {
    if (!UserDataManager && ContainerManager::MainContainer)
        UserDataManager = ContainerManager::MainContainer->TryResolve<::UserDataManager>();
    II = this;
}

void LevelMap::OnDestroy() {
    // Another map may have taken II over by now, and its pointer must stay.
    if (II == this) II = nullptr;
}

int LevelMap::PlayerLevel() const {
    return UserDataManager ? UserDataManager->UserData.Progress.Level() : 1;
}

float LevelMap::OpenPositionFor(float listY) const {
    // With the defaults, listY 200 opens at 170, 20 opens at 0 and 500 opens at 450. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    return std::clamp(listY - ViewAnchor, 0.0f, std::max(0.0f, OpenLimit));
}

void LevelMap::Start() {
    _list.clear();
    _heights.clear();
    for (int i = 0; i < Count; ++i) {
        _list.push_back(i);
        _heights.push_back(Heights);
    }
    started_ = true;
    // An index of -1 matches no entry, so UpdateEntries refills every container.
    for (auto& e : entries)
        if (e) e->index = -1;
    // Entries are filled only in view: start the scroll where the last played island is,
    // so its entry is filled (and opens the page) however far up the map it lies.
    if (PlayerLevel() >= 2) {
        PageOpenPositionY = OpenPositionFor(ListYOfLevel(PlayerLevel() - 1));
        PageLimit = PageOpenPositionY + 100;
        contentY = PageOpenPositionY;
    }
    UpdateEntries();
}

void LevelMap::OnFillItem(int index, IslandContainer& item) {
    item.entryHeight = static_cast<float>(Heights);
    item.SetIsland(index);
}

int LevelMap::OnHeightItem(int index) const {
    if (index < 0 || index >= static_cast<int>(_heights.size())) return Heights;
    return _heights[static_cast<size_t>(index)];
}

void LevelMap::OnPullItem(int direction) {
    if (direction != 0) {
        for (int i = 0; i < PullCount; ++i) {
            _list.push_back(static_cast<int>(_list.size()));
            _heights.push_back(Heights);
        }
    } else {
        // The bottom of the map is level 1: the entries added below only grow the lists.
        _list.insert(_list.begin(), static_cast<size_t>(PullCount), 0);
        _heights.insert(_heights.begin(), static_cast<size_t>(PullCount), Heights);
    }
}

float LevelMap::ListYOfLevel(int n) const {
    const IslandContainer* first = entries.empty() ? nullptr : entries.front().get();
    const int k = first ? static_cast<int>(first->LevelMapIslands.size()) : 0;
    if (k == 0 || n < 1) return 0;
    // With k = 5, level 12 gives e = 2 and i = 1: two full entries (230 units at height 115) plus
    // the second island's spotY. The first container's layout stands for all of them.
    const int e = (n - 1) / k, i = (n - 1) % k;
    const LevelMapIsland* island = first->LevelMapIslands[static_cast<size_t>(i)].get();
    return static_cast<float>(e) * static_cast<float>(Heights) + (island ? island->spotY : 0);
}

float LevelMap::listLength() const {
    return static_cast<float>(_list.size()) * static_cast<float>(Heights);
}

void LevelMap::OpenOn(LevelMapIsland& island, float extra) {
    const float y = OpenPositionFor(island.listY);
    PageLimit = y + extra;
    PageOpenPositionY = y;
    // Selected before the page opens, so that IOpen keeps this island and skips its fallback.
    selectedLevelMapIsland = &island;
    OpenPage();
}

void LevelMap::OnEnable() {
    OpenPage();
}

void LevelMap::OpenPage() {
    contentY = PageOpenPositionY;
    // An inactive map only takes the scroll here; OnEnable calls this again and starts the routine
    // then.
    if (isActiveAndEnabled()) StartRoutine(IOpen());
}

Routine LevelMap::IOpen() {
    if (!Cloud && CloudPrefab) Cloud = CloudPrefab();
    if (Cloud) Cloud->SetActive(false);
    co_await EndOfFrame();
    co_await EndOfFrame();
    // Nothing is selected when no island was the last played one, as at player level 1; the first
    // island under Content then takes the cloud.
    if (!selectedLevelMapIsland) {
        LevelMapIsland* first = Content ? Content->GetComponentInChildren<LevelMapIsland>() : nullptr;
        if (first) {
            const float y = OpenPositionFor(first->listY);
            PageLimit = y + 80;
            PageOpenPositionY = y;
            selectedLevelMapIsland = first;
        }
    }
    if (Cloud && selectedLevelMapIsland) {
        Cloud->transform().SetParent(&selectedLevelMapIsland->transform(), false);
        Cloud->transform().SetLocalPosition({0, 0, 0});
        Cloud->transform().SetLocalScale(Vector3(1));
        Cloud->SetActive(true);
    }
}

void LevelMap::Drag(float listUnits) {
    // The scroll stops two entry heights short of the list's end: 100 entries of 115 give 11500 -
    // 230 = 11270.
    const float top = std::max(0.0f, listLength() - 2.0f * static_cast<float>(Heights));
    float y = contentY + listUnits;
    overscroll_ = 0;
    if (y < 0) {
        overscroll_ = y;
        y = 0;
    } else if (y > top) {
        overscroll_ = y - top;
        y = top;
    }
    contentY = y;
}

void LevelMap::EndDrag() {
    if (overscroll_ > PullThreshold) OnPullItem(1);
    if (overscroll_ < -PullThreshold) OnPullItem(0);
    overscroll_ = 0;
}

void LevelMap::LateUpdate() {
    // Drag knows only the ends of the list, so the page limit is applied here, before the entries
    // are laid out.
    if (contentY > PageLimit) contentY = PageLimit;
    UpdateEntries();
}

void LevelMap::UpdateEntries() {
    if (!started_) return;
    if (Content) Content->transform().SetLocalPosition({0, 0, -contentY * UnitsToWorld});
    const int total = static_cast<int>(_list.size());
    const int slots = static_cast<int>(entries.size());
    if (slots == 0 || total == 0) return;
    // Starts one entry below the scroll: contentY 300 gives floor(2.6) - 1 = 1, so four slots
    // cover entries 1 to 4. The clamp keeps the window inside the list at both ends.
    int first = static_cast<int>(std::floor(contentY / static_cast<float>(Heights))) - 1;
    first = std::clamp(first, 0, std::max(0, total - slots));
    const int last = std::min(total, first + slots);
    // Entries already showing an index in view keep it; the others take the missing ones.
    std::vector<bool> shown(static_cast<size_t>(slots), false);
    std::vector<IslandContainer*> free;
    for (auto& e : entries) {
        IslandContainer* c = e.get();
        if (!c) continue;
        // A second container showing the same index counts as free, so no entry is drawn twice.
        if (c->index >= first && c->index < last && !shown[static_cast<size_t>(c->index - first)])
            shown[static_cast<size_t>(c->index - first)] = true;
        else
            free.push_back(c);
    }
    size_t next = 0;
    for (int i = first; i < last && next < free.size(); ++i) {
        if (shown[static_cast<size_t>(i - first)]) continue;
        IslandContainer* c = free[next++];
        c->transform().SetLocalPosition(
            {0, 0, static_cast<float>(i) * static_cast<float>(Heights) * UnitsToWorld});
        c->gameObject().SetActive(true);
        // This may reach OpenOn and change contentY in mid-loop. first and last stay as computed
        // for this pass, and the next LateUpdate lays out for the new scroll.
        OnFillItem(i, *c);
    }
    for (; next < free.size(); ++next) free[next]->gameObject().SetActive(false);
}

void LevelMapDrag::OnDrag(ui::PointerEventData& e) {
    // Dragging down pulls the map ahead, as a finger drags a sheet of paper.
    if (Map) Map->Drag(-e.delta.y * listUnitsPerPixel);
}

void LevelMapDrag::OnEndDrag(ui::PointerEventData&) {
    if (Map) Map->EndDrag();
}
