#include "content/app/ShellAutoplay.h"

#include "app/variants/M_AB.h"
#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "app/flow/TransitionController.h"
#include "content/meta/MetaBot.h"
#include "fighters/AutoplayBot.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

namespace {
// After the round trip the bot lets the uncovering finish before it ends the run.
constexpr double kSettleSeconds = 0.5;
}  // namespace

namespace {
AutoplayBot& AddBattleBot(Engine& engine) {
    AutoplayBot::Settings battle;
    battle.seed = Random::Get().seed();
    return engine.AddSystem<AutoplayBot>(battle);
}
}  // namespace

ShellAutoplay::ShellAutoplay(Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), battleBot_(AddBattleBot(engine)) {
    loadedHandle_ = engine_.scenes().sceneLoaded.Subscribe([this](Scene& s) {
        visited_.push_back(s.name());
        sceneStartedAt_ = engine_.time().realtimeSinceStartup();
        ++sceneSerial_;
        // Out of the first playable scene to the other one and back again.
        std::vector<std::string> played;
        for (const auto& v : visited_)
            if (!ControlOf(v).empty()) played.push_back(v);
        if (!roundTrip_ && played.size() >= 3 && played[0] == played[2]) {
            roundTrip_ = true;
            roundTripAt_ = sceneStartedAt_;
        }
    });
}

ShellAutoplay::~ShellAutoplay() {
    // The handler captures this, so it has to go before the bot does. The engine must outlive the
    // bot for this call.
    engine_.scenes().sceneLoaded.Unsubscribe(loadedHandle_);
}

std::string ShellAutoplay::ControlOf(const std::string& sceneName) {
    if (sceneName == "Game") return "Button_ToMeta";
    if (sceneName == "Meta") return "Button_ToGame";
    return {};
}

bool ShellAutoplay::Covered() const {
    auto* st = SceneTransition::Singleton;
    if (!st) return false;
    for (Transition* t : {st->StandartTransition.get(), st->MetaTransition.get()})
        if (t && t->animator && TransitionController::Coverage(*t->animator) > 0) return true;
    return false;
}

void ShellAutoplay::PickVariant() {
    M_AB* ab = M_AB::II;
    if (!ab || !ab->IsDebug) return;
    ui::Dropdown* dropdown = ab->ABChangeDropdown.get();
    if (!dropdown || !dropdown->gameObject().activeInHierarchy()) return;
    const std::string name = dropdown->gameObject().name();
    // The scene's own setting is what a tester who just wants to play would take.
    const double now = engine_.time().realtimeSinceStartup();
    // Taps through input land on the next frame: one at a time, a moment apart.
    if (now - listOpenedAt_ < settings_.dwellSeconds * 0.5) return;
    if (!dropdown->isExpanded()) {
        if (ui::QueueTapByName(name)) listOpenedAt_ = now;
    } else {
        // A moment with the list open, as a tester reads it.
        const std::string item = name + " Item " + std::to_string(static_cast<int>(ab->CurrentAB));
        if (ui::QueueTapByName(item)) listOpenedAt_ = now;
    }
}

void ShellAutoplay::OnInput() {
    const double now = engine_.time().realtimeSinceStartup();
    // A battle lasts as long as its clock: time in battles does not count against the bound.
    if (settings_.maxSeconds > 0 && now >= settings_.maxSeconds + battleBot_.battleSeconds() && !timedOut_) {
        timedOut_ = true;
        log::Warn(Str("Autoplay: no round trip within ", settings_.maxSeconds, " s; stopping"));
        engine_.Quit();
        return;
    }
    if (!roundTrip_ && battleBot_.battlesFinished() > 0 && !battleBot_.inBattle()) {
        roundTrip_ = true;
        roundTripAt_ = now;
    }
    if (roundTrip_ && settings_.stopAfterRoundTrip) {
        if (now - roundTripAt_ >= kSettleSeconds && !Covered()) engine_.Quit();
        return;
    }
    // Not stopping: it goes on playing (another battle, --battles) until the run ends.
    if (visited_.empty() || now - sceneStartedAt_ < settings_.dwellSeconds) return;
    if (settings_.busy && settings_.busy()) return;
    if (battleBot_.inBattleScene()) return;  // a real battle: the battle bot has the controls
    const std::string& active = engine_.scenes().GetActiveScene().name();
    if (active == "Opening") {
        PickVariant();
        return;
    }
    const std::string control = ControlOf(active);
    // Tapped through input, as a player taps, so a recording of the run holds it. A tap
    // under a cover does not land: the bot waits for the cover, and taps again when the
    // scene has not changed after a while.
    if (control.empty() || Covered()) return;
    // The menu's bot has its round first (city, shop, map); Play comes after it.
    if (active == "Meta" && !MetaBot::Step(now)) return;
    if (pressedIn_ == sceneSerial_ && now - pressedAt_ < settings_.dwellSeconds * 2) return;
    if (ui::QueueTapByName(control)) {
        if (pressedIn_ != sceneSerial_) ++presses_;
        pressedIn_ = sceneSerial_;
        pressedAt_ = now;
        log::Info("Autoplay: pressed " + control + " in " + active);
    }
}

std::string ShellAutoplay::Summary(const std::vector<std::string>& adverts) const {
    std::string line = "Autoplay: scenes ";
    for (size_t i = 0; i < visited_.size(); ++i) line += (i ? " > " : "") + visited_[i];
    if (visited_.empty()) line += "(none)";
    line += "; adverts shown " + std::to_string(adverts.size());
    if (!adverts.empty()) {
        line += " (";
        for (size_t i = 0; i < adverts.size(); ++i) line += (i ? ", " : "") + adverts[i];
        line += ")";
    }
    line += "; ";
    if (roundTrip_)
        line += "round trip done";
    else if (timedOut_)
        line += "stopped at the time limit";
    else
        line += "stopped before a round trip";
    line += " after " + std::to_string(engine_.time().frameCount()) + " frames";
    if (battleBot_.battlesFinished() > 0 || battleBot_.inBattle()) line += "; " + battleBot_.Summary();
    return line;
}
