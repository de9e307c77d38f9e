/*
 * Sizes and places rectangles by rewriting the anchors, sizes and positions of RectTransforms. The
 * row, column and grid groups gather their active children, work out the space needed, resize
 * their own rectangle if asked, and then place each child from the upper-left corner with y down.
 * The aspect fitter changes only its own rectangle. The scratch lists are static, so layouts must
 * run one after another, and a list from LayoutChildren holds only until the next call.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

// Layouts run every frame and never nest inside one another, so one scratch list
// serves them all without allocating.
std::vector<RectTransform*>& LayoutChildren(const Component& c) {
    static std::vector<RectTransform*> out;
    out.clear();
    for (Transform* t : c.transform().children())
        if (t->gameObject().activeSelf())
            if (auto* rt = t->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

// Uses the same test as LayoutChildren but leaves the shared list alone, so columns() can be
// called while that list is in use.
int CountLayoutChildren(const Component& c) {
    int n = 0;
    for (Transform* t : c.transform().children())
        if (t->gameObject().activeSelf() && t->gameObject().GetComponent<RectTransform>()) ++n;
    return n;
}

// Places a child's box with its lower-left corner at `pos` (relative to the
// parent's upper-left corner, y down) and the given size.
void Place(RectTransform& child, Vector2 pos, Vector2 size) {
    child.SetAnchors({0, 1}, {0, 1});
    child.SetSizeDelta(size);
    // The anchored position is where the pivot goes. A 100 by 40 child at pos (10, 20) with a
    // centred pivot gets (60, -40), which puts its upper edge 20 below the parent's.
    Vector2 p = child.pivot();
    child.SetAnchoredPosition({pos.x + size.x * p.x, -(pos.y + size.y * (1 - p.y))});
}

// The enum runs three to a row, so the remainder is the column and the quotient the row, and 0, 1
// or 2 gives none, half or all of the free space. MiddleRight is 5, column 2 and row 1: 40 free
// gives 40 across and 20 down.
float AlignOffset(ChildAlignment a, int axis, float free) {
    int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    int k = axis == 0 ? col : row;
    return free * 0.5f * k;
}

}  // namespace

void LayoutGroup::ApplyLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto& kids = LayoutChildren(*this);
    // Reverses the scratch list only; the order in the hierarchy stays.
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    int main = horizontal_ ? 0 : 1, cross = 1 - main;
    Vector2 box = self->rect().size();
    Vector2 inner{box.x - padding.left - padding.right, box.y - padding.top - padding.bottom};
    bool controlMain = horizontal_ ? childControlWidth : childControlHeight;
    bool controlCross = horizontal_ ? childControlHeight : childControlWidth;
    bool expandMain = horizontal_ ? childForceExpandWidth : childForceExpandHeight;
    bool expandCross = horizontal_ ? childForceExpandHeight : childForceExpandWidth;

    static std::vector<Vector2> sizes;  // scratch, as above
    sizes.clear();
    float total = 0;
    for (auto* k : kids) {
        sizes.push_back(k->rect().size());
        total += sizes.back()[main];
    }
    float gaps = kids.empty() ? 0 : spacing * (kids.size() - 1);
    // Equal shares need both control and expand; control alone leaves the sizes as they are. Three
    // children in 320 with spacing 10 get (320 - 20) / 3 = 100 each.
    if (controlMain && expandMain && !kids.empty()) {
        float each = (inner[main] - gaps) / kids.size();
        for (auto& s : sizes) s[main] = std::max(0.0f, each);
        total = each * kids.size();
    }
    if (fitToContent) {
        float need =
            total + gaps + (horizontal_ ? padding.left + padding.right : padding.top + padding.bottom);
        self->SetSizeWithCurrentAnchors(main, need);
        // The rectangle has just changed, so the inner box is measured again before aligning. With
        // equal shares the need comes out as the old size, since they already fill the box.
        box = self->rect().size();
        inner = {box.x - padding.left - padding.right, box.y - padding.top - padding.bottom};
    }
    // Clamped at zero so that children too long for the box start at the padding and run over the
    // far end. The cross axis below is not clamped, so an oversized centred child sticks out on
    // both sides.
    float cursor = AlignOffset(childAlignment, main, std::max(0.0f, inner[main] - total - gaps));
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 s = sizes[i];
        if (controlCross && expandCross) s[cross] = inner[cross];
        Vector2 pos;
        pos[main] = cursor;
        pos[cross] = AlignOffset(childAlignment, cross, inner[cross] - s[cross]);
        pos += Vector2(padding.left, padding.top);
        Place(*kids[i], pos, s);
        cursor += s[main] + spacing;
    }
}

int GridLayoutGroup::columns() const {
    auto* self = GetComponent<RectTransform>();
    int n = CountLayoutChildren(*this);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            // Rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
            return std::max(1, (n + rows - 1) / rows);
        }
        case Constraint::Flexible:
        default: {
            float w = self ? self->rect().width - padding.left - padding.right : 0;
            // Each cell but the last has a gap after it, so one extra gap makes the division
            // exact: (320 + 10) / (100 + 10) = 3. The small addend keeps rounding from losing a
            // column that just fits.
            int c = static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
            return std::max(1, c);
        }
    }
}

void GridLayoutGroup::ApplyLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    int cols = columns();
    auto& kids = LayoutChildren(*this);
    int rows = kids.empty() ? 0 : static_cast<int>((kids.size() + cols - 1) / cols);
    // With fewer children than columns, only the columns in use count for alignment.
    int usedCols = std::min<int>(cols, static_cast<int>(kids.size()));
    Vector2 need{usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x,
                 rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
    // Only the height changes, so the column count taken from the width above still holds.
    if (fitToContent) self->SetSizeWithCurrentAnchors(1, need.y + padding.top + padding.bottom);
    Vector2 box = self->rect().size();
    Vector2 inner{box.x - padding.left - padding.right, box.y - padding.top - padding.bottom};
    // Aligns the block as a whole; a short last row still starts at its left.
    Vector2 start{AlignOffset(childAlignment, 0, inner.x - need.x),
                  AlignOffset(childAlignment, 1, inner.y - need.y)};
    for (size_t i = 0; i < kids.size(); ++i) {
        int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        Vector2 pos{padding.left + start.x + c * (cellSize.x + spacing.x),
                    padding.top + start.y + r * (cellSize.y + spacing.y)};
        Place(*kids[i], pos, cellSize);
    }
}

void AspectRatioFitter::ApplyLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || aspectRatio <= 0 || aspectMode == Mode::None) return;
    Vector2 size = rt->rect().size();
    switch (aspectMode) {
        case Mode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(1, size.x / aspectRatio);
            break;
        case Mode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(0, size.y * aspectRatio);
            break;
        case Mode::FitInParent:
        case Mode::EnvelopeParent: {
            Vector2 ps = rt->parentSize();
            // A flat parent would divide by zero in the ratio below.
            if (ps.y <= 0) return;
            bool parentWider = ps.x / ps.y > aspectRatio;
            // A 1600 by 900 parent with ratio 1 is the wider one: FitInParent takes the height,
            // 900 by 900, and EnvelopeParent the width, 1600 by 1600.
            bool fitHeight = aspectMode == Mode::FitInParent ? parentWider : !parentWider;
            Vector2 s = fitHeight ? Vector2(ps.y * aspectRatio, ps.y) : Vector2(ps.x, ps.x / aspectRatio);
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->SetAnchoredPosition({0, 0});
            rt->SetSizeDelta(s);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform::ui
