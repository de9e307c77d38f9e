/*
 * Dresses one map island for its level number. SetLevelNumber is the hub: it compares the number
 * with the player's level to get a State, and from that sets the path dots, materials, top piece
 * and circle. Islands are recycled as the map scrolls, so each call first stops the animations of
 * the previous number and puts the parts back in their resting pose. The last played island also
 * asks the map to open on it.
 */
#include "map/LevelMapIsland.h"

#include <string>

#include "map/LevelMap.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"

using namespace platform;

// At player level 7, island 8 is Ahead, 7 is Current, 6 is LastPlayed and 5 is Passed.
LevelMapIsland::State LevelMapIsland::StateOf(int n, int playerLevel) {
    if (n > playerLevel) return State::Ahead;
    if (n == playerLevel) return State::Current;
    if (n == playerLevel - 1) return State::LastPlayed;
    return State::Passed;
}

void LevelMapIsland::KillTweens() {
    for (Tween& t : tweens_) t.Kill();
    tweens_.clear();
}

void LevelMapIsland::OnDestroy() {
    KillTweens();
}

void LevelMapIsland::Start() {
    // Each dot but the last faces away from the next one, so the path reads as a trail.
    for (size_t i = 0; i + 1 < PathPoints.size(); ++i) {
        GameObject* a = PathPoints[i].get();
        GameObject* b = PathPoints[i + 1].get();
        if (!a || !b) continue;
        Vector3 forward = a->transform().position() - b->transform().position();
        // Two dots at the same spot give no direction to look along, so the dot keeps its
        // rotation.
        if (math::Magnitude(forward) > 1e-5f) a->transform().SetRotation(math::LookRotation(forward));
    }
}

void LevelMapIsland::SetLevelNumber(int _levelNumber) {
    KillTweens();
    LevelNumber = _levelNumber;
    if (LevelNumberText) LevelNumberText->text = std::to_string(_levelNumber);
    LevelMap* map = Map ? Map.get() : LevelMap::I();
    const int level = map ? map->PlayerLevel() : 1;
    state_ = StateOf(_levelNumber, level);

    // The path on from this island.
    const bool dotsShown = state_ == State::LastPlayed || state_ == State::Passed;
    for (size_t i = 0; i < PathPoints.size(); ++i) {
        GameObject* dot = PathPoints[i].get();
        if (!dot) continue;
        dot->SetActive(dotsShown);
        // The punch started in OnComplete below is not stored in tweens_, so KillTweens can't
        // reach it; this stops it by its target. The scale is then reset, since a killed tween may
        // leave the dot at a size in between.
        Tweens::KillAll(dot->transform());
        dot->transform().SetLocalScale(Vector3(1));
        if (state_ != State::LastPlayed) continue;
        // The path to the current island grows in dot by dot.
        Transform& t = dot->transform();
        t.SetLocalScale(Vector3(0));
        Ref<GameObject> ref(dot);
        // Dots start 0.05 s apart, so the dot at i = 4 waits 0.2 s. The callback holds a Ref and
        // tests it, because the dot may be gone by then.
        tweens_.push_back(Tweens::Scale(t, 1.0f, 0.2f)
                              .SetEase(Ease::OutExpo)
                              .SetDelay(static_cast<float>(i) * 0.05f)
                              .OnComplete([ref] {
                                  if (ref) Tweens::PunchScale(ref->transform(), Vector3(0.25f), 0.5f, 10, 1);
                              }));
    }
    // Scrolls the map by this island's listY, which therefore has to be set before the number.
    if (state_ == State::LastPlayed && map) map->OpenOn(*this, 100);

    // Materials and the top piece.
    if (map) {
        const bool current = state_ == State::Current;
        const bool ahead = state_ == State::Ahead;
        // Last played and passed islands share one material set; they differ only in their path
        // dots and in opening the map.
        auto body = current ? map->IslandCurrentMaterial_00
                    : ahead ? map->IslandBackMaterial_00
                            : map->IslandNextMaterial_00;
        auto top = current ? map->IslandCurrentMaterial_01
                   : ahead ? map->IslandBackMaterial_01
                           : map->IslandNextMaterial_01;
        if (MeshRenderer_00 && body) MeshRenderer_00->SetSharedMaterials({body});
        if (MeshRenderer_01 && top) MeshRenderer_01->SetSharedMaterials({top});
    }
    if (MeshRenderer_01) {
        Transform& t = MeshRenderer_01->transform();
        Tweens::KillAll(t);
        // Every state starts from the lowered pose, and only the current island's piece rises.
        // With 10 path points it starts after 0.7 s and the circle follows at 1.25 s.
        t.SetLocalPosition({0, TopDownY, 0});
        if (state_ == State::Current)
            tweens_.push_back(Tweens::LocalMove(t, {0, TopUpY, 0}, 1.5f)
                                  .SetEase(Ease::OutElastic)
                                  .SetDelay(topPieceDelay()));
    }
    if (Circle) {
        Transform& t = Circle->transform();
        Tweens::KillAll(t);
        if (state_ == State::Current) {
            Circle->SetActive(true);
            t.SetLocalScale(Vector3(0));
            tweens_.push_back(Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::OutElastic).SetDelay(circleDelay()));
        } else {
            Circle->SetActive(false);
        }
    }
}
