#pragma once
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

namespace platform {
class Camera;
class GameObject;
class WorldBar;
class WorldText;
namespace ui {
class RectTransform;
}
}  // namespace platform
class HealthBarBehaviour;

// Keeps the labels drawn over the battle readable on a phone screen. The plates of fighters
// standing together are lifted apart on screen (the hero's stays put, then the nearest
// fighter's), and clear of the castles' bars. A castle's bar or a ballista's load count that
// would slide under the HUD at the top is held just below it while its castle or ballista is
// in view, and hidden while that is behind the HUD or off the top. Only the labels' offsets
// and switches are touched, never the battle.
class PlateLayout : public platform::Component {
public:
    // Screen pixels with y up, as the camera gives them.
    struct Box {
        float x0, y0, x1, y1;
    };

    // Plate sizes at the reference height of 1280, as the builders make them.
    static constexpr float PlateHalfWidth = 50, PlateBelow = 11, PlateAbove = 14;
    static constexpr float CastleHalfWidth = 60, CastleBelow = 11, CastleAbove = 16;
    static constexpr float Gap = 3;            // between lifted plates and under the HUD
    static constexpr float MaxLiftPlates = 4;  // a lift never exceeds this many plate heights
    static constexpr float FollowRate = 14;    // 1/s: how fast a plate glides to its new place

    // The HUD pieces at the top of the screen that the castles' bars must stay clear of.
    std::vector<platform::Ref<platform::ui::RectTransform>> hud;

    // How far up (pixels) each box must go so that it overlaps none before it, in the given
    // order: the first `fixed` boxes (labels that stay put) never move, nor does the first box
    // when none is fixed; a lift stops at `maxLift`.
    static void Separate(std::span<const Box> boxes, std::span<float> lifts, float gap, float maxLift,
                         size_t fixed = 0);
    // How far down (pixels, 0 when clear) a box must go to sit below every HUD rectangle it lies
    // under.
    static float DropBelow(const Box& box, std::span<const platform::ui::Rect> hud, float gap);

    // The HUD rectangles now on screen (the pieces shown), into `out`.
    void CollectHud(std::vector<platform::ui::Rect>& out) const;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    // One world label of a plate, with the offset its builder gave it.
    template <class T>
    struct Part {
        platform::Ref<T> item;
        platform::Vector3 base{0, 0, 0}, written{0, 0, 0};
        bool hiddenByUs = false;
    };
    struct Plate {
        platform::Ref<platform::GameObject> holder;  // the bar's object: where the plate hangs
        platform::Ref<platform::GameObject> ground;  // what the plate belongs to (a castle's root)
        std::vector<Part<platform::WorldBar>> bars;
        std::vector<Part<platform::WorldText>> texts;
        bool hero = false;
        float lift = 0;  // pixels, as shown
        float depth = 0;
        bool onScreen = false;
        Box box{};
    };

    void Gather();
    bool NeedsGather() const;
    // Empties a plate kept from an earlier gather (its lists keep their room) for new labels.
    static void Refill(Plate& p, platform::GameObject& holder, platform::GameObject* ground, bool hero);
    void FillPlate(Plate& p, HealthBarBehaviour& bar, platform::GameObject* ground, bool hero);
    static void FillLabel(Plate& p, platform::WorldText& label, platform::GameObject& ground);
    static Plate& Slot(std::vector<Plate>& list, size_t& used);
    void Place(Plate& p, const platform::Camera& cam, float pixels);
    void Show(Plate& p, bool shown);
    static void Rebase(Plate& p);

    // castles_: the castles' bars, then the ballistas' counts.
    std::vector<Plate> fighters_, castles_;
    std::vector<platform::Ref<HealthBarBehaviour>> seen_;  // the fighters' bars gathered from
    // Reused every frame.
    std::vector<size_t> order_;
    std::vector<Box> boxes_;
    std::vector<float> lifts_;
    std::vector<platform::ui::Rect> hudRects_;
    std::vector<platform::WorldBar*> barScratch_;
    std::vector<platform::WorldText*> textScratch_;
};
