/*
 * Runs a timed tournament of several matches: its saved state, its page and invitation popup, its
 * countdown and its prize. Awake loads or creates the start time, Start decides whether the popup
 * or the page opens, and LateUpdate moves to a new tournament when days have passed. Progress
 * lives in PlayerPrefs, with match results, animation flags and the paid flag keyed by the
 * tournament number, so raising that number switches to another set of keys. Refresh turns the
 * saved results into what the page shows and pays the prize. BattlePlay leaves a flag behind that
 * makes the next Start reopen the page.
 */
#include "tournament/M_Tournament.h"

#include "app/flow/ContainerManager.h"
#include "app/flow/SceneTransition.h"
#include "app/variants/M_AB.h"
#include "app/variants/M_Events.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tournament/MatchImage.h"
#include "tournament/TournamentTime.h"

using namespace platform;

// Before Awake has set II, the object is searched for by name and the result is not kept, so
// callers must be ready for null.
M_Tournament* M_Tournament::I() {
    if (II) return II;
    if (GameObject* g = GameObject::Find("M_Tournament")) return g->GetComponent<M_Tournament>();
    return nullptr;
}

// Without an M_AB instance this is false, which leaves the tournament off.
bool M_Tournament::InVariant() {
    M_AB* ab = M_AB::Singleton();
    return ab && ab->CurrentAB == AB::Tournament;
}

// Set to 1 by BattlePlay and read by Start in a later scene load, so it has to be stored rather
// than kept in a member.
int M_Tournament::BattlePlayIsClick() {
    return PlayerPrefs::GetInt(PrefKeys::BattlePlayIsClick, PrefKeys::BattlePlayIsClickDefault);
}
void M_Tournament::SetBattlePlayIsClick(int v) {
    PlayerPrefs::SetInt(PrefKeys::BattlePlayIsClick, v);
}
int M_Tournament::CurrentMatchIndex() {
    return PlayerPrefs::GetInt(PrefKeys::CurrentMatchIndex, PrefKeys::CurrentMatchIndexDefault);
}
void M_Tournament::SetCurrentMatchIndex(int v) {
    PlayerPrefs::SetInt(PrefKeys::CurrentMatchIndex, v);
}
int M_Tournament::TournamentCount() {
    return PlayerPrefs::GetInt(PrefKeys::TournamentCount, PrefKeys::TournamentCountDefault);
}
void M_Tournament::SetTournamentCount(int v) {
    PlayerPrefs::SetInt(PrefKeys::TournamentCount, v);
}
// The key contains the current tournament number, so each tournament has its own paid flag. Change
// the number first when the flag of a new tournament is meant.
int M_Tournament::IsTournamentWin() {
    return PlayerPrefs::GetInt(PrefKeys::IsTournamentWin(TournamentCount()), PrefKeys::TournamentFlagDefault);
}
void M_Tournament::SetIsTournamentWin(int v) {
    PlayerPrefs::SetInt(PrefKeys::IsTournamentWin(TournamentCount()), v);
}
std::string M_Tournament::TournamentBeginTimeString() {
    return PlayerPrefs::GetString(PrefKeys::TournamentBeginTimeString);
}
void M_Tournament::SetTournamentBeginTimeString(const std::string& v) {
    PlayerPrefs::SetString(PrefKeys::TournamentBeginTimeString, v);
}

// Stored as 1 for a win, -1 for a loss and 0 for not played; GetMatchStatus must use the same
// numbers, and it reads any other value as not played.
void M_Tournament::SetMatchStatus(int i, MatchStatus status) {
    const int v = status == MatchStatus::Win ? 1 : status == MatchStatus::Lose ? -1 : 0;
    PlayerPrefs::SetInt(PrefKeys::TournamentCountAndMatchStatus(TournamentCount(), i), v);
}

