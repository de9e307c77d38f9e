#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class GameObject;
class Material;
}  // namespace platform
class IslandContainer;
class LevelMapIsland;
class UserDataManager;

// The island map: one island per level along a long list of repeating containers that
// the player scrolls. Islands lie in the 3D scene under the map camera; the list keeps a
// few containers as objects and refills them with the entries coming into view. The
// scroll position is the content's offset up the list in list units (`contentY`); it
// cannot pass `PageLimit`, a little ahead of the current island.
class LevelMap : public platform::Component {
public:
    ::UserDataManager* UserDataManager = nullptr;  // from the application container when unset
    int Heights = 115;
    int Count = 100;
    int PullCount = 25;
    std::vector<int> _list;
    std::vector<int> _heights;
    std::function<platform::GameObject*()> CloudPrefab;
    platform::Ref<platform::GameObject> Cloud;
    platform::Ref<LevelMapIsland> selectedLevelMapIsland;
    std::shared_ptr<platform::Material> IslandBackMaterial_00, IslandBackMaterial_01;
    std::shared_ptr<platform::Material> IslandCurrentMaterial_00, IslandCurrentMaterial_01;
    std::shared_ptr<platform::Material> IslandNextMaterial_00, IslandNextMaterial_01;
    float PageLimit = 99999;
    float PageOpenPositionY = 0;

    // The scroll: the 3D root the containers hang under, moved by `contentY`.
    platform::Ref<platform::GameObject> Content;
    std::vector<platform::Ref<IslandContainer>> entries;  // the recycled list entries
    float contentY = 0;
    float UnitsToWorld = 0.1f;  // world units per list unit
    float OpenLimit = 450;      // highest opening scroll
    float ViewAnchor = 30;      // an opened island sits this far up the view
    float PullThreshold = 40;   // list units dragged past an end to pull more entries

    static inline LevelMap* II = nullptr;
    static LevelMap* I();

    int PlayerLevel() const;
    // The opening scroll for an island `listY` up the list.
    float OpenPositionFor(float listY) const;

    void OnFillItem(int index, IslandContainer& item);
    int OnHeightItem(int index) const;
    void OnPullItem(int direction);
    // Opens the page on `island` (the last level played) with the scroll limit `extra` above it.
    void OpenOn(LevelMapIsland& island, float extra);
    void OpenPage();
    // A drag of the list by `listUnits` (positive goes ahead, up the map).
    void Drag(float listUnits);
    void EndDrag();
    // Lays the entries out for the current scroll and refills the ones that change.
    void UpdateEntries();
    float listLength() const;
    // How far up the list the island of level `n` lies (from the entries' island layout).
    float ListYOfLevel(int n) const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    platform::Routine IOpen();
    float overscroll_ = 0;
    bool started_ = false;
};

// The map page's touch area: drags scroll the map.
class LevelMapDrag : public platform::Component,
                     public platform::ui::IDragHandler,
                     public platform::ui::IEndDragHandler {
public:
    platform::Ref<LevelMap> Map;
    float listUnitsPerPixel = 0.12f;
    void OnDrag(platform::ui::PointerEventData& e) override;
    void OnEndDrag(platform::ui::PointerEventData& e) override;
};
