/*
 * Runs the city screen, where coins buy building steps in order. IStart restores the stored step,
 * and Update refreshes the balance, price and button. A click goes through BuyButton to IBuy,
 * which pays, saves and plays the step's close animation; its end leads to EndAnimation, which
 * swaps the parts, and the new part's last piece leads to FinishAnimations. purchaseRunning_
 * covers the coroutine and isAvailable the animations, and both must allow it before another
 * purchase starts. OnDisable settles a purchase that was cut short.
 */
#include "map/CityManager.h"

#include <cmath>

#include "app/flow/ContainerManager.h"
#include "app/flow/SceneTransition.h"
#include "app/variants/M_Events.h"
#include "battle_ui/ButtonBase.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "map/CityPieceAnimation.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"

using namespace platform;

// Rounded up, so step 1 shows 72 and step 2 shows 143.
std::string CityManager::ProgressText(int step) {
    const float value = static_cast<float>(step) * ProgressPerStep;
    return std::to_string(static_cast<int>(std::ceil(value))) + " / 1000";
}

int CityManager::ClampStep(int stored, int lastStep) {
    // LastStep() is -1 when there are no parts, and step 0 is used then. With a last step of 14, a
    // stored 20 becomes 14 and a stored -3 becomes 0.
    if (lastStep < 0) return 0;
    if (stored < 0) return 0;
    return stored > lastStep ? lastStep : stored;
}

int CityManager::Coins() const {
    return userdatamanager ? userdatamanager->UserData.Progress.Money : 0;
}

void CityManager::Awake() {
    Singleton = this;
}

void CityManager::OnDestroy() {
    // Another instance may have taken over Singleton since, so only our own entry is cleared.
    if (Singleton == this) Singleton = nullptr;
    // The event system is shared, and a block left behind would outlast this screen.
    if (blockedTouches_) ui::EventSystem::Get().SetBlocked(false);
}

void CityManager::Start() {
    // Animation events of the city parts: the close of step i swaps in part i, the
    // last piece of part i's assembly ends the purchase.
    for (size_t i = 0; i < levelInfos.size(); ++i) {
        const int step = static_cast<int>(i);
        Ref<CityManager> self(this);
        if (GameObject* close = levelInfos[i].close.get())
            if (auto* anim = close->GetComponent<CityPieceAnimation>())
                anim->OnFinished.Subscribe([self, step] {
                    // EndAnimation takes the step being left: the close of step 3 calls it with 2,
                    // which hides part 2 and shows part 3. Step 0 is the starting state and is
                    // never bought.
                    if (self && step > 0) self->EndAnimation(step - 1);
                });
        if (GameObject* open = levelInfos[i].open.get()) {
            CityPieceAnimation* last = nullptr;
            // The last child with an animation counts as the end of the assembly. Child order
            // decides this, not duration, so the piece that finishes last should also come last.
            for (Transform* c : open->transform().children())
                if (auto* a = c->gameObject().GetComponent<CityPieceAnimation>()) last = a;
            if (last)
                last->OnFinished.Subscribe([self] {
                    if (self) self->FinishAnimations();
                });
        }
    }
    if (Upgradebutton) {
        Ref<CityManager> self(this);
        Upgradebutton->OnClickEvent.Subscribe([self] {
            if (self) self->BuyButton();
        });
    }
    if (PlayButton) {
        Ref<CityManager> self(this);
        Ref<ButtonBase> play = PlayButton;
        PlayButton->OnClickEvent.Subscribe([self, play] {
            if (self) self->Play();
            if (play) play->Enable = false;  // Play works once
        });
    }
    StartRoutine(IStart());
}

Routine CityManager::IStart() {
    if (!userdatamanager && ContainerManager::MainContainer)
        userdatamanager = ContainerManager::MainContainer->TryResolve<UserDataManager>();
    MoneyAmount = Coins();
    const int stored = PlayerPrefs::GetInt(PrefKeys::Step, PrefKeys::StepDefault);
    Step = ClampStep(stored, LastStep());
    if (Step != stored)
        log::Warn(
            Str("[city] stored Step ", stored, " is outside the city's 0..", LastStep(), "; using ", Step));
    ShowProgress(true);
    Starter();
    fakeMoney = static_cast<float>(MoneyAmount);
    isFirstPlay = PlayerPrefs::GetInt(PrefKeys::FirstMeta, PrefKeys::FirstMetaDefault);
    // On a first visit with an affordable step, the pulse moves from Play to the upgrade button.
    // IBuy moves it back once a purchase starts.
    if (isFirstPlay == 0) {
        co_await EndOfFrame();
        co_await EndOfFrame();
        if (Step < LastStep() && Coins() >= prices[static_cast<size_t>(Step)]) {
            if (PlayButton) PlayButton->KillPulse(true);
            if (Upgradebutton) Upgradebutton->StartPulse(0, 10);
        }
    }
}

