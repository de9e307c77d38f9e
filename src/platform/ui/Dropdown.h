#pragma once
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {
class GameObject;
}

namespace platform::ui {

class RectTransform;
class Text;

// Picks one of a list of texts. A click opens the list of options under the
// root canvas in a high sorting order (so masks and other canvases do not cover
// it), below the control or above it when the screen ends first. Choosing an
// option or clicking anywhere else closes it. The option rows are named
// "<dropdown name> Item <index>" and the catcher of outside clicks
// "<dropdown name> Blocker", so tests can click them by name.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;  // shows the chosen option
    Event<int> onValueChanged;

    // The open list.
    float itemHeight = 90;    // canvas units
    int maxVisibleItems = 6;  // more options scroll inside the list
    int listSortingOrder = 30000;
    float itemFontSize = 40;
    Color listColor{1, 1, 1, 1};
    Color itemTextColor{0.1f, 0.1f, 0.12f, 1};
    Color selectedItemColor{0.80f, 0.88f, 1, 1};

    // Builds a rounded box with a caption and an arrow under `parent`.
    static Dropdown* Create(RectTransform& parent, const std::string& name, std::vector<std::string> options,
                            Vector2 size = {480, 100});

    int value() const { return value_; }
    // Clamped to the options (0 when there are none).
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // Writes the chosen option into the caption (after options change).
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();

    bool isExpanded() const;
    void Show();
    void Hide();
    // The open list's row for `index`, or null.
    GameObject* item(int index) const;

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int v, bool notify);
    void Choose(int index);
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    std::vector<Ref<GameObject>> items_;
    int value_ = 0;
};

}  // namespace platform::ui
