#pragma once
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace platform::ui::test {

// A headless engine with input and the interface, on a screen the size of the
// reference resolution (one canvas unit is one pixel) unless a test resizes it.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Screen::SetSize(1080, 1920);
        UiSystem::Install(world.engine());
    }
    ~UiFixture() override { Screen::SetSize(720, 1280); }

    RectTransform* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        GameObject* g = world.Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        g->AddComponent<Canvas>()->sortingOrder = order;
        return rt;
    }
    // A box of `size` centred at `pos` (from the parent's centre).
    RectTransform* MakeBox(const std::string& name, RectTransform* parent, Vector2 pos, Vector2 size,
                           bool image = true) {
        GameObject* g = world.Create(name, &parent->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        if (image) g->AddComponent<Image>();
        return rt;
    }
    void Tap(Vector2 p) {
        input::scripted::FingerDown(0, p);
        world.Step();
        input::scripted::FingerUp(0, p);
        world.Step();
    }

    platform::test::TestWorld world;
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

}  // namespace platform::ui::test
