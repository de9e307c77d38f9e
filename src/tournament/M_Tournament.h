#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "tournament/MatchStatus.h"

namespace platform {
class GameObject;
class Transform;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform
class MatchImage;
class UserDataManager;

// The daily tournament of the menu world: a row of matches played as ordinary battles,
// a 24-hour window from the stored start time, 1000 coins once for three wins, and a
// loss that ends it until the next one. Everything it remembers is in the preferences,
// keyed by the tournament's running number.
class M_Tournament : public platform::Component {
public:
    static constexpr int Prize = 1000;
    static constexpr int WinsToWin = 3;
    static constexpr int PopupMinLevel = 4;
    static constexpr float SlideDistance = 1920;
    static constexpr float SlideSeconds = 0.5f;

    platform::Ref<platform::GameObject> CanvasPopup;
    platform::Ref<platform::ui::RectTransform> PopupContainer;
    platform::Ref<platform::ui::Image> PopupBackgroundImage;
    platform::Ref<platform::GameObject> Page_00;
    platform::Ref<platform::ui::RectTransform> PageContainer_00;
    platform::Ref<platform::GameObject> TournamentPages;
    std::vector<platform::Ref<MatchImage>> MatchImages;
    platform::Ref<platform::ui::Text> TournamentPopupTimeSpanText;
    platform::Ref<platform::ui::Text> TournamentTimeSpanText;
    int64_t TournamentBeginDateTime = 0;  // seconds since 1970, UTC
    bool popupIsOpen = false;
    bool IsOpen = false;
    bool IsTournamentLost = false;
    platform::Ref<platform::ui::Text> TotalMoneyText;
    ::UserDataManager* UserDataManager = nullptr;  // lives for the whole run
    // Child 0: the battle control; child 1: the finished-tournament control.
    platform::Ref<platform::ui::RectTransform> ButtonTournamentBattleRectTransform;
    platform::Ref<platform::ui::Text> ButtonTournamentTimeSpan;
    // The main menu's tournament tab, handed to CheckButtonTournement on return from a match.
    platform::Ref<platform::GameObject> TournementButton;

    static inline M_Tournament* II = nullptr;
    static M_Tournament* I();
    // Raised by Refresh: whether the battle button may be pressed.
    static inline platform::Event<bool> TournamentRefresh;

    // What the menu world supplies; each has a plain fallback so the page works alone.
    // Coins of the prize (the menu's coin path; the player record's AddMoney without it).
    static inline std::function<void(int amount)> AddMoneyHook;
    // The flying coins of the prize.
    static inline std::function<void(int coins, float delay)> CoinFlightHook;
    // The city's shown balance, held back while the prize coins fly.
    static inline std::function<void(int balance)> CityFakeMoneyHook;
    // The main menu marks its tournament tab after a match.
    static inline std::function<void(platform::GameObject* tab)> CheckButtonTournementHook;
    // The player closed the page with its own close button: the menu goes back to a page
    // with its controls instead of leaving the tournament tab lit over an empty base.
    static inline std::function<void()> PageClosedHook;

    // Stored state.
    static int BattlePlayIsClick();
    static void SetBattlePlayIsClick(int v);
    static int CurrentMatchIndex();
    static void SetCurrentMatchIndex(int v);
    static int TournamentCount();
    static void SetTournamentCount(int v);
    static int IsTournamentWin();
    static void SetIsTournamentWin(int v);
    static std::string TournamentBeginTimeString();
    static void SetTournamentBeginTimeString(const std::string& v);

    static void SetMatchStatus(int i, MatchStatus status);
    static MatchStatus GetMatchStatus(int i);

    void Open();
    void Close();
    void OpenPopup();
    void ClosePopup();
    void Refresh();
    void BattlePlay();

    // Coins the prize has paid in this run (tests and the menu bot read it).
    int prizesPaid() const { return prizesPaid_; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static bool InVariant();
    void ReadBeginTime();
    void RollOver();
    void Slide(platform::ui::RectTransform* body, bool in);
    void ShowHolderChild(int index);
    int Balance() const;
    platform::Routine ICheckButtonAfterFrames();

    int prizesPaid_ = 0;
    int64_t shownSpan_ = -1;  // the countdown texts are rewritten only when a second passes
    bool shownPopup_ = false, shownPage_ = false;
};
