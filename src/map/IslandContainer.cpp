/*
 * Places and numbers the islands of one recycled list entry.
 */
#include "map/IslandContainer.h"

#include "map/LevelMapIsland.h"

using namespace platform;

void IslandContainer::SetIsland(int index_) {
    index = index_;
    const int k = static_cast<int>(LevelMapIslands.size());
    for (int i = 0; i < k; ++i)
        if (LevelMapIsland* island = LevelMapIslands[static_cast<size_t>(i)].get()) {
            // Set before the number, because SetLevelNumber may open the map at listY.
            island->listY = static_cast<float>(index_) * entryHeight + island->spotY;
            // With k = 5, entry 2 holds levels 11 to 15.
            island->SetLevelNumber(i + index_ * k + 1);
        }
}
