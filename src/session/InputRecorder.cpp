#include "session/InputRecorder.h"

#include "platform/input/Input.h"

using namespace platform;

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {
    // Room for a few battles of bot input before the list has to grow.
    events_.reserve(1 << 16);
    clock_.reserve(64);
    appliedHandle_ = input::Input::applied.Subscribe([this](const input::InputEvent& e) {
        events_.push_back({engine_.time().frameCount(), e});
    });
}

InputRecorder::~InputRecorder() {
    input::Input::applied.Unsubscribe(appliedHandle_);
}

void InputRecorder::OnInput() {
    const int frame = engine_.time().frameCount();
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    // The replay clock adds the step in force, so only a change of step, or a reading the
    // sum cannot reach exactly, needs a mark.
    const double now = engine_.time().realtimeSinceStartup();
    if (step_ >= 0 && last_ + step_ == now) {
        last_ = now;
        return;
    }
    const double step = now - last_;
    if (last_ + step == now) {
        clock_.push_back({frame, true, step});
        step_ = step;
    } else {
        clock_.push_back({frame, false, now});
    }
    last_ = now;
}
