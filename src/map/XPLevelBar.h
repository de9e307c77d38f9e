#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui
class UserDataManager;

// The player's experience level on a doubling scale: 100 XP is level 1, 200 level 2,
// 400 level 3, each level's bar filling over the span to the next.
class XPLevelBar : public platform::Component {
public:
    ::UserDataManager* userDataManager = nullptr;  // from the application container when unset
    platform::Ref<platform::ui::Text> LvlText;
    platform::Ref<platform::ui::Image> Bar;

    struct Reading {
        bool known = false;  // false past level 100: the bar is left as it is
        int level = 0;
        float fill = 0;
    };
    static Reading Read(int xp);

protected:
    void Start() override;
};
