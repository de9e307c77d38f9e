/*
 * Builds the program's scenes in code instead of loading them from data. Register ties each scene
 * name and index to a builder, and the builder creates that scene's objects anew on every entry.
 * Services that live for the whole run are the exception: they are marked with DontDestroy and
 * created only if none exists yet. Canvas orders decide what covers what, from the opening page at
 * 0 up to the scene covers at 1000 and 1001.
 */
#include "content/app/AppScenes.h"

#include "app/variants/AddsManager.h"
#include "app/util/DontDestroy.h"
#include "app/variants/M_AB.h"
#include "app/variants/M_Ads.h"
#include "app/variants/M_Events.h"
#include "app/flow/OpeningInstaller.h"
#include "app/flow/SceneOpeningTransition.h"
#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "app/flow/TransitionController.h"
#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "battle_ui/FructuredParticleManager.h"
#include "battle_ui/ParticleManager.h"
#include "battle_ui/SelfDestroyAnimComponent.h"
#include "content/app/AudioCatalogue.h"
#include "content/app/EffectPrefabs.h"
#include "content/app/EffectShowcase.h"
#include "content/app/LoadingView.h"
#include "content/app/TransitionCoverView.h"
#include "content/app/UiBuild.h"
#include "content/battle/BattleScene.h"
#include "content/meta/MetaScene.h"
#include "content/palette/Palette.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tournament/TournamentPageButtons.h"

using namespace platform;

