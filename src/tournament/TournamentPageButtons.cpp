/*
 * Connects the page's buttons to the M_Tournament instance. The base class listens to its button
 * while enabled and passes a click to the virtual Press; a subclass decides what that does and may
 * prepare the button in Enabled.
 */
#include "tournament/TournamentPageButtons.h"

#include "data/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "tournament/M_Tournament.h"

using namespace platform;

void TournamentPageButton::OnEnable() {
    // Enabled reads CurrentButton, so the lookup comes first; a button assigned beforehand is
    // kept.
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
    Enabled();
    ui::Button* b = CurrentButton.get();
    if (!b) return;
    // A Ref is captured instead of a bare this, so a click that finds the component gone is
    // dropped.
    Ref<TournamentPageButton> self(this);
    clickHandle_ = b->onClick.Subscribe([self] {
        if (self) self->Press();
    });
}

void TournamentPageButton::OnDisable() {
    if (ui::Button* b = CurrentButton.get()) b->onClick.Unsubscribe(clickHandle_);
    clickHandle_ = {};
}

void ButtonOpenTournamentPage::Enabled() {
    ui::Button* b = CurrentButton.get();
    if (!b) return;
    Transform& t = b->transform();
    Tweens::KillAll(t);
    // Back to full size first, or a button re-enabled in mid-swing would breathe from the size it
    // stopped at.
    t.SetLocalScale(Vector3(1));
    Tweens::Scale(t, Vector3(1.08f, 1.12f, 1.12f), 0.65f).SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo);
}

void ButtonOpenTournamentPage::OnDisable() {
    // The loop count of -1 never ends by itself, so the tween is stopped here.
    if (ui::Button* b = CurrentButton.get()) Tweens::KillAll(b->transform());
    TournamentPageButton::OnDisable();
}

void ButtonOpenTournamentPage::Press() {
    if (M_Tournament* t = M_Tournament::I()) t->Open();
}

void ButtonCloseTournamentPage::Press() {
    M_Tournament* t = M_Tournament::I();
    if (!t) return;
    t->Close();
    if (M_Tournament::PageClosedHook) M_Tournament::PageClosedHook();
}

void ButtonPopupClose::Enabled() {
    if (ui::Button* b = CurrentButton.get()) b->interactable = true;
}

void ButtonPopupClose::Press() {
    if (ui::Button* b = CurrentButton.get()) b->interactable = false;
    if (M_Tournament* t = M_Tournament::I()) t->ClosePopup();
}

void ButtonTournamentTest::Press() {
    M_Tournament* t = M_Tournament::I();
    if (!t) return;
    if (IsPopup)
        t->OpenPopup();
    else
        t->Open();
}

void TournamentSetup::Awake() {
    PlayerPrefs::SetInt(PrefKeys::TournamentNewSession, 0);
}