MatchStatus M_Tournament::GetMatchStatus(int i) {
    const int v = PlayerPrefs::GetInt(PrefKeys::TournamentCountAndMatchStatus(TournamentCount(), i),
                                      PrefKeys::MatchStatusDefault);
    return v == 1 ? MatchStatus::Win : v == -1 ? MatchStatus::Lose : MatchStatus::NotPlayed;
}

void M_Tournament::Awake() {
    if (GameObject* p = CanvasPopup.get()) p->SetActive(false);
    if (GameObject* p = Page_00.get()) p->SetActive(false);
    // Set before the variant test, so I() finds this object outside the variant too. That is why
    // Open, Close and the popup methods test InVariant again themselves.
    II = this;
    if (!InVariant()) {
        SetEnabled(false);
        return;
    }
    // An already assigned manager is kept. If none can be resolved the pointer stays null, and
    // Balance then gives 0 and Start assumes level 1.
    if (!UserDataManager && ContainerManager::MainContainer)
        UserDataManager = ContainerManager::MainContainer->TryResolve<::UserDataManager>();
    // Must run before the first RollOver, which counts the days from TournamentBeginDateTime.
    ReadBeginTime();
}

void M_Tournament::ReadBeginTime() {
    const std::string stored = TournamentBeginTimeString();
    if (!stored.empty()) {
        if (auto t = TournamentTime::ParseUtc(stored)) {
            TournamentBeginDateTime = *t;
            return;
        }
        // A start time that cannot be read (an older or foreign format) starts over
        // rather than leaving the tournament stuck; the running number only grows, so
        // no earlier prize can be paid again.
        log::Warn(Str("[tournament] unreadable start time '", stored, "', a new tournament starts"));
        TournamentBeginDateTime = TournamentTime::Now();
        SetTournamentBeginTimeString(TournamentTime::FormatUtc(TournamentBeginDateTime));
        SetTournamentCount(TournamentCount() + 1);
        return;
    }
    // Nothing stored means a first run: numbering begins at 1 and the started flag is cleared,
    // which lets Start offer the popup. The time is kept both in the member and in storage, and
    // the two must change together.
    TournamentBeginDateTime = TournamentTime::Now();
    SetTournamentBeginTimeString(TournamentTime::FormatUtc(TournamentBeginDateTime));
    SetTournamentCount(1);
    PlayerPrefs::SetInt(PrefKeys::TournamentStarted, 0);
}

void M_Tournament::Start() {
    if (!InVariant()) return;
    const int level = UserDataManager ? UserDataManager->UserData.Progress.Level() : 1;
    if (level >= PopupMinLevel) {
        int session =
            PlayerPrefs::GetInt(PrefKeys::TournamentNewSession, PrefKeys::TournamentNewSessionDefault);
        // A stored 0 is never counted up here, so the popup stays off until something else writes
        // a nonzero value. A stored 1 becomes 2 and passes the test below.
        if (session != 0) PlayerPrefs::SetInt(PrefKeys::TournamentNewSession, ++session);
        if (session > 1 && BattlePlayIsClick() != 1 &&
            PlayerPrefs::GetInt(PrefKeys::TournamentStarted, PrefKeys::TournamentStartedDefault) == 0) {
            // Holds the popup back for a long while: counting up from -20, the 22nd later
            // qualifying Start is the first to reach 2, if nothing else writes the key.
            PlayerPrefs::SetInt(PrefKeys::TournamentNewSession, -20);
            OpenPopup();
        }
    }
    // The player is back from a battle started on the page. The flag is cleared before opening so
    // that a later Start does not open the page again.
    if (BattlePlayIsClick() == 1) {
        SetBattlePlayIsClick(0);
        Open();
        StartRoutine(ICheckButtonAfterFrames());
    }
}

Routine M_Tournament::ICheckButtonAfterFrames() {
    // Waits for the end of this frame, then for the end of the next, so the hook gets the button
    // after the page opened by Start has been through a whole frame.
    co_await EndOfFrame();
    co_await NextFrame();
    co_await EndOfFrame();
    if (CheckButtonTournementHook) CheckButtonTournementHook(TournementButton.get());
}

