/*
 * Frames the battle and plays its hit effects. Start points the gameplay camera at the hero, sets
 * the first distance and subscribes to the game start event, which switches that camera on. An
 * explosion starts three tweens that write blur, Vignet and Alpha, and Update copies these into
 * postEffect while isStarted is set. The damage flash runs apart from this and tweens the image's
 * colour directly.
 */
#include "fighters/CameraManager.h"

#include <algorithm>

#include "app/variants/M_AB.h"
#include "battle/GameManager.h"
#include "fighters/Hero.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "siege/Castle.h"

using namespace platform;

namespace {

// Up to `peak` in the first stretch, back to `rest` in the second.
template <class T>
Sequence UpAndDown(Object* owner, std::function<T()> get, std::function<void(T)> set, T peak, T rest) {
    // The two stretches play one after the other: blur climbs to 0.6 in 0.4 s, then falls to 0 in
    // 1.1 s, 1.5 s in all.
    Sequence s = Sequence::Create();
    s.Append(Tweens::Value<T>(get, set, peak, CameraManager::ExplosionInSeconds));
    s.Append(Tweens::Value<T>(get, set, rest, CameraManager::ExplosionOutSeconds));
    s.SetTarget(owner);
    return s;
}

}  // namespace

CameraManager* CameraManager::Instance() {
    // Before Awake has set the instance, the scene is searched on each call and the result is not
    // kept.
    if (instance_) return instance_;
    return FindObjectOfType<CameraManager>(true);
}

void CameraManager::Awake() {
    // The first manager to wake wins; a second one neither replaces it nor clears it when
    // destroyed.
    if (!instance_) instance_ = this;
}

void CameraManager::OnDestroy() {
    // The manager is held as a plain Component, hence the cast; it gives null if the manager went
    // first.
    if (auto* gm = dynamic_cast<GameManager*>(gameManager_.get())) gm->OnGameStart.Unsubscribe(gameStartHandle_);
    if (instance_ == this) instance_ = nullptr;
}

void CameraManager::Start() {
    cam = Camera::main();
    if (VirtualCamera* vc = GamePlayCamera.get()) {
        if (Hero* hero = Hero::Instance()) {
            vc->SetFollow(&hero->transform());
            vc->SetLookAt(&hero->transform());
        }
    }
    SetCameraDistance(0);
    if (GameManager* gm = GameManager::Instance()) {
        gameManager_ = gm;
        gameStartHandle_ = gm->OnGameStart.Subscribe([this] {
            if (VirtualCamera* vc = GamePlayCamera.get()) {
                vc->gameObject().SetActive(true);
                vc->SetEnabled(true);
            }
        });
    }
}

void CameraManager::SetCameraDistance(int index) {
    VirtualCamera* vc = GamePlayCamera.get();
    if (!vc || vc->body != CameraBody::FramingTransposer) return;
    const std::vector<float>& table = M_AB::CurrentABCheck(AB::NewCamera) ? cameraDistancesOnAB : cameraDistances;
    // An index outside the table leaves the distance alone. In the seven-entry table, index 3
    // gives 41 and index 7 changes nothing.
    if (index < 0 || index >= static_cast<int>(table.size())) return;
    vc->cameraDistance = table[static_cast<size_t>(index)];
}

void CameraManager::SetCameraDistance() {
    // Starting from 0 means that no hero, or a hero without castles, gets the first distance.
    int index = 0;
    if (Hero* hero = Hero::Instance())
        for (const Ref<Castle>& c : hero->Castles)
            if (c && c->castleIndex > index) index = c->castleIndex;
    SetCameraDistance(index);
}

void CameraManager::ApplyDamageEffect() {
    // A new hit replaces a flash still in progress; otherwise two sequences would write the same
    // colour.
    BloodScreenTween.Kill();
    ui::Image* image = BloodScreenImage.get();
    if (!image) return;
    // The tween can outlive the image, so both callbacks go through a Ref and cope with an empty
    // one.
    Ref<ui::Image> ref(image);
    auto get = [ref] { return ref ? ref->color : Color{1, 1, 1, 0}; };
    auto set = [ref](Color c) {
        if (ui::Image* i = ref.get()) i->color = c;
    };
    Sequence s = Sequence::Create();
    s.Append(Tweens::Fade(get, set, FlashAlpha, FlashInSeconds));
    s.Append(Tweens::Fade(get, set, 0, FlashOutSeconds));
    s.SetTarget(image);
    BloodScreenTween = s;
}

void CameraManager::ApplyExplosionEffect(GameObject& tr) {
    // Update reads the position each frame, so the vignette follows a moving object, and a later
    // explosion takes the centre over.
    WorldCoordinateTransform = &tr;
    isStarted = true;
    blurTween.Kill();
    vignetteTween.Kill();
    vignetteColorAlpha.Kill();
    blurTween = UpAndDown<float>(
        this, [this] { return blur; }, [this](float v) { blur = v; }, ExplosionBlur, 0.0f);
    vignetteColorAlpha = UpAndDown<int>(
        this, [this] { return Alpha; }, [this](int v) { Alpha = v; }, ExplosionAlpha, 0);
    Sequence vignette = UpAndDown<float>(
        this, [this] { return Vignet; }, [this](float v) { Vignet = v; }, ExplosionVignette, 0.0f);
    // All three sequences have the same length, so the end of this one stands for the whole
    // effect.
    vignette.OnComplete([this] { isStarted = false; });
    vignetteTween = vignette;
}

void CameraManager::Update() {
    if (!isStarted) return;
    postEffect.blurIntensity = blur;
    postEffect.vignetteFade = Vignet;
    // Alpha is on a 0 to 255 scale: the peak of 35 becomes about 0.14.
    postEffect.vignetteColor = Color{1, 1, 1, static_cast<float>(std::clamp(Alpha, 0, 255)) / 255.0f};
    Camera* c = cam.get();
    // If the object is destroyed during the effect, the vignette stays at its last centre.
    if (const GameObject* centre = WorldCoordinateTransform.get(); c && centre) {
        const Vector3 v = c->WorldToViewportPoint(centre->transform().position());
        postEffect.vignetteCenter = {v.x, v.y};
    }
}
