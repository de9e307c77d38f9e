/*
 * Assembles the battle scene in one pass: layers, materials and loader hooks first, then the
 * camera, the failure notice and the installer with the gameplay objects under it. The installer's
 * fields are the meeting point: managers, hero, popups, interface and sound are created or found
 * and handed to it one by one. Its root stays inactive meanwhile, and the children are switched
 * off before the root is switched on, so they do not wake with it. The view runs through virtual
 * shots, the intro shot first and the gameplay shot waiting under the camera manager.
 */
#include "content/battle/BattleScene.h"

#include <string>

#include "battle/GameDataManager.h"
#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/HandleLevelAssetReference.h"
#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "content/battle/BattlePrefabs.h"
#include "content/battle/BattleSetup.h"
#include "battle_ui/UIManager.h"
#include "content/battle_ui/BattleUiBuilder.h"
#include "content/battle/FighterBuilder.h"
#include "content/battle/LevelBuilder.h"
#include "content/models/BattleLook.h"
#include "content/models/ModelKit.h"
#include "content/palette/Palette.h"
#include "content/tournament/TournamentBuilder.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/CameraManager.h"
#include "fighters/CameraShake.h"
#include "fighters/DamageHealPopUpManager.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "platform/audio/AudioListener.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// The scene being built is not searchable yet: the shell's objects are found among its roots.
template <class T>
T* InScene() {
    // Inactive children are searched too. The first match in root order wins, and a missing
    // component gives null, which the installer's field then receives.
    for (GameObject* root : Engine::Get().scenes().creationScene().GetRootGameObjects())
        if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

GameObject* Canvas(const std::string& name, int order, Transform* parent) {
    auto* g = GameObject::Create(name, parent);
    g->AddComponent<ui::RectTransform>();
    g->AddComponent<ui::Canvas>()->sortingOrder = order;
    return g;
}

ui::Text* Label(GameObject& parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
                Vector2 size, float fontSize) {
    auto* g = GameObject::Create(name, &parent.transform());
    auto* rt = g->AddComponent<ui::RectTransform>();
    // Both anchors are the same point, so the size delta is the label's full size and not an
    // amount added to the parent's.
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    auto* t = g->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontSizeMax = fontSize;
    t->bold = true;
    t->color = Palette::Text;
    t->raycastTarget = false;
    return t;
}

Camera* MainCamera() {
    auto* g = GameObject::Create("Main Camera");
    g->SetTag("MainCamera");
    auto* cam = g->AddComponent<Camera>();
    cam->fieldOfView = 50;
    cam->farClipPlane = 500;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Palette::Sea;
    g->transform().SetPosition({0, 30, -20});
    g->transform().SetEulerAngles({BattleScene::kCameraPitch, 0, 0});
    g->AddComponent<AudioListener>();
    auto* brain = g->AddComponent<CameraBrain>();
    brain->defaultBlend = 1.0f;
    // The brain keeps this function and may call it after the camera is gone; the Ref is tested
    // first so that nothing is written then.
    brain->fieldOfViewSetter = [ref = Ref<Camera>(cam)](float fov) {
        if (ref) ref->fieldOfView = fov;
    };
    return cam;
}

// The pitch is fixed here and aim is None, so the framing body places the camera along its view
// line without turning it. At 56 degrees a distance of 27 puts it about 22.4 above and 15.1 behind
// the framed point.
VirtualCamera* Shot(const std::string& name, Transform* parent, int priority, float distance) {
    auto* g = GameObject::Create(name, parent);
    g->transform().SetEulerAngles({BattleScene::kCameraPitch, 0, 0});
    auto* vc = g->AddComponent<VirtualCamera>();
    vc->priority = priority;
    vc->body = CameraBody::FramingTransposer;
    vc->aim = CameraAim::None;
    vc->cameraDistance = distance;
    vc->fieldOfView = 50;
    vc->damping = {0.35f, 0.35f, 0.5f};
    return vc;
}

// Over everything but the covers: why the battle is not coming and that the menu is.
GameObject* FailureNotice() {
    GameObject* canvas = Canvas("LevelFailedCanvas", 980, nullptr);
    auto* shade = GameObject::Create("LevelFailedShade", &canvas->transform());
    shade->AddComponent<ui::RectTransform>()->Stretch();
    shade->AddComponent<ui::Image>()->color = Palette::Overlay;
    Label(*canvas, "LevelFailedText", "", {0.5f, 0.5f}, {0, 0}, {980, 360}, 64);
    // Built hidden and with an empty text; the installer is handed both the canvas and its Text.
    canvas->SetActive(false);
    return canvas;
}

}  // namespace