// Called each frame by LateUpdate, so the usual pass must be cheap: it compares the remaining time
// and the open states, then returns.
void M_Tournament::RollOver() {
    const int64_t now = TournamentTime::Now();
    const TournamentTime::Roll roll = TournamentTime::Advance(TournamentBeginDateTime, now);
    // Only the start time moves here. The tournament number stays, so the match results and the
    // paid flag still apply.
    if (roll.clockBack) {
        log::Warn("[tournament] the clock reads earlier than the start; the tournament restarts its day now");
        TournamentBeginDateTime = roll.begin;
        SetTournamentBeginTimeString(TournamentTime::FormatUtc(roll.begin));
    } else if (roll.days > 0) {
        TournamentBeginDateTime = roll.begin;
        SetTournamentBeginTimeString(TournamentTime::FormatUtc(roll.begin));
        // Several days can pass at once: number 5 with 3 days gone becomes 8. The number must be
        // stored before Refresh, which reads the results under it.
        SetTournamentCount(TournamentCount() + roll.days);
        Refresh();
    }
    // The open states are compared as well as the time, so a page or popup that has just opened
    // gets its text even if the time is unchanged.
    if (roll.span == shownSpan_ && popupIsOpen == shownPopup_ && IsOpen == shownPage_) return;
    shownSpan_ = roll.span;
    shownPopup_ = popupIsOpen;
    shownPage_ = IsOpen;
    if (popupIsOpen)
        if (ui::Text* t = TournamentPopupTimeSpanText.get())
            t->text = TournamentTime::Countdown(roll.span, false);
    if (IsOpen) {
        if (ui::Text* t = TournamentTimeSpanText.get()) t->text = TournamentTime::Countdown(roll.span, false);
        if (ui::Text* t = ButtonTournamentTimeSpan.get())
            t->text = TournamentTime::Countdown(roll.span, true);
    }
}

void M_Tournament::LateUpdate() {
    RollOver();
}

void M_Tournament::OnDestroy() {
    // Clears the pointer only if it is still this object, since a newer instance may already have
    // replaced it in Awake.
    if (II == this) II = nullptr;
}

int M_Tournament::Balance() const {
    return UserDataManager ? UserDataManager->UserData.Progress.Money : 0;
}