namespace {

const Color kSea = Palette::Sea;
const Color kNight = Palette::Night;
const Color kSand = Palette::Sand;
const Color kGreen = Palette::Good;

// The position is set before LookAt, because the direction to the origin depends on where the
// camera stands. The listener sits on the same object.
void MakeCamera(const Color& background) {
    auto* g = GameObject::Create("Main Camera");
    g->SetTag("MainCamera");
    auto* cam = g->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    g->transform().SetPosition({0, 10, -12});
    g->transform().LookAt(Vector3(0, 0, 0));
    g->AddComponent<AudioListener>();
}

void MakeSound() {
    auto* g = GameObject::Create("AudioManager");
    auto* am = g->AddComponent<AudioManager>();
    // Has to come before the AudioGroups part below, which routes its source into the same
    // EffectsMixer.
    AudioManager::EnsureMixerGroups(am->Mixer, am->EffectsMixer, am->BackgroundMixer);
    AudioCatalogue::Fill(*am);
    // A battle plays up to about eight at once (its end most); room for twice that.
    am->PreloadSources(16);
    auto* groupsObject = GameObject::Create("AudioGroups");
    auto* src = groupsObject->AddComponent<AudioSource>();
    src->outputAudioMixerGroup = am->EffectsMixer;
    auto* groups = groupsObject->AddComponent<AudioGroups>();
    groups->AudioSource = src;
    AudioCatalogue::Fill(*groups);
}

void MakeEffects() {
    auto* g = GameObject::Create("ParticleManager");
    auto* pm = g->AddComponent<ParticleManager>();
    EffectPrefabs::Fill(*pm);
    pm->PreloadPerKind = 3;  // a battle rarely shows more of one kind at once
    auto* f = GameObject::Create("FructuredParticleManager");
    auto* fm = f->AddComponent<FructuredParticleManager>();
    auto* sys = GameObject::Create("FructuredSystem", &f->transform());
    auto* ps = sys->AddComponent<ParticleSystem>();
    // No loop, no play on awake and a zero rate: the system emits nothing by itself, so particles
    // appear only when code asks for them.
    ps->loop = false;
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->startSize = 0.35f;
    ps->startSpeed = 2.5f;
    ps->startLifetime = 0.6f;
    ps->gravityModifier = 1.2f;
    ps->shape = ParticleSystem::Shape::Sphere;
    ps->shapeRadius = 0.2f;
    fm->system1 = ps;
}

// A covering animation with its full-screen cover, above everything else.
Animator* MakeCover(GameObject& host, const std::string& canvasName, const Color& color, int order,
                    TransitionCoverView::Style style, const Color& captionColor = Color(1, 1, 1, 1)) {
    auto* anim = host.AddComponent<Animator>();
    anim->SetController(TransitionController::Get());
    GameObject* canvas = UiBuild::Canvas(canvasName, order, &host.transform());
    auto* image = UiBuild::FullImage(*canvas, canvasName + "_Cover", color);
    // The cover starts invisible and ignores clicks; a full-screen image that took them would
    // block every button underneath even while transparent.
    image->color.a = 0;
    image->raycastTarget = false;
    auto* view = host.AddComponent<TransitionCoverView>();
    view->animator = anim;
    view->cover = image;
    view->style = style;
    // A plain fade carries no title, so its view is left without a caption.
    if (style != TransitionCoverView::Style::Fade) {
        view->caption =
            UiBuild::Label(*canvas, canvasName + "_Caption", "Brick Siege", {0, 80}, {1000, 220}, 130);
        view->caption->bold = true;
        view->caption->color = captionColor;
        // Cleared after the colour is copied, since the copy brings the caption colour's own alpha
        // with it.
        view->caption->color.a = 0;
    }
    return anim;
}

void MakeOpeningReveal(const Color& color) {
    auto* g = GameObject::Create("SceneOpeningTransition");
    // The cover comes first, so its animator is already on the object when SceneOpeningTransition
    // is added. Order 900 keeps it under the covers of a scene change.
    MakeCover(*g, "OpeningRevealCanvas", color, 900, TransitionCoverView::Style::Fade);
    g->AddComponent<SceneOpeningTransition>();
}

void MakeSceneTransition() {
    auto* root = GameObject::Create("SceneTransition");
    // Marks the root; both transitions and their canvases are children of it, so they stay alive
    // across scene changes along with it.
    root->AddComponent<DontDestroy>();
    auto* st = root->AddComponent<SceneTransition>();

    auto* standart = GameObject::Create("StandartTransition", &root->transform());
    MakeCover(*standart, "StandartTransitionCanvas", kNight, 1000, TransitionCoverView::Style::WipeDown);
    st->StandartTransition = standart->AddComponent<Transition>();

    auto* meta = GameObject::Create("MetaTransition", &root->transform());
    MakeCover(*meta, "MetaTransitionCanvas", kSand, 1001, TransitionCoverView::Style::WipeRight,
              Palette::TextWarm);
    st->MetaTransition = meta->AddComponent<Transition>();
}

void MakeRewardedTestPanel(M_Ads& ads) {
    // Order 950 puts the panel over the opening reveal at 900 but under the scene covers at 1000
    // and 1001.
    GameObject* canvas = UiBuild::Canvas("RewardedAdsContainer", 950, &ads.transform());
    UiBuild::FullImage(*canvas, "RewardedAdsBackground", Palette::Overlay);
    UiBuild::Label(*canvas, "RewardedAdsTitle", "Test rewarded advert", {0, 300}, {900, 160}, 72);
    UiBuild::Button(*canvas, "Button_RewardedWatched", "Watched", {0, 0}, {700, 180}, kGreen,
                    [] { M_Ads::Button_RewardedWatched(); });
    UiBuild::Button(*canvas, "Button_RewardedCancelled", "Cancel", {0, -240}, {700, 180}, Palette::Bad,
                    [] { M_Ads::Button_RewardedCancelled(); });
    // Hidden until needed; M_Ads receives the canvas as its container and can switch the whole
    // panel with it.
    canvas->SetActive(false);
    ads.RewardedAdsContainer = canvas;
}

// The tester's variant list; M_AB hides it unless debugging.
void MakeABDebugPanel(M_AB& ab) {
    GameObject* canvas = UiBuild::Canvas("ABDebugCanvas", 950, &ab.transform());
    auto* panel = GameObject::Create("ABChangePanel", &canvas->transform());
    auto* prt = panel->AddComponent<ui::RectTransform>();
    // High on the screen, so the open list shows every entry below it at once.
    prt->SetAnchoredPosition({0, 600});
    prt->SetSizeDelta({860, 560});
    auto* bg = panel->AddComponent<ui::Image>();
    bg->shape = ui::ImageShape::Rounded;
    bg->cornerRadius = 40;
    bg->color = Color(1, 1, 1, 0.12f);
    UiBuild::Label(*panel, "ABChangeTitle", "A/B variant", {0, 190}, {800, 110}, 64);
    // Created without entries; the dropdown is handed to M_AB at the end of this function.
    auto* dropdown = ui::Dropdown::Create(*prt, "ABChangeDropdown", {}, {680, 120});
    dropdown->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 30});
    dropdown->itemHeight = 88;
    // An open list takes up to 15 x 88 = 1320 units of height, which is why the panel sits so
    // high.
    dropdown->maxVisibleItems = 15;
    dropdown->itemFontSize = 46;
    dropdown->captionText->fontSize = 50;
    // The action is empty here; the button itself is passed to M_AB below.
    auto* reset = UiBuild::Button(*panel, "ResetButton", "Reset", {0, -160}, {480, 140}, Palette::Bad, [] {});
    ab.ABChangePanel = panel;
    ab.ABChangeDropdown = dropdown;
    ab.ResetButton = reset;
}

}  // namespace

void AppScenes::InstallSystems(Engine& engine) {
    // Tested first, so a second call does not install another UI system.
    if (!engine.GetSystem<ui::UiSystem>()) ui::UiSystem::Install(engine);
    SelfDestroyAnimComponent::RegisterHook();
}

