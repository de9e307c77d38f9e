/*
 * Shifts and hides world-space labels each frame so that they do not cover each other or the HUD.
 * LateUpdate first rebuilds the plate lists through Gather when the fighters' bars have changed,
 * then settles castle and ballista labels, whose final boxes become fixed obstacles, and only then
 * stacks the fighters' plates over them with Separate. Decisions are made in screen pixels; Place
 * turns the result into a world offset added to each label's base. Rebase has to run before Place,
 * since it tells an offset set by others from the one written here. OnDisable undoes everything,
 * and Gather uses it for a clean start.
 */
#include "battle_ui/PlateLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/Level.h"
#include "fighters/Enemy.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenMarker.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"
#include "platform/ui/RectTransform.h"
#include "siege/Balista.h"
#include "siege/Castle.h"

using namespace platform;

namespace {

// Touching edges do not count, so with a gap of 0 a box lifted exactly onto another is clear of
// it.
bool Overlap(const PlateLayout::Box& a, const PlateLayout::Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Exact comparison is intended: the offset is checked against the very value last written to it,
// so any difference means that someone else set it.
bool Same(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

// Boxes are settled in order, each against the final places of those before it. With gap 3 and
// three boxes in one column at y 0..25, 10..35 and 20..45, the first stays, the second needs 25 +
// 3 - 10 = 18 and lands at 28..53, and the third needs 53 + 3 - 20 = 36 and lands at 56..81.
void PlateLayout::Separate(std::span<const Box> boxes, std::span<float> lifts, float gap, float maxLift,
                           size_t fixed) {
    const size_t n = std::min(boxes.size(), lifts.size());
    for (size_t i = 0; i < n; ++i) {
        float lift = 0;
        if (i < fixed) {
            lifts[i] = 0;
            continue;
        }
        // Each pass clears one box below, and lifts only grow: at most i passes.
        for (size_t pass = 0; pass <= i; ++pass) {
            Box b{boxes[i].x0, boxes[i].y0 + lift, boxes[i].x1, boxes[i].y1 + lift};
            float need = lift;
            for (size_t j = 0; j < i; ++j) {
                Box placed{boxes[j].x0, boxes[j].y0 + lifts[j], boxes[j].x1, boxes[j].y1 + lifts[j]};
                // Measured from the unlifted bottom, because lift is the whole distance and not a
                // step added to the last one.
                if (Overlap(b, placed)) need = std::max(need, placed.y1 + gap - boxes[i].y0);
            }
            if (need <= lift) break;
            lift = need;
        }
        // The cap comes last, so a box cut short may still overlap. Later boxes are tested against
        // the place it really gets.
        lifts[i] = std::min(lift, maxLift);
    }
}

// With a HUD piece whose bottom is at 1200 and a gap of 3, a box reaching up to 1210 must drop
// 1210 - 1197 = 13. A box already below gives a negative value, which the 0 start absorbs.
float PlateLayout::DropBelow(const Box& box, std::span<const ui::Rect> hud, float gap) {
    float drop = 0;
    for (const ui::Rect& r : hud) {
        if (box.x1 <= r.x || box.x0 >= r.x + r.width) continue;
        // Only what hangs from above counts: the box must not reach into the piece's bottom.
        drop = std::max(drop, box.y1 - (r.y - gap));
    }
    return drop;
}

void PlateLayout::CollectHud(std::vector<ui::Rect>& out) const {
    out.clear();
    for (const auto& piece : hud)
        if (ui::RectTransform* rt = piece.get(); rt && rt->gameObject().activeInHierarchy())
            out.push_back(rt->screenRect());
}

void PlateLayout::Refill(Plate& p, GameObject& holder, GameObject* ground, bool hero) {
    p.holder = &holder;
    p.ground = ground;
    p.hero = hero;
    p.lift = 0;
    p.depth = 0;
    p.onScreen = false;
    p.bars.clear();
    p.texts.clear();
}

// The current offset is taken as the base, so the labels must be back at their own offsets before
// this runs.
void PlateLayout::FillPlate(Plate& p, HealthBarBehaviour& bar, GameObject* ground, bool hero) {
    Refill(p, bar.gameObject(), ground, hero);
    bar.gameObject().GetComponentsInChildren<WorldBar>(barScratch_, true);
    for (WorldBar* b : barScratch_) p.bars.push_back({b, b->offset, b->offset, false});
    bar.gameObject().GetComponentsInChildren<WorldText>(textScratch_, true);
    for (WorldText* t : textScratch_) p.texts.push_back({t, t->offset, t->offset, false});
}

// The text's own object is the holder, so the count is measured where it hangs, while the ballista
// decides whether it is in view.
void PlateLayout::FillLabel(Plate& p, WorldText& label, GameObject& ground) {
    Refill(p, label.gameObject(), &ground, false);
    p.texts.push_back({&label, label.offset, label.offset, false});
}

// The reference holds only until the next call, which may grow the list; callers fill the plate at
// once.
PlateLayout::Plate& PlateLayout::Slot(std::vector<Plate>& list, size_t& used) {
    // A fighter's fall gathers again: the plates already made are refilled in place, so
    // their lists keep their room.
    if (used == list.size()) list.emplace_back();
    return list[used++];
}

// Walks the fighters in the order Gather lists them, hero first, skipping those without a bar as
// Gather does. If the first of two enemies is gone, the second meets the first one's entry and
// differs; a loss at the end shows only in the final count. Without a level the present lists
// stay.
bool PlateLayout::NeedsGather() const {
    const Level* level = Level::Instance();
    if (!level) return false;
    size_t i = 0;
    auto same = [&](const Actor* a) {
        HealthBarBehaviour* bar = a ? a->healthBarBehaviour.get() : nullptr;
        if (!bar) return true;
        return i < seen_.size() && seen_[i++] == bar;
    };
    if (!same(Hero::Instance())) return true;
    for (const auto& e : level->Enemies)
        if (!same(e.get())) return true;
    return i != seen_.size();
}

void PlateLayout::Gather() {
    // Whatever was moved or hidden goes back first: the new lists start from the builders' look.
    OnDisable();
    seen_.clear();
    size_t fighters = 0, castles = 0;
    if (const Level* level = Level::Instance()) {
        auto add = [&](Actor* a, bool hero) {
            HealthBarBehaviour* bar = a ? a->healthBarBehaviour.get() : nullptr;
            if (!bar) return;
            seen_.emplace_back(bar);
            FillPlate(Slot(fighters_, fighters), *bar, nullptr, hero);
        };
        add(Hero::Instance(), true);
        for (const auto& e : level->Enemies) add(e.get(), false);
        Engine::Get().ForEachObjectOfType<Castle>(
            [&](Castle& c) {
                if (HealthBarBehaviour* bar = c.StackBar.get()) FillPlate(Slot(castles_, castles), *bar, &c.gameObject(), false);
            },
            true);
        Engine::Get().ForEachObjectOfType<Balista>(
            [&](Balista& b) {
                if (WorldText* count = b.tmp.get()) FillLabel(Slot(castles_, castles), *count, b.gameObject());
            },
            true);
    }
    // Fewer plates only ever (fighters fall): shrinking frees, it never takes a block.
    fighters_.resize(fighters);
    castles_.resize(castles);
    // A frame needs at most one box and one lift per plate and one order entry per fighter, so
    // these do not grow between gathers.
    boxes_.reserve(fighters_.size() + castles_.size());
    order_.reserve(fighters_.size());
    lifts_.reserve(fighters_.size() + castles_.size());
}

// With base 2 and 2.5 written, finding 2.5 changes nothing, while finding 3 makes 3 the new base
// for the next Place. Run after Place, it would miss the change, as Place overwrites the offset.
void PlateLayout::Rebase(Plate& p) {
    // A builder or the game may set an offset anew: that becomes the base.
    for (auto& b : p.bars)
        if (WorldBar* w = b.item.get(); w && !Same(w->offset, b.written)) b.base = b.written = w->offset;
    for (auto& t : p.texts)
        if (WorldText* w = t.item.get(); w && !Same(w->offset, t.written)) t.base = t.written = w->offset;
}

// Always starts from the base, so repeated calls do not add up. The holder must be alive when
// pixels is not 0.
void PlateLayout::Place(Plate& p, const Camera& cam, float pixels) {
    // The lift is drawn on screen: turned into a world offset at the plate's own depth.
    Vector3 shift{0, 0, 0};
    if (pixels != 0) {
        const Vector3 at = p.holder->transform().position();
        const Vector3 s = cam.WorldToScreenPoint(at);
        // Keeping x and depth makes the move purely vertical on screen. Behind the camera the
        // projection is no use, so the shift stays 0.
        if (s.z > 0) shift = cam.ScreenToWorldPoint({s.x, s.y + pixels, s.z}) - at;
    }
    for (auto& b : p.bars)
        if (WorldBar* w = b.item.get()) w->offset = b.written = b.base + shift;
    for (auto& t : p.texts)
        if (WorldText* w = t.item.get()) w->offset = t.written = t.base + shift;
}

// hiddenByUs marks the labels switched off here, and only those are switched on again; one the
// game had disabled stays off.
void PlateLayout::Show(Plate& p, bool shown) {
    for (auto& b : p.bars)
        if (WorldBar* w = b.item.get()) {
            if (!shown && w->enabled()) {
                w->SetEnabled(false);
                b.hiddenByUs = true;
            } else if (shown && b.hiddenByUs) {
                w->SetEnabled(true);
                b.hiddenByUs = false;
            }
        }
    for (auto& t : p.texts)
        if (WorldText* w = t.item.get()) {
            if (!shown && w->enabled()) {
                w->SetEnabled(false);
                t.hiddenByUs = true;
            } else if (shown && t.hiddenByUs) {
                w->SetEnabled(true);
                t.hiddenByUs = false;
            }
        }
}

void PlateLayout::LateUpdate() {
    if (NeedsGather()) Gather();
    Camera* cam = Camera::main();
    if (!cam || cam->targetTexture) return;
    // The size constants are for a height of 1280: at 2560 pixels the scale is 2 and a plate's
    // half width is 100.
    const float scale = static_cast<float>(cam->pixelHeight()) / 1280.0f;
    // Unscaled time keeps the plates gliding while game time is slowed or stopped.
    const float dt = Engine::Get().time().unscaledDeltaTime();
    // The share of the remaining way covered this frame, independent of frame rate: about 0.21 at
    // 60 frames a second and 0.37 at 30, which equals two of the shorter steps.
    const float follow = 1 - std::exp(-FollowRate * dt);

    // Castles and ballistas: clear of the HUD while they stand in view, else out of sight with
    // them. Where their labels end up, the fighters' plates keep clear of.
    boxes_.clear();
    CollectHud(hudRects_);
    // The arrows at the screen's edge pointing at rivals keep out from under the HUD too.
    {
        std::array<OffscreenMarker::Area, OffscreenMarker::MaxKeepOut> areas{};
        size_t n = 0;
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        // Areas are fractions of the screen, so x 270 on a width of 1080 becomes 0.25. Pieces
        // beyond the array's size are left out.
        for (const ui::Rect& r : hudRects_)
            if (n < areas.size() && w > 0 && h > 0)
                areas[n++] = {{r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h}};
        OffscreenMarker::KeepOutOf(std::span(areas.data(), n));
    }
    for (Plate& p : castles_) {
        GameObject* holder = p.holder.get();
        if (!holder || !holder->activeInHierarchy()) continue;
        Rebase(p);
        const Vector3 s = cam->WorldToScreenPoint(holder->transform().position());
        const Vector3 g = p.ground ? cam->WorldToScreenPoint(p.ground->transform().position()) : s;
        // With the bar or its castle behind the camera there is no usable screen position: the
        // label goes back to its base and blocks nobody.
        if (s.z <= 0 || g.z <= 0) {
            Show(p, true);
            Place(p, *cam, 0);
            continue;
        }
        float labelUp = 0;
        for (auto& t : p.texts)
            if (WorldText* w = t.item.get(); w && !w->text.empty()) {
                // Measured from the base, not the shifted offset, so last frame's drop does not
                // feed into this one. Texts hidden here still count, or the box would shrink on
                // hiding and the decision could flip back.
                const Vector3 n = cam->WorldToScreenPoint(holder->transform().position() + t.base);
                labelUp = std::max(labelUp, n.y - s.y);
            }
        const Box box{s.x - CastleHalfWidth * scale, s.y - CastleBelow * scale, s.x + CastleHalfWidth * scale,
                      s.y + labelUp + CastleAbove * scale};
        const float top = static_cast<float>(cam->pixelHeight());
        // The top of the screen acts as a further limit, without a gap: a box reaching 1290 on a
        // height of 1280 must drop at least 10.
        const float drop = std::max(DropBelow(box, hudRects_, Gap * scale), box.y1 - top);
        // The castle's foot must stay in view below the HUD to hold its bar there.
        const Box foot{g.x - CastleHalfWidth * scale, g.y, g.x + CastleHalfWidth * scale, g.y + 1};
        // The foot is a strip one pixel high at the root's position; it counts as hidden once it
        // reaches into a HUD piece above it or lies off the top.
        const bool castleHidden = g.y >= top || DropBelow(foot, hudRects_, 0) > 0;
        // If a bar has to drop 40 and the foot is in view, it is held 40 lower; if the foot is
        // hidden, so is the bar. A bar that needs no drop stays as it is either way.
        const bool shown = !(drop > 0 && castleHidden);
        const float down = drop > 0 && !castleHidden ? drop : 0;
        Show(p, shown);
        Place(p, *cam, -down);
        bool drawn = false;
        // Read after Show, so the switches are current. A label that draws nothing must not push
        // fighters' plates away.
        for (auto& b : p.bars) drawn = drawn || (b.item && b.item->isActiveAndEnabled());
        for (auto& t : p.texts)
            drawn = drawn || (t.item && t.item->isActiveAndEnabled() && !t.item->text.empty());
        if (shown && drawn) boxes_.push_back({box.x0, box.y0 - down, box.x1, box.y1 - down});
    }
    // Everything in boxes_ so far is a castle or ballista label; Separate leaves that many boxes
    // in place, so these must come first.
    const size_t fixed = boxes_.size();

    // Fighters: the boxes of the plates in view, the hero's first, then nearest first.
    order_.clear();
    for (size_t i = 0; i < fighters_.size(); ++i) {
        Plate& p = fighters_[i];
        GameObject* holder = p.holder.get();
        p.onScreen = false;
        if (!holder || !holder->activeInHierarchy()) continue;
        Rebase(p);
        const Vector3 s = cam->WorldToScreenPoint(holder->transform().position());
        if (s.z <= 0) continue;
        p.onScreen = true;
        p.depth = s.z;
        // The bar sits on the anchor and the name above it, a fixed number of pixels apart.
        float nameUp = 0;
        for (auto& t : p.texts)
            if (WorldText* w = t.item.get(); w && w->isActiveAndEnabled() && !w->text.empty()) {
                const Vector3 n = cam->WorldToScreenPoint(holder->transform().position() + t.base);
                nameUp = std::max(nameUp, n.y - s.y);
            }
        p.box = {s.x - PlateHalfWidth * scale, s.y - PlateBelow * scale, s.x + PlateHalfWidth * scale,
                 s.y + nameUp + PlateAbove * scale};
        order_.push_back(i);
    }
    // The order decides who yields: the hero's plate gives way only to the fixed boxes. Equal
    // depths fall back to the index, because std::sort may swap ties and the plates would then
    // trade places between frames.
    std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        const Plate &pa = fighters_[a], &pb = fighters_[b];
        if (pa.hero != pb.hero) return pa.hero;
        return pa.depth != pb.depth ? pa.depth < pb.depth : a < b;
    });
    // Appended in sorted order, so lifts_[fixed + k] belongs to order_[k] below.
    for (size_t i : order_) boxes_.push_back(fighters_[i].box);
    lifts_.assign(boxes_.size(), 0.0f);
    const float plateHeight = (PlateBelow + PlateAbove) * scale;
    Separate(boxes_, lifts_, Gap * scale, MaxLiftPlates * 2 * plateHeight, fixed);
    for (size_t k = 0; k < order_.size(); ++k) {
        Plate& p = fighters_[order_[k]];
        const float want = lifts_[fixed + k];
        // Covers only part of the way each frame: from 0 towards 18 at 60 frames a second, the
        // first step is about 3.7.
        p.lift += (want - p.lift) * follow;
        // The glide alone would keep creeping closer, so the last quarter pixel is jumped.
        if (std::abs(p.lift - want) < 0.25f) p.lift = want;
        Place(p, *cam, p.lift);
    }
}

// Also called by Gather. Rebase comes before the reset so that an offset set since the last frame
// is kept as the base and not overwritten by the old one.
void PlateLayout::OnDisable() {
    OffscreenMarker::KeepOutOf({});
    for (auto* list : {&fighters_, &castles_})
        for (Plate& p : *list) {
            Show(p, true);
            Rebase(p);
            for (auto& b : p.bars)
                if (WorldBar* w = b.item.get()) w->offset = b.written = b.base;
            for (auto& t : p.texts)
                if (WorldText* w = t.item.get()) w->offset = t.written = t.base;
            p.lift = 0;
        }
}
