#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

class AutoplayBot;

// The bot for the shell's scenes while they have no battle: it presses each
// scene's one control (Game <-> Meta) after a short look, and picks the scene's
// variant when the tester's A/B list is up. A real battle is played by the battle
// bot (AutoplayBot), which it adds to the engine. With `stopAfterRoundTrip` it ends
// the run once it is back in the first scene and the cover has lifted, or once a
// battle has been played to its outcome; `maxSeconds` bounds any run it watches,
// not counting the time spent in battles.
class ShellAutoplay final : public platform::EngineSystem {
public:
    struct Settings {
        bool stopAfterRoundTrip = true;
        float dwellSeconds = 1.0f;   // real time in a scene before pressing its control
        float maxSeconds = 300;      // real time; <= 0: no bound
        std::function<bool()> busy;  // true while something outside the scenes (an advert) holds the screen
    };

    ShellAutoplay(platform::Engine& engine, Settings settings);
    ~ShellAutoplay() override;

    // The control the bot presses in a scene, or empty.
    static std::string ControlOf(const std::string& sceneName);

    const std::vector<std::string>& scenesVisited() const { return visited_; }
    const AutoplayBot& battleBot() const { return battleBot_; }
    bool roundTripDone() const { return roundTrip_; }
    bool timedOut() const { return timedOut_; }
    int presses() const { return presses_; }
    // One line: the scenes in order, the adverts shown and how the run ended.
    std::string Summary(const std::vector<std::string>& adverts) const;

    // A scripted player: it queues input before the frame applies it.
    platform::SystemPhase phase() const override { return platform::SystemPhase::InputSources; }
    void OnInput() override;

private:
    bool Covered() const;
    void PickVariant();

    platform::Engine& engine_;
    Settings settings_;
    // An engine system: systems are never removed, so it lives exactly as long as this one.
    AutoplayBot& battleBot_;
    platform::EventHandle loadedHandle_;
    std::vector<std::string> visited_;
    double sceneStartedAt_ = 0;
    double roundTripAt_ = 0;
    double listOpenedAt_ = 0;
    double pressedAt_ = 0;
    int sceneSerial_ = 0;
    int pressedIn_ = -1;
    int presses_ = 0;
    bool roundTrip_ = false;
    bool timedOut_ = false;
};
