#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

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
    static constexpr float ReviveHealth = 100;

    platform::Ref<platform::GameObject> ReviveCanvas;
    platform::Ref<platform::ui::Button> ReviveButton;
    platform::Ref<platform::ui::Text> CountDownText;
    platform::RoutineHandle CountDownCouroutine;
    bool isRewived = false;

    void CheckRevive();
    void OpenReviveCanvas();
    void CloseReviveCanvas();
    platform::Routine Revive();

    // The offer is on screen or its video is playing (no other advert may start then).
    bool IsOfferOpen() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Routine CountDown();
    void OnReviveClicked();
    void OnVideoDone(bool watched);
    void DropClickHandler();
    // Back to play speed unless half time, the win's slow motion or an outcome owns the scale.
    static void RestorePlaySpeed();

    platform::EventHandle clickHandle_;
    bool videoPending_ = false;
};