// Shows one of the holder's first two children and hides the other: Refresh picks 0 when a match
// can be played and 1 when the tournament is lost or won. Further children are left alone.
void M_Tournament::ShowHolderChild(int index) {
    ui::RectTransform* holder = ButtonTournamentBattleRectTransform.get();
    if (!holder) return;
    Transform& t = holder->transform();
    for (int i = 0; i < 2 && i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(i == index);
}

void M_Tournament::Refresh() {
    // Read before any prize is added, because the money text counts up from this old balance.
    const int balance = Balance();
    if (ui::Text* t = TotalMoneyText.get()) t->text = std::to_string(balance);
    IsTournamentLost = false;
    int wins = 0;
    // Becomes the index of the first match not yet played, or stays -1 when all have been. Win,
    // Win, NotPlayed gives first 2 and wins 2.
    int first = -1;
    const int n = TournamentCount();
    for (int i = 0; i < static_cast<int>(MatchImages.size()); ++i) {
        const MatchStatus s = GetMatchStatus(i);
        MatchImage* image = MatchImages[static_cast<size_t>(i)].get();
        if (image) image->SetMatchStatus(s);
        std::string flag;
        if (s == MatchStatus::NotPlayed) {
            if (first == -1) first = i;
            continue;
        }
        if (s == MatchStatus::Lose) {
            IsTournamentLost = true;
            flag = PrefKeys::IsLoseAnimation(n, i);
        } else {
            ++wins;
            flag = PrefKeys::IsWinAnimation(n, i);
        }
        // The flag is stored per tournament and match, so a result animates on the first Refresh
        // that sees it and not on later ones.
        if (PlayerPrefs::GetInt(flag, PrefKeys::TournamentFlagDefault) == 0) {
            PlayerPrefs::SetInt(flag, 1);
            if (image) image->SetMatchStatusAnimation();
        }
    }
    SetCurrentMatchIndex(first);

    // A loss is tested before the wins, so a tournament with a lost match pays nothing however
    // many others were won.
    if (IsTournamentLost) {
        log::Info("Tournament - kaybedilmemiş - bir sonraki turnuva bekleniyor");
        ShowHolderChild(1);
        TournamentRefresh.Invoke(false);
    } else if (wins >= WinsToWin && IsTournamentWin() == 0) {
        // Marked paid before paying: a second Refresh in the same frame cannot pay again.
        SetIsTournamentWin(1);
        log::Info("Tournament - Kazanıldı - ödül verilecek");
        if (CoinFlightHook) CoinFlightHook(Prize, 1.0f);
        if (CityFakeMoneyHook) CityFakeMoneyHook(balance);
        if (ui::Text* t = TotalMoneyText.get()) {
            Ref<ui::Text> text(t);
            // Counts the shown money up to balance + Prize over two seconds after a one-second
            // delay. This is display only; the real money is added below without waiting for it.
            // The Ref lets the setter skip a text that has been destroyed.
            Tweens::Value<int>([balance] { return balance; },
                               [text](int v) {
                                   if (ui::Text* x = text.get()) x->text = std::to_string(v);
                               },
                               balance + Prize, 2.0f)
                .SetDelay(1.0f)
                .SetTarget(t);
        }
        if (AddMoneyHook)
            AddMoneyHook(Prize);
        else if (UserDataManager)
            UserDataManager->AddMoney(Prize);
        else
            log::Warn("[tournament] no player data: the prize is not paid");
        prizesPaid_ += Prize;
        TournamentRefresh.Invoke(false);
        ShowHolderChild(1);
    } else if (wins >= WinsToWin) {
        log::Info("Tournament - kazanılmış - ödül verilmiş");
        ShowHolderChild(1);
        TournamentRefresh.Invoke(false);
    } else {
        log::Info("Tournament - kaybedilmemiş - oynanacak maç var");
        ShowHolderChild(0);
        TournamentRefresh.Invoke(true);
    }
    // Start already clears this before calling Open; here it is also cleared when Refresh is
    // reached by another way.
    SetBattlePlayIsClick(0);
}

// Moves the body between its resting place at 0 and SlideDistance. Top and bottom get opposite
// values, so both edges shift together and the height is kept. Earlier tweens on the body are
// killed first, or two would write the same edges. The body is put at the starting value at once,
// so a slide cut short does not continue from where it stood.
void M_Tournament::Slide(ui::RectTransform* body, bool in) {
    if (!body) return;
    Tweens::KillAll(body);
    Ref<ui::RectTransform> rt(body);
    const float from = in ? SlideDistance : 0;
    const float to = in ? 0 : SlideDistance;
    body->SetTop(from);
    body->SetBottom(-from);
    Tweens::Value<float>([from] { return from; },
                         [rt](float v) {
                             if (ui::RectTransform* r = rt.get()) {
                                 r->SetTop(v);
                                 r->SetBottom(-v);
                             }
                         },
                         to, SlideSeconds)
        .SetEase(Ease::OutExpo)
        .SetTarget(body);
}

void M_Tournament::Open() {
    if (!InVariant()) return;
    // The popup is closed first, even when the page is already open and the next test returns.
    if (popupIsOpen) ClosePopup();
    if (IsOpen) return;
    IsOpen = true;
    // The page is activated before its body slides in, and Refresh then fills it with the current
    // results.
    if (GameObject* p = Page_00.get()) p->SetActive(true);
    Slide(PageContainer_00.get(), true);
    Refresh();
}

void M_Tournament::Close() {
    if (!InVariant()) return;
    IsOpen = false;
    ui::RectTransform* body = PageContainer_00.get();
    Ref<GameObject> page = Page_00;
    // With no body to slide, the page is hidden at once.
    if (!body) {
        if (GameObject* p = page.get()) p->SetActive(false);
        return;
    }
    Slide(body, false);
    // Must come after Slide, which kills the tweens targeting the body, and this call targets it
    // too. The page is held by a Ref so that it can be gone by the time the call runs.
    Tweens::DelayedCall(SlideSeconds, [page] {
        // Opened again meanwhile: the page stays.
        M_Tournament* t = M_Tournament::I();
        if (t && t->IsOpen) return;
        if (GameObject* p = page.get()) p->SetActive(false);
    }).SetTarget(body);
}

void M_Tournament::OpenPopup() {
    if (!InVariant()) return;
    popupIsOpen = true;
    if (GameObject* p = CanvasPopup.get()) p->SetActive(true);
    Slide(PopupContainer.get(), true);
    if (ui::Image* bg = PopupBackgroundImage.get()) {
        // The fade targets the image and the scaling works on its transform, so both are cleared
        // before the background restarts from scale 0 and full transparency.
        Tweens::KillAll(bg);
        Tweens::KillAll(bg->transform());
        bg->transform().SetLocalScale(Vector3(0));
        bg->color = Color(0, 0, 0, 0);
        Tweens::Scale(bg->transform(), 1.0f, SlideSeconds).SetEase(Ease::OutExpo);
        Ref<ui::Image> img(bg);
        Tweens::Fade([img] { return img ? img->color : Color(0, 0, 0, 0); },
                     [img](Color c) {
                         if (ui::Image* i = img.get()) i->color = c;
                     },
                     1.0f, SlideSeconds)
            .SetEase(Ease::OutExpo)
            .SetTarget(bg);
    }
}

void M_Tournament::ClosePopup() {
    if (!InVariant()) return;
    popupIsOpen = false;
    Slide(PopupContainer.get(), false);
    Ref<GameObject> canvas = CanvasPopup;
    ui::Image* bg = PopupBackgroundImage.get();
    if (!bg) {
        if (GameObject* c = canvas.get()) c->SetActive(false);
        return;
    }
    Tweens::KillAll(bg);
    Tweens::KillAll(bg->transform());
    // The background fades out rather than shrinking: the scale still heads for 1, which finishes
    // an opening that was interrupted.
    Tweens::Scale(bg->transform(), 1.0f, SlideSeconds).SetEase(Ease::OutExpo);
    Ref<ui::Image> img(bg);
    Tweens::Fade([img] { return img ? img->color : Color(0, 0, 0, 0); },
                 [img](Color c) {
                     if (ui::Image* i = img.get()) i->color = c;
                 },
                 0.0f, SlideSeconds)
        .SetEase(Ease::OutExpo)
        .SetTarget(bg)
        .OnComplete([canvas] {
            M_Tournament* t = M_Tournament::I();
            if (t && t->popupIsOpen) return;
            if (GameObject* c = canvas.get()) c->SetActive(false);
        });
}

void M_Tournament::BattlePlay() {
    if (M_Events* events = M_Events::I()) events->TournamentFirstBattle();
    // Both flags are stored before the scene changes: the first makes Start reopen the page on
    // return, the second stops Start from offering the popup.
    SetBattlePlayIsClick(1);
    PlayerPrefs::SetInt(PrefKeys::TournamentStarted, 1);
    // The transition is preferred and takes over the loading; the direct load below is for when
    // none exists.
    if (SceneTransition* t = SceneTransition::Singleton) {
        t->TranslateScene(AnvilScene::Game, false, "", true);
        return;
    }
    log::Warn("[tournament] no scene transition: loading the Game scene directly");
    Engine::Get().scenes().LoadScene(AnvilSceneName(AnvilScene::Game));
}
