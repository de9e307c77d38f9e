#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::ui {
class Button;
}

// The small buttons of the tournament page and pop-up. Each listens while enabled.
class TournamentPageButton : public platform::Component {
public:
    platform::Ref<platform::ui::Button> CurrentButton;

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void Press() = 0;
    virtual void Enabled() {}

    platform::EventHandle clickHandle_;
};

// Opens the page; breathes to draw the eye.
class ButtonOpenTournamentPage : public TournamentPageButton {
protected:
    void Enabled() override;
    void OnDisable() override;
    void Press() override;
};

class ButtonCloseTournamentPage : public TournamentPageButton {
protected:
    void Press() override;
};

// Closes the pop-up once: it is not pressable again until shown again.
class ButtonPopupClose : public TournamentPageButton {
protected:
    void Enabled() override;
    void Press() override;
};

// Developer button: the pop-up or the page.
class ButtonTournamentTest : public TournamentPageButton {
public:
    bool IsPopup = false;

protected:
    void Press() override;
};

// Resets the pop-up counter when the game starts (built with the Opening scene).
class TournamentSetup : public platform::Component {
protected:
    void Awake() override;
};
