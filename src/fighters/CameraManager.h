#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class Camera;
class GameObject;
class VirtualCamera;
namespace ui {
class Image;
}
}  // namespace platform

// The battle camera: framing distance by the hero's best castle, damage flash,
// explosion blur and vignette.
class CameraManager : public platform::Component {
public:
    static CameraManager* Instance();

    static constexpr float FlashAlpha = 0.5f, FlashInSeconds = 0.4f, FlashOutSeconds = 0.7f;
    static constexpr float ExplosionInSeconds = 0.4f, ExplosionOutSeconds = 1.1f;
    static constexpr float ExplosionBlur = 0.6f, ExplosionVignette = 1.0f;
    static constexpr int ExplosionAlpha = 35;

    // What the battle camera's blur and vignette should show this frame; the renderer reads it.
    struct PostEffect {
        float blurIntensity = 0;
        float vignetteFade = 0;
        platform::Color vignetteColor{1, 1, 1, 0};
        platform::Vector2 vignetteCenter{0.5f, 0.5f};  // viewport
    };

    platform::Ref<platform::Camera> cam;
    platform::Ref<platform::VirtualCamera> GamePlayCamera;
    std::vector<float> cameraDistances;
    std::vector<float> cameraDistancesOnAB{27, 32, 37, 41, 46, 50, 55};
    platform::Ref<platform::ui::Image> BloodScreenImage;
    float blur = 0, Vignet = 0;
    int Alpha = 0;  // vignette alpha 0..255
    platform::Ref<platform::GameObject> WorldCoordinateTransform;
    bool isStarted = false;
    platform::Tween blurTween, vignetteTween, vignetteColorAlpha, BloodScreenTween;
    PostEffect postEffect;

    void SetCameraDistance(int index);
    // By the largest castleIndex among the hero's castles.
    void SetCameraDistance();
    void ApplyDamageEffect();
    void ApplyExplosionEffect(platform::GameObject& tr);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline CameraManager* instance_ = nullptr;
    platform::EventHandle gameStartHandle_;
    platform::Ref<platform::Component> gameManager_;
};