void AppScenes::BuildOpening() {
    MakeCamera(kNight);
    // Services that live for the whole run exist once, however often Opening is entered.
    if (!SceneTransition::Singleton) MakeSceneTransition();
    GameObject::Create("OpeningInstaller")->AddComponent<OpeningInstaller>();
    // The tournament pop-up counts this run's Meta visits from its first battle.
    GameObject::Create("TournamentSetup")->AddComponent<TournamentSetup>();
    if (!M_AB::II) {
        auto* ab = GameObject::Create("M_AB");
        ab->SetActive(false);  // wired before it wakes
        ab->AddComponent<DontDestroy>();
        auto* m = ab->AddComponent<M_AB>();
        m->IsDebug = settings_.abDebug;
        MakeABDebugPanel(*m);
        // Comes last, once the debug flag, panel, dropdown and reset button are all set.
        ab->SetActive(true);
    }
    if (!M_Events::II) {
        auto* ev = GameObject::Create("M_Events");
        ev->AddComponent<DontDestroy>();
        ev->AddComponent<M_Events>();
    }
    if (!M_Ads::II) {
        auto* adsObject = GameObject::Create("M_Ads");
        adsObject->AddComponent<DontDestroy>();
        MakeRewardedTestPanel(*adsObject->AddComponent<M_Ads>());
    }
    // Looked up by type among the existing objects, where the services above are tested through
    // their static pointers.
    if (!FindObjectOfType<AddsManager>(true)) {
        auto* adds = GameObject::Create("AddsManager");
        adds->AddComponent<DontDestroy>();
        adds->AddComponent<AddsManager>();
    }
    GameObject* canvas = UiBuild::Canvas("OpeningCanvas", 0);
    // The sea under the night-blue cover, so the covering is plain to see.
    UiBuild::FullImage(*canvas, "OpeningBackground", kSea);
    auto* title = UiBuild::Label(*canvas, "Title", "Brick Siege", {0, 120}, {1040, 260}, 160);
    title->bold = true;
    UiBuild::Label(*canvas, "Subtitle", "Stack bricks. Raise castles. Beat the rivals.", {0, -40},
                   {1000, 120}, 52);
}

void AppScenes::BuildMeta() {
    // Started directly (--scene), the run still needs its way between scenes.
    if (!SceneTransition::Singleton) MakeSceneTransition();
    // The same sand colour as the MetaTransition cover, so the reveal carries on from it without a
    // change of colour.
    MakeOpeningReveal(kSand);
    MakeSound();
    MetaScene::Build();
}

void AppScenes::BuildGame() {
    if (!SceneTransition::Singleton) MakeSceneTransition();
    MakeOpeningReveal(kNight);
    // Sound and effects managers are created before BattleScene::Build, so they exist by the time
    // the battle's objects are made.
    MakeSound();
    MakeEffects();
    BattleScene::Build();
}

void AppScenes::BuildLoading() {
    MakeCamera(kNight);
    auto* root = GameObject::Create("LoadingView");
    auto* view = root->AddComponent<LoadingView>();
    // The canvas hangs under the view's object and sits at 800, below the opening reveal and the
    // scene covers.
    GameObject* canvas = UiBuild::Canvas("LoadingCanvas", 800, &root->transform());
    UiBuild::FullImage(*canvas, "LoadingBackground", kNight);
    UiBuild::Label(*canvas, "Title", "Loading", {0, 200}, {1000, 200}, 110);
    auto* frame = GameObject::Create("LoadingBarFrame", &canvas->transform());
    auto* frt = frame->AddComponent<ui::RectTransform>();
    frt->SetAnchoredPosition({0, -100});
    frt->SetSizeDelta({800, 70});
    frame->AddComponent<ui::Image>()->color = Color(1, 1, 1, 0.25f);
    // A child of the 800 x 70 frame, so it fills the frame and not the screen. With horizontal
    // filling, an amount of 0.5 shows half of the bar's width; it starts empty.
    auto* bar = UiBuild::FullImage(*frame, "LoadingBar", kSand);
    bar->fillMethod = ui::FillMethod::Horizontal;
    bar->fillAmount = 0;
    // The view is given its bar and percent text here, after both have been built.
    view->bar = bar;
    view->percent = UiBuild::Label(*canvas, "LoadingPercent", "0%", {0, -220}, {600, 120}, 64);
}

void AppScenes::Register(SceneManager& scenes) {
    // Scenes can be loaded by name, as UIManager does when it has no transition, so these strings
    // must agree with those AnvilSceneName returns. The lambdas capture nothing and ignore their
    // argument; a scene is built when it is loaded, not when it is registered.
    scenes.Register("Opening", 0, [](SceneBuild&) { BuildOpening(); });
    scenes.Register("Meta", 1, [](SceneBuild&) { BuildMeta(); });
    scenes.Register("Game", 2, [](SceneBuild&) { BuildGame(); });
    scenes.Register("Loading", 3, [](SceneBuild&) { BuildLoading(); });
}
