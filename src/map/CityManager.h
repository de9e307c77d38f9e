#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
namespace ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform
class ButtonBase;
class UserDataManager;

// The city screen: the current step's city part, progress out of 1000, the balance, the
// upgrade button with the next step's price, and the Play button into the next battle.
// A purchase saves the step and the payment before any animation plays.
class CityManager : public platform::Component {
public:
    struct Infos {
        platform::Ref<platform::GameObject> close;  // played when this step is bought
        platform::Ref<platform::GameObject> open;   // its children assemble this step's part
    };

    static inline CityManager* Singleton = nullptr;

    int MoneyAmount = 0;
    platform::Ref<platform::ui::Text> MoneyText;
    platform::Ref<platform::ui::Text> ButtonText;
    platform::Ref<platform::ui::Text> Price, Price2;
    std::vector<int> prices;
    std::vector<platform::Ref<platform::GameObject>> parts;
    int Step = 0;
    bool isAvailable = false;
    platform::Ref<platform::ui::CanvasGroup> cg;
    std::vector<Infos> levelInfos;
    float fakeMoney = 0;
    ::UserDataManager* userdatamanager = nullptr;  // from the application container when unset
    platform::Ref<platform::GameObject> FirstCamera;
    platform::Ref<platform::GameObject> PreviousCamera;
    platform::Ref<platform::ui::Text> LvlText;
    platform::Ref<platform::ui::Text> RectTransformFillText;
    platform::Ref<platform::ui::RectTransform> RectTransformFill;
    platform::Ref<ButtonBase> Upgradebutton;
    platform::Ref<ButtonBase> PlayButton;
    int isFirstPlay = 0;

    static constexpr float ProgressPerStep = 71.42857f;
    static constexpr int DrawnSteps = 14;
    // "500 / 1000" for step 7.
    static std::string ProgressText(int step);
    // The last step: one part per step, and a price for every step before it.
    int LastStep() const {
        const int byParts = static_cast<int>(parts.size()) - 1, byPrices = static_cast<int>(prices.size());
        return byParts < byPrices ? byParts : byPrices;
    }
    // A stored step outside the parts there are, brought inside them.
    static int ClampStep(int stored, int lastStep);

    void BuyButton();
    void Starter();
    void Play();
    void EndAnimation(int StepNumber);
    void FinishAnimations();
    bool purchaseRunning() const { return purchaseRunning_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Routine IStart();
    platform::Routine IBuy();
    void ShowProgress(bool animated);
    void EndPurchase();
    int Coins() const;

    bool purchaseRunning_ = false;
    bool blockedTouches_ = false;
    platform::Tween fillTween_, cgTween_, moneyTween_;
};
