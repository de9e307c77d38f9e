#pragma once
#include <string>
#include <vector>

#include "economy/ShopData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"

namespace platform {
class GameObject;
namespace ui {
class Canvas;
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace ui
}  // namespace platform

class ShopItemButton;
class SCPagination;

// The holder of one category's preview model, filmed by the shop's preview camera.
class SCCameraPagination : public platform::Component {
public:
    platform::Ref<platform::GameObject> Container;  // holds the category's preview model
};

// The toggle under the pages that marks one category.
class SCPagination : public platform::Component {
public:
    platform::Ref<SCCameraPagination> CurrentSCCameraPagination;
    platform::Ref<platform::ui::Toggle> CurrentToggle;
    platform::Ref<platform::GameObject> SelectionCont;  // shown while the toggle is on

    void ValueChanged(bool on);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::EventHandle toggleHandle_{};
    bool subscribed_ = false;
};

// One category page of the shop: a grid of item buttons and the optional strip.
class SCPage : public platform::Component {
public:
    platform::Ref<platform::ui::Canvas> PageCanvas;
    platform::Ref<platform::ui::RectTransform> ItemContainerBackgroundRectTransform;
    platform::Ref<platform::ui::RectTransform> PageScrollViewRectTransform;
    platform::Ref<platform::ui::RectTransform> ItemContainer;
    platform::Ref<SCPagination> CurrnetSCPagination;
    platform::Ref<platform::ui::GridLayoutGroup> ItemContentGLG;
    platform::Ref<platform::ui::Text> NameText, DescriptionText;
    std::vector<platform::Ref<ShopItemButton>> ShopItemButtons;
    std::string PlayerPrefsName;

    // The id of the equipped item (despite the name), -1 when none is stored.
    int SelectedItemIndex() const;
    void SetSelectedItemIndex(int id);

    void Setup(const std::vector<ShopItemData>& items, const platform::Prefab& buttonTemplate,
               const platform::Prefab& stripTemplate);
    void CameraPaginationContainerRefresh();
    // The equipped item's preview model, invalid when no button matches.
    platform::Prefab GetSelectedPreviewModel() const;
    // The first button with this id, or null.
    ShopItemButton* ButtonById(int id) const;
    // Hides the equipped item's selection frame and marks it Opened (nothing stored).
    void DeselectEquipped();
};

// A short notice that rises and fades ("Not enough money").
class ShopNotification : public platform::Component {
public:
    platform::Ref<platform::ui::Image> NotificationBackgroundImage;
    platform::Ref<platform::ui::Text> NotificationText, AttentionText;
    platform::Ref<platform::ui::RectTransform> NotificationTargetA, NotificationTargetB;

    void Play(const std::string& text);
};