void BattleScene::Build() {
    Engine& engine = Engine::Get();
    // Comes before anything that makes objects: the brick's factory only looks its layer up and
    // would find none if it ran earlier.
    BattleSetup::DefineLayers();
    BattleSetup::InstallMaterials();
    LevelBuilder::RegisterLoader(engine);
    GameInstaller::LevelResources = [](int fileNumber, std::string& error) {
        return LevelBuilder::BuildFile(fileNumber, error);
    };

    BattleLook::Apply();
    MainCamera();
    // The island from above until the battle starts; the level frames it when it arrives.
    auto* focus = GameObject::Create("IntroFocus");
    VirtualCamera* intro = Shot("IntroCamera", nullptr, 5, 40);
    intro->SetFollow(&focus->transform());
    GameObject::Create("UserDataManagerSingleton")->AddComponent<UserDataManagerSingleton>();

    GameObject* notice = FailureNotice();
    // The installer last: its children are the gameplay objects, asleep until the level is in.
    auto* root = GameObject::Create("GameInstaller");
    // Inactive before the first component is added, so nothing under it wakes while its references
    // are still empty.
    root->SetActive(false);
    auto* installer = root->AddComponent<GameInstaller>();
    installer->levelLoader = root->AddComponent<HandleLevelAssetReference>();
    installer->isAddressableSpawn = addressableLevel;
    installer->LevelFailedNotice = notice;
    // The search must include inactive objects, because the notice canvas is already switched off.
    installer->LevelFailedText = notice->GetComponentInChildren<ui::Text>(true);

    auto* managers = GameObject::Create("GameManager", &root->transform());
    auto* gm = managers->AddComponent<GameManager>();
    gm->PooledBlock = BattlePrefabs::Brick();
    auto* gdm = managers->AddComponent<GameDataManager>();
    gdm->GameManager = gm;
    installer->GameManager = gm;
    installer->GameDataManager = gdm;

    Hero* hero = FighterBuilder::BuildHero(&root->transform(), {0, 0, 0}, 0);
    installer->Hero = hero;
    installer->CharacterTPSJoystick = hero->GetComponent<JoystickController>();
    // The hero may come without a joystick controller; the link is then skipped.
    if (auto* joystick = installer->CharacterTPSJoystick.get()) joystick->GameManager = gm;

    auto* cameraObject = GameObject::Create("CameraManager", &root->transform());
    auto* cameras = cameraObject->AddComponent<CameraManager>();
    cameras->cameraDistances.assign(std::begin(kCameraDistances), std::end(kCameraDistances));
    // Priority 20 beats the intro's 5, so this shot takes the view once its object is active. It
    // starts at the first of the seven distances, 27.
    VirtualCamera* play = Shot("GamePlayCamera", &cameraObject->transform(), 20, kCameraDistances[0]);
    play->trackedObjectOffset = {0, 1, 0};
    play->gameObject().AddComponent<CameraShake>()->virtualCamera = play;
    play->gameObject().SetActive(false);  // live from the battle's start
    cameras->GamePlayCamera = play;

    auto* popups = GameObject::Create("DamageHealPopUpManager", &root->transform());
    auto* popupManager = popups->AddComponent<DamageHealPopUpManager>();
    popupManager->DamegePopUpObj = BattlePrefabs::DamagePopUp();
    popupManager->HealPopUpObj = BattlePrefabs::HealPopUp();
    installer->DamageHealPopUpManager = popupManager;

    // The battle interface: HUD, opponent search (framed by the intro camera), results, pause.
    installer->UIManager = BattleUiBuilder::Build(&root->transform(), nullptr, intro).uiManager;
    // The leaderboard that follows a won battle.
    TournamentBuilder::BuildLeaderboard(root->transform());

    // These three are not created here but looked up among the scene's roots, so the shell has to
    // add them before this runs.
    installer->AudioManager = InScene<AudioManager>();
    installer->AudioGroups = InScene<AudioGroups>();
    installer->ParticleManager = InScene<ParticleManager>();
    // The children go to sleep before the root wakes. In the reverse order the managers, the hero
    // and the interface would start before a level exists.
    for (Transform* child : root->transform().children()) child->gameObject().SetActive(false);
    root->SetActive(true);
}
