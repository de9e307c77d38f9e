#pragma once
#include <functional>
#include <string>

// The battle's interstitials (half time, mid-battle upgrade): one at a time, the game
// stands still (time scale 0) while one is asked for, and the completion runs exactly
// once, on a frame after the request. The completion decides the speed to go on with.
// An advert that never answers is given up after AnswerLimitSeconds of real time, so the
// battle cannot stay frozen behind it.
class BattleInterstitial {
public:
    static constexpr float AnswerLimitSeconds = 120;

    static bool IsAvailable();
    static bool IsShowing();
    // False (no callback) when none is ready or one of ours is on screen.
    static bool Show(const std::string& placement, std::function<void()> onDone);
    // Forgets a request still on screen without calling back (a fresh engine, tests).
    static void Reset();
};
