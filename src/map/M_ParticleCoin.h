#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class Camera;
class GameObject;
class ParticleSystem;
class RenderTexture;
namespace ui {
class RawImage;
}
}  // namespace platform

// The burst of coins flying over the menu when a reward is paid: a particle system
// filmed by its own camera into a render texture that a raw image on the canvas shows,
// so the burst lies over the menu whatever the menu's camera shows. The camera is
// placed so that every target fits its view with the given margins.
class M_ParticleCoin : public platform::Component {
public:
    enum class DebugProjection { DISABLE = 0, IDENTITY = 1, ROTATED = 2 };
    enum class ProjectionEdgeHits { TOP_BOTTOM = 0, LEFT_RIGHT = 1 };
    struct ProjectionHits {
        float Max = 0, Min = 0;
        ProjectionHits AddPadding(float paddingToMax, float paddingToMin) const {
            return {Max + paddingToMax, Min - paddingToMin};
        }
    };
    struct PositionAndRotation {
        platform::Vector3 Position;
        platform::Quaternion Rotation;
    };

    platform::Ref<platform::Camera> ParticleCamera;
    platform::Ref<platform::ParticleSystem> ParticleSystem;
    platform::Ref<platform::GameObject> Canvas;
    platform::Ref<platform::ui::RawImage> CanvasRawImage;
    float Duration = 1;
    std::shared_ptr<platform::RenderTexture> Rendertexture;
    platform::Ref<platform::GameObject> Container;
    float Pitch = 0, Yaw = 0, Roll = 0;
    float PaddingLeft = 0, PaddingRight = 0, PaddingUp = 0, PaddingDown = 0;
    std::vector<platform::Ref<platform::GameObject>> _targets;
    DebugProjection _debugProjection = DebugProjection::DISABLE;

    static inline M_ParticleCoin* II = nullptr;
    static M_ParticleCoin* I();

    static constexpr float ShownSeconds = 4.5f;
    static int EmissionRate(int coinCount) { return coinCount < 10 ? 10 : coinCount > 300 ? 300 : coinCount; }

    void Play(int coinCount, float delay);
    void Close();
    void Setup();
    void SetTargets(const std::vector<platform::GameObject*>& targets);
    void SetTargets(const std::vector<platform::GameObject*>& targets, float _pitch);

    // Framing a set of points with a perspective camera of fixed direction (Pitch, Yaw, Roll).
    PositionAndRotation TargetPositionAndRotation(const std::vector<platform::Vector3>& targets,
                                                  float fieldOfView, float aspect) const;
    static ProjectionHits ViewProjectionEdgeHits(
        const std::vector<platform::Vector3>& targetsRotatedToCameraIdentity, ProjectionEdgeHits alongAxis,
        float projectionPlaneZ, float halfFovRad);
    // Where the two view-edge lines through the point cross the projection plane: {c + s, c - s}.
    static std::pair<float, float> TargetProjectionHits(const platform::Vector3& target,
                                                        ProjectionEdgeHits alongAxis,
                                                        float projectionPlaneDistance, float halfFovRad);
    static float RequiredCameraPerpedicularDistanceFromProjectionPlane(const ProjectionHits& hits,
                                                                       float halfFovRad);

    int playing() const { return playing_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Routine IPlay(int coinCount, float delay);
    int playing_ = 0;
};
