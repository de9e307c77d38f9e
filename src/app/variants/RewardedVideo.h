#pragma once
#include <functional>
#include <string>

// The one rewarded-video flow of the game (revive, claims, free coins, shop items, tournament battles).
// Use: `if (RewardedVideo::Show(placement, [](bool watched) { if (watched) Reward(); })) Lock();`
//      false: none ready, no callback; true: onDone once, on a later frame; time scale 0 until then.
class RewardedVideo {
public:
    // A video is ready and no rewarded video of ours is on screen.
    static bool IsAvailable();
    static bool IsShowing();

    // Asks the SDK for the video with `placement` and sends "RewardedVideoShow:<placement>".
    // The time scale is put back to its value before the request just before onDone runs;
    // `watched` is true only when the reward is earned.
    static bool Show(const std::string& placement, std::function<void(bool watched)> onDone);

    // Forgets a video still on screen without calling back (a fresh engine, tests).
    static void Reset();
};
