/*
 * Each frame the target's world position is projected to screen pixels, kept inside the screen by
 * Place, and converted into the image's anchored position.
 */
#include "fighters/QuestPointer.h"

#include <algorithm>

#include "fighters/Hero.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

// For a 100 x 60 image on a 1000-wide screen, a target at x 300 below the hero flips to 1000 and
// is then clamped to 950.
Vector2 QuestPointer::Place(Vector2 p, bool belowHero, Vector2 imageSize, Vector2 screenSize) {
    // A target below the hero is behind the camera's view: the pointer flips to the far edge.
    if (belowHero) p.x = p.x < screenSize.x / 2 ? screenSize.x : 0;
    // The image's height bounds the left edge as well, as the pointer always did.
    p.x = std::clamp(p.x, imageSize.y / 2, std::max(imageSize.y / 2, screenSize.x - imageSize.x / 2));
    // The inner max keeps the upper bound from dropping below the lower one when the image is
    // larger than the screen, which std::clamp does not allow.
    p.y = std::clamp(p.y, imageSize.y / 2, std::max(imageSize.y / 2, screenSize.y - imageSize.y / 2));
    return p;
}

void QuestPointer::Update() {
    ui::Image* image = img.get();
    const GameObject* target = Target.get();
    const Camera* camera = Camera::main();
    if (!image || !target || !camera) return;
    if (!hero) hero = Hero::Instance();
    auto* rect = image->GetComponent<ui::RectTransform>();
    if (!rect) return;

    const Vector3 at = target->transform().position();
    const Vector3 screen = camera->WorldToScreenPoint(at);
    const bool below = hero && at.y - hero->transform().position().y < 0;
    const ui::Rect r = rect->screenRect();
    const Vector2 place = Place({screen.x, screen.y}, below, {r.width, r.height},
                                {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});

    if (ui::RectTransform* parent = rect->parentRect()) {
        const Vector2 local = parent->ScreenToLocal(place);
        const ui::Rect pr = parent->rect();
        // Anchored positions count from the anchor, so its point in the parent's rectangle is
        // subtracted.
        const Vector2 anchorPoint = pr.min() + pr.size() * rect->anchorMin();
        rect->SetAnchoredPosition(local - anchorPoint);
    } else {
        rect->SetAnchoredPosition(place);
    }
}
