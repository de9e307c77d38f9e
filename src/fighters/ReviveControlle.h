#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace platform

// The hero's one revive per battle, paid with a rewarded video ("RW_Revive").
class ReviveControlle : public platform::Component {
public:
    static inline ReviveControlle* singleton = nullptr;
    static constexpr int CountDownSeconds = 5;
    static constexpr const char* Placement = "RW_Revive";

    platform::Ref<platform::GameObject> ReviveCanvas;
    platform::Ref<platform::ui::Button> ReviveButton;
    platform::Ref<platform::ui::Text> CountDownText;
    platform::RoutineHandle CountDownCouroutine;
    bool isRewived = false;

    void CheckRevive();
    void OpenReviveCanvas();
    void CloseReviveCanvas();
    platform::Routine Revive();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Routine CountDown();
};
