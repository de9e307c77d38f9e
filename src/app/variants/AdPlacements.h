#pragma once
#include <string>

// Placement names passed to the advertising SDK.
struct AdPlacements {
    // Interstitials when leaving the Game scene (the caller's FS_Type).
    static constexpr const char* FS_Restart = "FS_Restart";
    static constexpr const char* FS_FailRetry = "FS_FailRetry";
    static constexpr const char* FS_TimeIsUpRetry = "FS_TimeIsUpRetry";
    static constexpr const char* FS_OnWin = "FS_OnWin";
    static constexpr const char* FS_OnFailTournement = "FS_OnFailTournement";
    static constexpr const char* FS_OnWinTournement = "FS_OnWinTournement";
    static constexpr const char* FSHalfTime = "FSHalfTime";
    static constexpr const char* MidGameUpgradeFS = "MidGameUpgradeFS";
    // Rewarded videos.
    static constexpr const char* RW_Revive = "RW_Revive";
    static constexpr const char* RV_Claim = "RV_Claim";
    static constexpr const char* RV_ClaimSkin_Unlock = "RV_ClaimSkin_Unlock";
    static constexpr const char* RW_FreeMoney = "RW_FreeMoney";
    static constexpr const char* RV_ShopSkin = "RV_ShopSkin";
    static constexpr const char* RV_Bricks = "RV_Bricks";
    // The tournament battle button: the current match index + 1.
    static std::string RV_Battle(int currentMatchIndex) {
        return "RV_Battle_" + std::to_string(currentMatchIndex + 1);
    }
};