// Sets the label, the bar and the progress text from Step. The bar is scaled along x only, by Step
// out of DrawnSteps: step 7 of 14 gives 0.5. The old tween is killed first, so that two never
// drive the same bar.
void CityManager::ShowProgress(bool animated) {
    if (LvlText) LvlText->text = std::to_string(Step);
    if (RectTransformFill) {
        fillTween_.Kill();
        Transform& t = RectTransformFill->transform();
        const float x = static_cast<float>(Step) / DrawnSteps;
        Vector3 s = t.localScale();
        if (animated)
            fillTween_ = Tweens::Scale(t, Vector3(x, s.y, s.z), 0.3f);
        else
            t.SetLocalScale({x, s.y, s.z});
    }
    if (RectTransformFillText) RectTransformFillText->text = ProgressText(Step);
}

// Shows the current step as already built, without playing anything. Exactly the part at index
// Step is active; its animated pieces jump to their end, and the others go to the local origin
// where they belong. Needs Step to be set first.
void CityManager::Starter() {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i]) parts[i]->SetActive(static_cast<int>(i) == Step);
    if (Step >= 0 && Step < static_cast<int>(levelInfos.size()))
        if (GameObject* open = levelInfos[static_cast<size_t>(Step)].open.get())
            for (Transform* c : open->transform().children()) {
                if (auto* a = c->gameObject().GetComponent<CityPieceAnimation>())
                    a->Finish();
                else
                    c->SetLocalPosition({0, 0, 0});
            }
    isAvailable = true;
}

void CityManager::Update() {
    MoneyAmount = Coins();
    fakeMoney = static_cast<float>(MoneyAmount);
    if (MoneyText) MoneyText->text = std::to_string(MoneyAmount);
    GameObject* affordable = nullptr;
    GameObject* short_ = nullptr;
    if (Upgradebutton) {
        // The order of the button's children matters: the first is the look for enough coins, the
        // second the look for too few.
        auto& kids = Upgradebutton->transform().children();
        if (kids.size() > 0) affordable = &kids[0]->gameObject();
        if (kids.size() > 1) short_ = &kids[1]->gameObject();
    }
    // Returning here also keeps the price lookup below in range, since LastStep() is never more
    // than the number of prices.
    if (Step >= LastStep()) {
        if (ButtonText) ButtonText->text = "YETER";
        if (Price) Price->text.clear();
        if (affordable) affordable->SetActive(false);
        if (short_) short_->SetActive(false);
        return;
    }
    const int price = prices[static_cast<size_t>(Step)];
    if (ButtonText) ButtonText->text = "UPGRADE " + std::to_string(Step + 1);
    if (Price) Price->text = std::to_string(price);
    if (Price2) Price2->text = std::to_string(price);
    // While a part is still animating, the button keeps the look and state it had.
    if (isAvailable) {
        const bool canPay = Coins() >= price;
        if (affordable) affordable->SetActive(canPay);
        if (short_) short_->SetActive(!canPay);
        if (Upgradebutton) Upgradebutton->Enable = canPay;
    }
}

void CityManager::BuyButton() {
    // The order counts: the test against LastStep() comes before prices is indexed.
    if (!isAvailable || purchaseRunning_ || Step >= LastStep() || Coins() < prices[static_cast<size_t>(Step)])
        return;
    StartRoutine(IBuy());
}

