#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

// A construction animation on one piece of a city part: the piece drops from above
// onto its place (its local zero), or pops up from nothing and back (the builders'
// dust of a finished step). `OnFinished` is the animation's closing event.
class CityPieceAnimation : public platform::Component {
public:
    enum class Kind { Drop, Pop };
    Kind kind = Kind::Drop;
    float delay = 0;
    float duration = 0.45f;
    float height = 7;  // Drop: how far above its place the piece starts
    platform::Event<> OnFinished;

    void Play();
    // The finished look at once, no event.
    void Finish();
    bool isPlaying() const { return tween_.IsActive(); }

protected:
    void OnDestroy() override;

private:
    platform::Tween tween_;
};
