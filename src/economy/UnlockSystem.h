#pragma once
#include <string>
#include <vector>

#include "economy/ShopData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
namespace ui {
class AspectRatioFitter;
class CanvasGroup;
class RawImage;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace platform

// The panel after a won battle: pays the win reward and shows the way to the next costume
// skin (progress, just earned, or all earned), with a needle over a multiplier scale.
class UnlockSystem : public platform::Component {
public:
    enum class PageType : int32_t { Progress = 0, Complete = 1, Full = 2 };

    platform::Ref<platform::ui::CanvasGroup> CanvasGroup;
    platform::Ref<platform::GameObject> UnlockCanvas;
    platform::Ref<platform::ui::RectTransform> UnlockContainer, ProgressContainer, CompletedContainer,
        ShopFullContainer;
    platform::Ref<platform::GameObject> ProggressContainerPreRewardedContainer,
        ProggressContainerPostRewardedContainer;
    platform::Ref<platform::GameObject> FullProggressContainerPreRewardedContainer,
        FullProggressContainerPostRewardedContainer;
    platform::Ref<platform::ui::Slider> UnlockSlider, ComplatedUnlockSlider;
    platform::Ref<platform::ui::Text> UnlockSliderText, ComplatedUnlockSliderText;
    std::vector<int> RewardMoneys{50};
    platform::Ref<platform::ui::Text> RewardText, FullRewardText;
    platform::Ref<platform::ui::Slider> MultiplierSlider, FullMultiplierSlider;
    platform::Ref<platform::ui::Text> ClaimButtonText, FullClaimButtonText;
    std::vector<platform::Ref<platform::ui::Text>> LevelNumberTexts;
    platform::Ref<platform::ui::AspectRatioFitter> ProggressContainer_AspectRatioFitter;
    std::vector<platform::Ref<platform::ui::RawImage>> ProggressContainer_SeletedSkinImages;
    platform::Ref<platform::ui::AspectRatioFitter> ProggressComplatedContainer_AspectRatioFitter;
    platform::Ref<platform::ui::RawImage> ProggressComplatedContainer_SeletedSkinImage;
    platform::Ref<platform::ui::Text> TotalMoneyText;
    platform::Prefab ScatteredMoneyPrefab;
    platform::Ref<platform::ui::RectTransform> ScatteredMoneyArea;
    platform::Ref<platform::ui::RectTransform> canvasRectTransform;
    // The costume items without the defaults, in shop order. Set by the builder from the shop
    // data (the Game scene has no shop); else taken from the shop's costume category when created.
    std::vector<ShopItemData> shopItemDatas;
    // The costume page key the claimed skin is equipped under.
    std::string CostumePageKey = "ShopCategoryData01";
    int selectedShopItemID = -1;
    int selectedShopItemIndex = -1;
    float currentProgressPercent = 0;
    platform::Tween MultiplierSliderAnimation, FullMultiplierSliderAnimation;
    int selectedMultiplier = 0;

    PageType currentPage() const { return page_; }
    void Open(bool isLoseIt);
    void Close();
    void ClaimRewardedClick();
    void ClaimFullRewardedClick();
    void ClaimRewardedWatched();
    void ClaimFullRewardedWatched();
    void ClaimSkinRewardedWatched();
    void ClickLoseItSkin();
    void MoneyCounterAnimation(int A, int B);
    void MoneyCounterAnimation(int A, int B, platform::Vector3 beginPosition);

    // Which page an `L` (levels won) finds among `items`, with the skin's index and the bar target.
    struct Finding {
        PageType page = PageType::Full;
        int index = -1;
        float percent = 0;
    };
    static Finding FindSkin(const std::vector<ShopItemData>& items, int L);
    // The multiplier under needle value `v` (0 outside 0..1).
    static int MultiplierFor(float v);
    // Applies the multiplier rule and rewrites the claim text when it changed.
    void ApplyMultiplier(float v, platform::ui::Text* text);

    // Subscribes the panel to the battle's win path and to scene changes (done by the builder).
    void ListenToBattle();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ClaimWatched(const platform::Ref<platform::ui::Text>& rewardText,
                      const platform::Ref<platform::GameObject>& pre,
                      const platform::Ref<platform::GameObject>& post);
    void StartNeedle(const platform::Ref<platform::ui::Slider>& slider,
                     const platform::Ref<platform::ui::Text>& text, platform::Tween& handle);
    void StopNeedles();
    int Reward() const { return RewardMoneys.empty() ? 0 : RewardMoneys[0]; }

    PageType page_ = PageType::Full;
    std::vector<platform::EventHandle> battleHandles_;
    bool listening_ = false;
};

// The stored side of an item (its flags under the page key), for code without the shop's buttons.
namespace ShopItemStore {
int Equipped(const std::string& pageKey, int fallback = -1);
void Equip(const std::string& pageKey, int id);
bool IsOpen(const std::string& pageKey, int id);
void SetIsOpen(const std::string& pageKey, int id, bool v);
int WatchedRVCount(const std::string& pageKey, int id);
void SetWatchedRVCount(const std::string& pageKey, int id, int v);
}  // namespace ShopItemStore
