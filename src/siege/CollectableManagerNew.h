#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "siege/CollectableContainer.h"

namespace platform {
class GameObject;
}
class Collectable;
class GameManager;
class Level;

// Cycling power-up spawner: one timer over a list of kinds; items may expire.
class CollectableManagerNew : public platform::Component {
public:
    static inline CollectableManagerNew* singleton = nullptr;  // not set by this code
    static constexpr float SpawnHeight = 0.5f;

    platform::Ref<::Level> Level;
    std::vector<CollectableContainer> containers;
    std::vector<platform::Ref<platform::GameObject>> SpawningTransform;
    std::vector<bool> AvailablityList;
    float SpawnTime = 10;
    float CurrentTime = 0;

    platform::Routine UpdateColectable();
    platform::Vector3 GetRandomSpawnPos(bool& HasPoint, int& index);
    // One spawn attempt of the timer (both passes).
    void SpawnAttempt();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Places one item of the container; false when no spawn point is free.
    bool Place(size_t container, bool withLifetime);
    // Spends the ticket of a placement at `spot`; false when it was spent already.
    bool Settle(int spot, uint32_t ticket);

    platform::Ref<::GameManager> gameManager_;
    platform::EventHandle gameStartHandle_;
    std::vector<uint32_t> spotTickets_;  // by spot, the live placement's ticket
};