// The waits add up to 4.25 seconds, or 4.55 with a progress bar. Until the first one ends nothing
// is paid.
Routine CityManager::IBuy() {
    purchaseRunning_ = true;
    if (isFirstPlay == 0) {
        if (PlayButton) PlayButton->StartPulse(0, 10);
        if (Upgradebutton) Upgradebutton->KillPulse(false);
        // Changed in memory only; Play() stores the preference that ends the hint for later
        // visits.
        isFirstPlay = 1;
    }
    ui::EventSystem::Get().SetBlocked(true);
    // Remembers that the block is ours, so the clean-up paths lift it only if this screen set it.
    blockedTouches_ = true;
    if (cg) {
        cgTween_.Kill();
        cgTween_ = ui::RectTweens::Fade(*cg, 0, 0.25f);
    }
    isAvailable = false;
    co_await Wait(0.5f);

    // The balance may have changed during the wait (another screen spent it): check again.
    const int price = Step < LastStep() ? prices[static_cast<size_t>(Step)] : 0;
    if (!userdatamanager || Step >= LastStep() || Coins() < price) {
        log::Warn(Str("[city] step ", Step + 1, " not bought: ", Coins(), " coins for a price of ", price));
        EndPurchase();
        co_return;
    }
    // `price` was read with the old Step: going from step 3 to 4 costs prices[3]. No wait falls
    // between here and the stored step, so a page closed during a later wait finds the step and
    // the payment both done.
    Step += 1;
    userdatamanager->UserData.Progress.Money -= price;
    userdatamanager->Save();
    PlayerPrefs::SetInt(PrefKeys::Step, Step);
    // Normally the close animation's end swaps the parts, through the handler set in Start.
    bool closePlayed = false;
    if (Step < static_cast<int>(levelInfos.size()))
        if (GameObject* close = levelInfos[static_cast<size_t>(Step)].close.get())
            if (auto* anim = close->GetComponent<CityPieceAnimation>()) {
                anim->Play();
                closePlayed = true;
            }
    // A step without its animation still changes the city.
    if (!closePlayed) EndAnimation(Step - 1);
    moneyTween_.Kill();
    Ref<CityManager> self(this);
    moneyTween_ = Tweens::Value<float>([self] { return self ? self->fakeMoney : 0.0f; },
                                       [self](float v) {
                                           if (self) self->fakeMoney = v;
                                       },
                                       static_cast<float>(Coins()), 1.0f);
    co_await Wait(2.0f);
    if (FirstCamera) FirstCamera->SetActive(false);
    co_await Wait(1.5f);
    if (cg) {
        cgTween_.Kill();
        cgTween_ = ui::RectTweens::Fade(*cg, 1, 0.25f);
    }
    co_await Wait(0.25f);
    ShowProgress(false);
    if (RectTransformFill) {
        // The bar grows to the new step first, then the screen takes touches again.
        Transform& t = RectTransformFill->transform();
        Vector3 s = t.localScale();
        // ShowProgress has just put the bar at the new step, so it is set back one step to grow
        // from there. For step 7 it runs from 6/14 to 7/14.
        t.SetLocalScale({static_cast<float>(Step - 1) / DrawnSteps, s.y, s.z});
        fillTween_ = Tweens::Scale(t, Vector3(static_cast<float>(Step) / DrawnSteps, s.y, s.z), 0.3f);
        co_await Wait(0.3f);
    }
    if (blockedTouches_) ui::EventSystem::Get().SetBlocked(false);
    blockedTouches_ = false;
    if (FirstCamera) FirstCamera->SetActive(true);
    if (auto* ev = M_Events::I()) ev->UpgradeMeta(Step);
    // Cleared last, so that OnDisable still cleans up if the page closes during any wait above.
    // isAvailable is not touched here: it returns when the new part has finished.
    purchaseRunning_ = false;
}

// Shared by a refused purchase and a page closed midway. The interface comes back at once, without
// a fade, and both flags are reset so the button works again.
void CityManager::EndPurchase() {
    if (blockedTouches_) ui::EventSystem::Get().SetBlocked(false);
    blockedTouches_ = false;
    cgTween_.Kill();
    if (cg) cg->alpha = 1;
    if (FirstCamera) FirstCamera->SetActive(true);
    isAvailable = true;
    purchaseRunning_ = false;
}

void CityManager::OnDisable() {
    // Leaving the page mid-purchase: the step is already paid and saved; show its
    // finished part and give the screen back.
    if (!purchaseRunning_) return;
    fillTween_.Kill();
    moneyTween_.Kill();
    // Works from Step as it stands: the old step if the payment had not happened yet, the new one
    // after it.
    Starter();
    ShowProgress(false);
    EndPurchase();
}

// Replaces part StepNumber with the next one and starts its assembly. There must be a next part:
// with four parts, 2 is the highest number that does anything.
void CityManager::EndAnimation(int StepNumber) {
    if (StepNumber < 0 || StepNumber + 1 >= static_cast<int>(parts.size())) return;
    if (parts[static_cast<size_t>(StepNumber)]) parts[static_cast<size_t>(StepNumber)]->SetActive(false);
    if (parts[static_cast<size_t>(StepNumber) + 1])
        parts[static_cast<size_t>(StepNumber) + 1]->SetActive(true);
    bool any = false;
    if (StepNumber + 1 < static_cast<int>(levelInfos.size()))
        if (GameObject* open = levelInfos[static_cast<size_t>(StepNumber) + 1].open.get())
            for (Transform* c : open->transform().children())
                if (auto* a = c->gameObject().GetComponent<CityPieceAnimation>()) {
                    a->SetEnabled(true);
                    a->Play();
                    any = true;
                }
    // With no piece playing, no OnFinished will arrive, and isAvailable would stay false and block
    // further purchases.
    if (!any) FinishAnimations();
}

void CityManager::FinishAnimations() {
    isAvailable = true;
}

void CityManager::Play() {
    // Stored before the check below, so the first-visit hint stays off even if the battle cannot
    // start.
    PlayerPrefs::SetInt(PrefKeys::FirstMeta, 1);
    if (!SceneTransition::Singleton) {
        log::Error("[city] no SceneTransition to start the battle");
        return;
    }
    SceneTransition::Singleton->TranslateScene(AnvilScene::Game, false, "", false);
}
