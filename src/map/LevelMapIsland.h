#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
class WorldText;
}  // namespace platform
class LevelMap;

// One island of the level map: its number, its look by the player's progress, the
// marker on the current island and the dotted path that leads on from it.
class LevelMapIsland : public platform::Component {
public:
    enum class State { Ahead, Current, LastPlayed, Passed };

    platform::Ref<platform::GameObject> Circle;
    std::vector<platform::Ref<platform::GameObject>> PathPoints;
    int LevelNumber = 0;
    platform::Ref<platform::WorldText> LevelNumberText;
    platform::Ref<platform::MeshRenderer> MeshRenderer_00;
    platform::Ref<platform::MeshRenderer> MeshRenderer_01;
    platform::Ref<LevelMap> Map;  // the map it belongs to (the scene's LevelMap when unset)
    float spotY = 0;              // its place up its container, list units
    float listY = 0;              // its place up the whole list (set by its container)

    static State StateOf(int n, int playerLevel);
    static constexpr float TopDownY = -1.5f, TopUpY = 2.5f;
    float topPieceDelay() const { return static_cast<float>(PathPoints.size()) * 0.05f + 0.2f; }
    float circleDelay() const { return static_cast<float>(PathPoints.size()) * 0.05f + 0.75f; }
    State state() const { return state_; }

    void SetLevelNumber(int _levelNumber);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void KillTweens();
    State state_ = State::Ahead;
    std::vector<platform::Tween> tweens_;
};
