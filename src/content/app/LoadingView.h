#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

// The loading view's bar: follows the scene loader's progress (0 to 100).
class LoadingView : public platform::Component {
public:
    platform::ui::Image* bar = nullptr;
    platform::ui::Text* percent = nullptr;
    float progress = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::EventHandle handle_;
};
