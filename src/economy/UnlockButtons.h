#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::ui {
class Button;
class GridLayoutGroup;
class RectTransform;
class Text;
}  // namespace platform::ui

class SCPage;
class ShopItemButton;
class UnlockSystem;

// The unlock panel's buttons: they grow in when shown and then pulse.
class UnlockPanelButton : public platform::Component {
public:
    platform::Ref<platform::ui::Button> CurrentButton;
    platform::Ref<::UnlockSystem> Unlock;  // found among the parents when empty
    float OpeningDelay = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void Press() = 0;
    virtual bool Pulses() const { return true; }
    ::UnlockSystem* unlock();

private:
    platform::EventHandle clickHandle_{};
    bool subscribed_ = false;
};

// Multiplies the win reward by the needle's value, after a rewarded video (progress page).
class ButtonClaim : public UnlockPanelButton {
protected:
    void Press() override;
};

// The same on the page shown when every skin is earned.
class ButtonClaimFull : public UnlockPanelButton {
protected:
    void Press() override;
};

// Takes the skin just earned, after a rewarded video.
class ButtonClaimSkin : public UnlockPanelButton {
protected:
    void Press() override;
};

// Leaves the skin just earned.
class ButtonLoseItSkin : public UnlockPanelButton {
protected:
    void Press() override;
    bool Pulses() const override { return false; }
};

// Coins for a rewarded video, in the shop's strip.
class ButtonFreeMoney : public platform::Component {
public:
    platform::Ref<platform::ui::Button> CurrentButton;
    int RewardMoney = 100;
    platform::Ref<platform::ui::Text> RewardMoneyText;
    platform::Ref<SCPage> currentPage;

    void Refresh();
    void Click();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    platform::EventHandle clickHandle_{}, adsHandle_{};
    bool subscribed_ = false;
    bool waiting_ = false;
    int lastAvailable_ = -1;
};

// Spends rising prices on a random locked item of its page, with a roulette over the
// candidates. The coins go and the item comes in the same step; while the roulette runs
// every item button is locked, and hiding the page puts the layout back without a charge.
class ButtonRandomUnlock : public platform::Component {
public:
    std::vector<int> PurchaseMoneys{100};
    platform::Ref<platform::ui::Text> PurchaseMoneyText;
    platform::Ref<platform::ui::Button> CurrentButton;
    platform::Ref<SCPage> currentPage;
    bool clickLocked = false;

    int ButtonRandomUnlockClickCount() const;
    void SetButtonRandomUnlockClickCount(int v);
    int price() const;
    void Refresh();
    void Click();
    bool running() const { return running_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine IRoulette(std::vector<platform::Ref<ShopItemButton>> candidates, int price);
    std::vector<platform::Ref<ShopItemButton>> LockedButtons() const;
    void RememberFrame();
    void OpenFrame(bool open, float seconds);
    void RestoreLayout();

    platform::EventHandle clickHandle_{}, moneyHandle_{};
    bool subscribed_ = false;
    bool running_ = false;
    // Where the page's frame parts were before the roulette opened them.
    struct Frame {
        float itemTop = 0, itemBottom = 0, backgroundTop = 0, paginationBottom = 0;
        float gridTop = 0, gridBottom = 0;
        bool stored = false;
    } frame_;
    platform::RoutineHandle routine_{};
};
