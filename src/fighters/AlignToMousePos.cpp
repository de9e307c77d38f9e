/*
 * Projects a world object through the main camera each frame and converts the result to canvas
 * units for an interface element.
 */
#include "fighters/AlignToMousePos.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

void AlignToMousePos::Update() {
    const GameObject* target = reference.get();
    auto* rect = GetComponent<ui::RectTransform>();
    if (!target || !rect) return;
    if (!canvas) canvas = GetComponentInParent<ui::Canvas>();
    const ui::Canvas* c = canvas.get();
    const Camera* camera = Camera::main();
    if (!c || !camera) return;
    const Vector3 v = camera->WorldToViewportPoint(target->transform().position());
    const Vector2 size = c->size();
    // Offsets count from the canvas middle: with a width of 800, v.x 0.75 gives 600 - 400 = 200.
    rect->SetAnchoredPosition({v.x * size.x - size.x / 2, v.y * size.y - size.y / 2});
}
