/*
 * Draws a flag by recolouring, resizing and showing a few child images. Build makes the children
 * once through Part, and Paint calls it first, so no separate set-up call is needed. Each Paint
 * hides the shapes, then turns on the ones its flag kind uses through Place. Overlapping shapes
 * rely on sibling order, with later siblings drawn on top.
 */
#include "tournament/FlagView.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using namespace platform::ui;

namespace {

Image* Part(GameObject& parent, const char* name, ImageShape shape) {
    auto* g = GameObject::Create(name, &parent.transform());
    g->AddComponent<RectTransform>()->Stretch();
    auto* img = g->AddComponent<Image>();
    img->shape = shape;
    img->raycastTarget = false;
    return img;
}

// The anchors are fractions of the parent and the offsets are zeroed, so the shape scales with the
// flag. Placing a shape also shows it, which undoes the hiding at the start of Paint.
void Place(Image* img, Vector2 min, Vector2 max) {
    RectTransform* rt = img->rectTransform();
    rt->SetAnchors(min, max);
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    img->gameObject().SetActive(true);
}

}  // namespace

void FlagView::Build() {
    // field_ is made first and doubles as the sign that all the children exist.
    if (field_) return;
    field_ = Part(gameObject(), "FlagField", ImageShape::Rect);
    for (int i = 0; i < StripeCount; ++i)
        stripes_[static_cast<size_t>(i)] = Part(gameObject(), "FlagStripe", ImageShape::Rect);
    barH_ = Part(gameObject(), "FlagBarH", ImageShape::Rect);
    barV_ = Part(gameObject(), "FlagBarV", ImageShape::Rect);
    disc_ = Part(gameObject(), "FlagDisc", ImageShape::Circle);
}

void FlagView::Paint(const FlagSprite* flag) {
    Build();
    // Only the pointer is kept, so the flag must outlive its use through painted().
    painted_ = flag;
    // A recycled row may still show the shapes of its last flag, so they are all hidden before the
    // new kind is drawn.
    for (auto& s : stripes_) s->gameObject().SetActive(false);
    barH_->gameObject().SetActive(false);
    barV_->gameObject().SetActive(false);
    disc_->gameObject().SetActive(false);
    field_->gameObject().SetActive(flag != nullptr);
    if (!flag || flag->colors.empty()) return;
    const auto& c = flag->colors;
    field_->color = c[0];
    // The last colour is the emblem; a flag with a single colour uses it for both field and
    // emblem.
    const Color emblem = c.size() > 1 ? c.back() : c[0];
    switch (flag->kind) {
        case FlagSprite::Kind::StripesH:
        case FlagSprite::Kind::StripesV: {
            const int n = static_cast<int>(c.size() < StripeCount ? c.size() : StripeCount);
            for (int i = 0; i < n; ++i) {
                Image* s = stripes_[static_cast<size_t>(i)].get();
                s->color = c[static_cast<size_t>(i)];
                // With three colours, stripe 0 runs from 0 to 1/3. As a horizontal stripe it is
                // flipped to 2/3 to 1, because y grows upwards.
                const float a = static_cast<float>(i) / n, b = static_cast<float>(i + 1) / n;
                if (flag->kind == FlagSprite::Kind::StripesH)
                    Place(s, {0, 1 - b}, {1, 1 - a});  // first colour on top
                else
                    Place(s, {a, 0}, {b, 1});
            }
            break;
        }
        case FlagSprite::Kind::Cross:  // the bars meet left of centre
        case FlagSprite::Kind::Plus: {
            // The upright bar is 0.22 wide: 0.25 to 0.47 for Cross, 0.39 to 0.61 for Plus.
            const float x = flag->kind == FlagSprite::Kind::Cross ? 0.36f : 0.5f;
            barH_->color = emblem;
            barV_->color = emblem;
            Place(barH_.get(), {0, 0.40f}, {1, 0.60f});
            Place(barV_.get(), {x - 0.11f, 0}, {x + 0.11f, 1});
            if (c.size() > 2) {  // a thinner inner cross
                // Two stripe images are borrowed as the wider cross in the second colour, which
                // leaves a rim around the emblem bars.
                Image* ih = stripes_[0].get();
                Image* iv = stripes_[1].get();
                ih->color = c[1];
                iv->color = c[1];
                Place(ih, {0, 0.30f}, {1, 0.70f});
                Place(iv, {x - 0.19f, 0}, {x + 0.19f, 1});
                // The order matters: the wide bars go up first and the emblem bars after them, or
                // the rim would cover the emblem. The new order stays for later flags, and the
                // other kinds still draw correctly with it.
                ih->transform().SetAsLastSibling();
                iv->transform().SetAsLastSibling();
                barH_->transform().SetAsLastSibling();
                barV_->transform().SetAsLastSibling();
            }
            break;
        }
        case FlagSprite::Kind::Disc:
            disc_->color = emblem;
            Place(disc_.get(), {0.30f, 0.18f}, {0.70f, 0.82f});
            break;
        case FlagSprite::Kind::Band: {
            // Two halves in two colours with a band between them.
            Image* lower = stripes_[0].get();
            // The field already shows the first colour as the upper half. The modulo keeps the
            // index valid for a single colour: 1 % 1 is 0.
            lower->color = c[1 % c.size()];
            Place(lower, {0, 0}, {1, 0.5f});
            barH_->color = emblem;
            Place(barH_.get(), {0, 0.42f}, {1, 0.58f});
            break;
        }
    }
}
