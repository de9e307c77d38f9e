#include "content/battle_ui/SearchCamera.h"

#include <algorithm>

#include "battle/Level.h"
#include "battle/LevelData.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"

using namespace platform;

void SearchCamera::Start() {
    Frame();
}

void SearchCamera::Frame() {
    VirtualCamera* cam = camera.get();
    Level* level = Level::Instance();
    if (!cam || !level || !level->Data || level->Data->island.outline.empty()) return;
    Vector2 lo = level->Data->island.outline.front(), hi = lo;
    for (const Vector2& p : level->Data->island.outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Portrait: the island's depth, or its width with room for the sides, sets the distance.
    // The list of players covers the top of the screen, so the island sits low: the focus
    // goes further up the island than its middle, and the camera a little further back.
    const Vector2 size = hi - lo;
    cam->cameraDistance = std::max(size.y, size.x * 1.6f) * 1.2f + 6;
    const float lift = size.y * 0.28f;
    if (Transform* focus = cam->follow())
        focus->SetPosition({(lo.x + hi.x) * 0.5f, 0, (lo.y + hi.y) * 0.5f - 1 + lift});
    cam->InvalidateState();
}
