#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform {
class Camera;
class GameObject;
class Light;
class RenderTexture;
namespace ui {
class RawImage;
class RectTransform;
class ScrollRect;
class ScrollSnap;
class Text;
class ToggleGroup;
}  // namespace ui
}  // namespace platform

class SCPage;
class UnlockSystem;
class UserDataManager;

// The shop panel of the menu world: one page per category in a scroll-snap view, the page
// toggles, the preview camera that films each category's equipped item, the coin counter.
// Coins spent or earned in the menu go through AddMoney, which saves and announces them.
class M_Shop : public platform::Component {
public:
    static inline M_Shop* II = nullptr;
    // II, or the component of the scene object named "M_Shop".
    static M_Shop* I();
    // Set while an item press is being handled (animation, notice, video); presses are dropped.
    static inline bool ButtonsLocked = false;
    // Raised after every change made through AddMoney.
    static inline platform::Event<> OnTotalMoneyRefresh;
    // Raised by Close when the shop was shown: the main menu goes back to its base page.
    static inline platform::Event<> OnClosedWhileShown;

    // Adds `amount` (negative to spend) to the balance, saves at once and raises
    // OnTotalMoneyRefresh. Uses the shop's player data, else the application's.
    static void AddMoney(int amount);
    // The player record's owner the shop works with (null when there is none).
    static ::UserDataManager* Users();
    static int Balance();

    platform::Ref<platform::GameObject> ShopCameraContainer;
    platform::Ref<::UnlockSystem> UnlockSystem;
    ::UserDataManager* UserDataManager = nullptr;  // from the application container when created
    platform::Ref<platform::GameObject> ShopCanvas;
    platform::Ref<platform::ui::RectTransform> AnimationContainer;
    platform::Prefab QuestionMarkPrefab;
    platform::Ref<platform::ui::Text> TotalMoneyText, LevelNumberText;
    std::vector<ShopCategoryData> ShopCategoryDatas;  // index 1: the costumes
    platform::Ref<platform::ui::RectTransform> SCPageContainer, SCPaginationContainer;
    platform::Ref<platform::ui::RectTransform> SCPaginationContainerMain, TopContainer, BottomContainer;
    platform::Ref<platform::GameObject> SCCameraPaginationContainer;
    platform::Ref<platform::ui::ScrollSnap> CurrentSimpleScrollSnap;
    platform::Ref<platform::ui::RawImage> RawImageRenderTexture;
    platform::Ref<platform::Camera> ShopCamera;
    platform::Ref<platform::Light> ShopDirectionalLight;
    platform::Ref<platform::GameObject> CameraPagination;  // one preview spot per category
    uint32_t cullingMaskLayer = 0;
    std::shared_ptr<platform::RenderTexture> CurrentRenderTexture;
    platform::Vector2 ShopCameraSize{0, 0};
    float CameraPaginationSizeX = 0;
    std::vector<platform::Ref<SCPage>> CurrentSCPages;
    platform::Ref<platform::ui::ToggleGroup> SCPaginationToggleGroup;
    platform::Prefab ShopNotificationPrefab;
    platform::Ref<platform::ui::RectTransform> NotificationContainer;
    platform::Prefab ScatteredMoneyPrefab;
    platform::Ref<platform::ui::RectTransform> ScatteredMoneyArea;
    float shopCameraOffsetX = 2;
    // The templates every category is built from.
    platform::Prefab SCPagePrefab, SCPaginationPrefab, SCCameraPaginationPrefab, ShopItemButtonPrefab;
    platform::Prefab RandomUnlockAndRWMoneyContainerPrefab;

    void Open();
    void Close();
    void Refresh();
    void Setup();
    void ScrollRectValueChanged();
    void MoneyCounterAnimation(int A, int B, platform::Vector3 beginPosition);
    void NotificationOpen(const std::string& text);
    // The costume category's items (empty when the data has fewer than two categories).
    const std::vector<ShopItemData>& CostumeItems() const;
    bool isSetUp() const { return setUp_; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Routine ICheckVariant();
    platform::EventHandle refreshHandle_{}, scrollHandle_{};
    bool refreshSubscribed_ = false, scrollSubscribed_ = false;
    bool setUp_ = false;
};
