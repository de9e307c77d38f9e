#include "content/app/ShellAutoplay.h"

#include "app/variants/M_AB.h"
#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "app/flow/TransitionController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

namespace {
// After the round trip the bot lets the uncovering finish before it ends the run.
constexpr double kSettleSeconds = 0.5;
}  // namespace

ShellAutoplay::ShellAutoplay(Engine& engine, Settings settings) : engine_(engine), settings_(settings) {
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
    if (!dropdown->isExpanded()) {
        if (ui::ClickByName(name)) listOpenedAt_ = now;
    } else if (now - listOpenedAt_ >= settings_.dwellSeconds * 0.5) {
        // A moment with the list open, as a tester reads it.
        ui::ClickByName(name + " Item " + std::to_string(static_cast<int>(ab->CurrentAB)));
    }
}

void ShellAutoplay::OnInput() {
    const double now = engine_.time().realtimeSinceStartup();
    if (settings_.maxSeconds > 0 && now >= settings_.maxSeconds && !timedOut_) {
        timedOut_ = true;
        log::Warn(Str("Autoplay: no round trip within ", settings_.maxSeconds, " s; stopping"));
        engine_.Quit();
        return;
    }
    if (roundTrip_) {
        if (settings_.stopAfterRoundTrip && now - roundTripAt_ >= kSettleSeconds && !Covered())
            engine_.Quit();
        return;
    }
    if (visited_.empty() || now - sceneStartedAt_ < settings_.dwellSeconds) return;
    if (settings_.busy && settings_.busy()) return;
    const std::string& active = engine_.scenes().GetActiveScene().name();
    if (active == "Opening") {
        PickVariant();
        return;
    }
    const std::string control = ControlOf(active);
    if (control.empty() || pressedIn_ == sceneSerial_) return;
    // A press under a cover or an advert does not land; the bot tries again next frame.
    if (ui::ClickByName(control)) {
        pressedIn_ = sceneSerial_;
        ++presses_;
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
    return line;
}
