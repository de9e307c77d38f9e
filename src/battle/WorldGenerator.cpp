/*
 * Puts prefabs on a grid from mouse and keyboard input. Each frame Update moves the cursor, then
 * looks at the right mouse button, D and Space. Both placing inputs send the pointer through
 * PointerHit and hand the hit to Place, so nothing is placed when the ray misses the grid.
 */
#include "battle/WorldGenerator.h"

#include "battle_ui/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {
// World heights, not offsets: Place uses them as y in place of the cell's own.
constexpr float kFirstHeight = 0.7197212f, kSecondHeight = 0.67f, kParticleHeight = 0.83f;
}

bool WorldGenerator::PointerHit(RaycastHit& hit) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vector2 pointer = input::Input::pointerPosition();
    const Ray ray = cam->ScreenPointToRay(Vector3(pointer.x, pointer.y, 0));
    // A hit without a transform counts as a miss, because Place reads the cell's position through
    // it unchecked.
    return Physics::Raycast(ray.origin, ray.direction, hit, 1000, GridLayer) && hit.transform;
}

GameObject* WorldGenerator::Place(int template_, float height, const RaycastHit& hit) {
    if (template_ >= static_cast<int>(Placeables.size()) || !Placeables[template_].valid()) return nullptr;
    const Vector3 cell = hit.transform->position();
    // x and z come from the struck object's transform rather than from hit.point, so a press
    // anywhere on a cell lands on the same spot.
    GameObject* placed =
        Instantiate(Placeables[template_], Vector3(cell.x, height, cell.z), math::Euler(0, 90, 0));
    if (Particle.valid()) Instantiate(Particle, Vector3(cell.x, kParticleHeight, cell.z), math::Identity);
    if (AudioManager* audio = AudioManager::Singleton) audio->Play(AudioType::Button);
    return placed;
}

void WorldGenerator::Update() {
    const Vector2 pointer = input::Input::pointerPosition();
    if (GameObject* c = cursor.get()) {
        // A cursor in the interface sits under the pointer (its anchors at its parent's pivot).
        if (auto* rect = c->GetComponent<ui::RectTransform>()) {
            if (ui::RectTransform* parent = rect->parentRect())
                rect->SetAnchoredPosition(parent->ScreenToLocal(pointer));
        } else {
            RaycastHit hit;
            // On a miss the cursor stays at its last position.
            if (PointerHit(hit)) c->transform().SetPosition(hit.point);
        }
    }
    if (input::Input::GetKeyDown(input::Key::MouseRight)) {
        RaycastHit hit;
        if (PointerHit(hit)) Place(0, kFirstHeight, hit);
    }
    if (input::Input::GetKeyDown(input::Key::D)) {
        RaycastHit hit;
        if (PointerHit(hit)) Place(1, kSecondHeight, hit);
    }
    if (input::Input::GetKeyDown(input::Key::Space)) {
        if (GameObject* c = cursor.get()) c->SetActive(false);
        // Replaces the whole mask, so with the default value the main camera draws every layer;
        // nothing here restores the old mask.
        if (Camera* cam = Camera::main()) cam->cullingMask = everything;
    }
}
