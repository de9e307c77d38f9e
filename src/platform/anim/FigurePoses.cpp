/*
 * Computes a figure's pose by formula from a state name and its time, with no stored key frames.
 * Evaluate starts from a default pose and picks a branch by name, which writes only the parts it
 * moves; an unknown name leaves the default. Looping poses use the fraction of the current loop,
 * one-shots clamp time to 0..1 and so hold their last pose, and idle and crouch sway by seconds.
 * Throws blend two key poses through Beats. Nothing is remembered between calls, so the same input
 * gives the same pose.
 */
#include "platform/anim/FigurePoses.h"

#include <cmath>
#include <initializer_list>

namespace platform {

namespace {

using P = Pose::Part;

// One sine cycle as n goes from 0 to 1, with its peak at 0.25. Whole `cycles` come back to 0 at
// the end, so a loop joins up.
float Wave(float n, float cycles = 1) {
    return std::sin(2 * math::Pi * n * cycles);
}
// Holds 0 before the move and 1 after it, so callers can pass a raw (time - start) / span that
// runs outside 0..1.
float Ease(float t) {
    return math::SmoothStep(0, 1, math::Clamp01(t));
}

// The body and both legs move together, as when crouching or jumping.
void Lift(Pose& p, float dy, float dz = 0) {
    for (P part : {Pose::Body, Pose::LegL, Pose::LegR}) {
        p.position[part].y += dy;
        p.position[part].z += dz;
    }
}

// A one-shot move in three beats: rest to the wind-up `w` (by tw), a whip to the
// follow-through `f` (by tf), then back to rest at the end.
Pose Beats(const Pose& w, const Pose& f, float t, float tw = 0.4f, float tf = 0.6f) {
    static const Pose rest;
    if (t < tw) return Pose::Lerp(rest, w, Ease(t / tw));
    // With the default times, t = 0.5 gives (0.5 - 0.4) / 0.2 = 0.5, midway through the whip,
    // which takes only a fifth of the move.
    if (t < tf) return Pose::Lerp(w, f, Ease((t - tw) / (tf - tw)));
    // tf must stay below 1, since this beat divides by what is left after it.
    return Pose::Lerp(f, rest, Ease((t - tf) / (1 - tf)));
}

// The wind-up and follow-through handed to Beats; parts that a throw doesn't set stay at rest.
struct Pair {
    Pose w, f;
};

// The twelve throws the rivals pick from ("2" to "13"): each its own silhouette.
Pair Attack(int n) {
    Pair a;
    Pose &w = a.w, &f = a.f;
    switch (n) {
        case 2:  // overhand with a step
            w.euler[P::ArmR].x = 160, w.euler[P::Body].y = -30, w.euler[P::Body].x = -8;
            w.euler[P::LegL].x = -25, w.euler[P::LegR].x = 15, w.euler[P::ArmL].x = -40;
            f.euler[P::ArmR].x = -75, f.euler[P::Body].y = 28, f.euler[P::Body].x = 20;
            f.euler[P::LegL].x = -25, f.euler[P::LegR].x = 20, f.euler[P::ArmL].x = 30;
            break;
        // Mirror of 2: left and right limbs swap, the body's y turn changes sign and x values
        // stay.
        case 3:  // overhand, left-handed
            w.euler[P::ArmL].x = 160, w.euler[P::Body].y = 30, w.euler[P::Body].x = -8;
            w.euler[P::LegR].x = -25, w.euler[P::LegL].x = 15, w.euler[P::ArmR].x = -40;
            f.euler[P::ArmL].x = -75, f.euler[P::Body].y = -28, f.euler[P::Body].x = 20;
            f.euler[P::LegR].x = -25, f.euler[P::LegL].x = 20, f.euler[P::ArmR].x = 30;
            break;
        case 4:  // side-arm sweep, right
            w.euler[P::ArmR] = {0, 55, 92}, w.euler[P::Body].y = -38, w.euler[P::ArmL].z = -30;
            f.euler[P::ArmR] = {0, -85, 92}, f.euler[P::Body].y = 42, f.euler[P::ArmL].z = -30;
            w.euler[P::LegR].z = 12, f.euler[P::LegL].z = -12;
            break;
        case 5:  // side-arm sweep, left
            w.euler[P::ArmL] = {0, -55, -92}, w.euler[P::Body].y = 38, w.euler[P::ArmR].z = 30;
            f.euler[P::ArmL] = {0, 85, -92}, f.euler[P::Body].y = -42, f.euler[P::ArmR].z = 30;
            w.euler[P::LegL].z = -12, f.euler[P::LegR].z = 12;
            break;
        case 6:  // underarm bowl, low
            w.euler[P::ArmR].x = 75, w.euler[P::Body].x = 30, w.euler[P::LegL].x = -35,
            w.euler[P::LegR].x = 20;
            Lift(w, -0.12f);
            f.euler[P::ArmR].x = -130, f.euler[P::Body].x = 5, f.euler[P::LegL].x = -35,
            f.euler[P::LegR].x = 20;
            f.euler[P::ArmL].x = 40;
            Lift(f, -0.06f);
            break;
        case 7:  // two hands from behind the head
            w.euler[P::ArmL].x = w.euler[P::ArmR].x = 170, w.euler[P::Body].x = -22, w.euler[P::Head].x = -15;
            f.euler[P::ArmL].x = f.euler[P::ArmR].x = -65, f.euler[P::Body].x = 28;
            f.euler[P::LegL].x = -20, f.euler[P::LegR].x = 10;
            break;
        case 8:  // chest pass
            w.euler[P::ArmL] = {-35, 0, 35}, w.euler[P::ArmR] = {-35, 0, -35}, w.euler[P::Body].x = -10;
            f.euler[P::ArmL] = {-92, 0, 8}, f.euler[P::ArmR] = {-92, 0, -8}, f.euler[P::Body].x = 18;
            f.euler[P::LegL].x = -28, f.euler[P::LegR].x = 15;
            Lift(f, -0.05f, 0.08f);
            break;
        case 9:  // wound-up spin: the whole body turns round and lets go
            // Goes from -150 to 45 inside the short middle beat, which gives the spin its speed.
            w.euler[P::Body].y = -150, w.euler[P::ArmR].z = 85, w.euler[P::ArmL].z = -60;
            w.euler[P::LegL].z = -15, w.euler[P::LegR].z = 15;
            f.euler[P::Body].y = 45, f.euler[P::ArmR] = {0, -40, 85}, f.euler[P::ArmL].z = -60;
            break;
        case 10:  // jump throw
            w.euler[P::ArmR].x = 165, w.euler[P::LegL].x = w.euler[P::LegR].x = -55, w.euler[P::Body].x = -10;
            w.euler[P::ArmL].z = -50;
            // Highest at the end of the wind-up, t = 0.4; still 0.18 up at 0.6, and down again
            // when the move ends.
            Lift(w, 0.38f);
            f.euler[P::ArmR].x = -70, f.euler[P::LegL].x = -15, f.euler[P::LegR].x = 10,
            f.euler[P::Body].x = 22;
            Lift(f, 0.18f);
            break;
        case 11:  // hook over the top
            w.euler[P::ArmR].z = 75, w.euler[P::Body].z = 15, w.euler[P::Head].z = 10;
            f.euler[P::ArmR].z = 205, f.euler[P::Body].z = -22, f.euler[P::Head].z = -15,
            f.euler[P::ArmL].z = -45;
            f.euler[P::LegR].z = 18;
            break;
        case 12:  // overhead slam
            w.euler[P::ArmL].x = w.euler[P::ArmR].x = -178, w.euler[P::Body].x = -25,
            w.euler[P::Head].x = -20;
            Lift(w, 0.06f);
            f.euler[P::ArmL].x = f.euler[P::ArmR].x = -40, f.euler[P::Body].x = 45, f.euler[P::Head].x = 10;
            Lift(f, -0.14f);
            break;
        // Evaluate passes 2 to 13 only, so nothing but 13 arrives here.
        default:  // 13: a kick
            w.euler[P::LegR].x = 55, w.euler[P::ArmL].z = -45, w.euler[P::ArmR].z = 45,
            w.euler[P::Body].x = 8;
            f.euler[P::LegR].x = -100, f.euler[P::Body].x = -28, f.euler[P::ArmL] = {-30, 0, -60};
            f.euler[P::ArmR] = {30, 0, 60};
            break;
    }
    return a;
}

// The end of "fall" and the start of "getup"; both use this one pose, so the figure doesn't jump
// between them.
Pose Fallen() {
    Pose p;
    p.euler[P::Body].x = -88;
    p.euler[P::LegL].x = p.euler[P::LegR].x = -84;
    p.euler[P::LegL].z = -8, p.euler[P::LegR].z = 8;
    Lift(p, -0.5f, -0.05f);
    p.euler[P::ArmL] = {-20, 0, -75};
    p.euler[P::ArmR] = {-20, 0, 75};
    p.euler[P::Head].x = -10;
    return p;
}

}  // namespace

Pose FigurePoses::Evaluate(std::string_view name, float normalized, float seconds) {
    Pose p;
    const float loopN = normalized - std::floor(normalized);
    const float once = math::Clamp01(normalized);
    if (name == "idle") {
        // Slow breathing, independent of the state's length.
        float b = std::sin(seconds * 2.2f);
        // A breath takes 2 * pi / 2.2, about 2.9 seconds; the head moves at half that rate.
        p.position[P::Body].y = 0.015f * b;
        p.euler[P::ArmL].z = -4 - 2 * b;
        p.euler[P::ArmR].z = 4 + 2 * b;
        p.euler[P::Head].x = 2 * std::sin(seconds * 1.1f);
    } else if (name == "run") {
        float s = Wave(loopN);
        // The absolute value gives two bobs a loop, one for each stride, while the limbs swing
        // through one full cycle.
        p.position[P::Body].y = 0.08f * std::fabs(Wave(loopN));
        p.euler[P::Body].x = 12;
        p.euler[P::LegL].x = 40 * s;
        p.euler[P::LegR].x = -40 * s;
        p.euler[P::ArmL].x = -40 * s;
        p.euler[P::ArmR].x = 40 * s;
        p.euler[P::ArmL].z = -8;
        p.euler[P::ArmR].z = 8;
        p.euler[P::Stack].x = -3 * std::fabs(s);
    } else if (name == "crouch") {
        // Low and ready, hands out in front: the throwing stance.
        float b = std::sin(seconds * 2.5f);
        Lift(p, -0.13f + 0.01f * b);
        p.euler[P::Body].x = 24;
        p.euler[P::Head].x = -18;
        p.euler[P::LegL] = {-20, 0, -12};
        p.euler[P::LegR] = {-20, 0, 12};
        p.euler[P::ArmL] = {-60, 0, 18};
        p.euler[P::ArmR] = {-60, 0, -18};
    } else if (name == "throw") {
        Pose w, f;
        w.euler[P::ArmR].x = 155, w.euler[P::ArmL].x = -45, w.euler[P::Body].y = -28, w.euler[P::Body].x = -6;
        f.euler[P::ArmR].x = -70, f.euler[P::ArmL].x = 25, f.euler[P::Body].y = 22, f.euler[P::Body].x = 18;
        p = Beats(w, f, once);
    } else if (name.size() > 6 && name.substr(0, 6) == "attack") {
        // Reads the number digit by digit, "attack12" giving 1 and then 12. Only digits are
        // expected after the word; a bare "attack" doesn't enter this branch and keeps the default
        // pose.
        int n = 0;
        for (char c : name.substr(6)) n = n * 10 + (c - '0');
        // Numbers outside 2 to 13 play throw 2.
        Pair a = Attack(n < 2 || n > 13 ? 2 : n);
        p = Beats(a.w, a.f, once);
    } else if (name == "hit") {
        // Struck from the front: thrown back, arms up.
        float k = std::sin(math::Pi * once);
        // k rises from 0 to 1 at half time and falls back to 0, so the hit starts and ends at
        // rest.
        p.euler[P::Body].x = -24 * k;
        p.position[P::Body].z = -0.12f * k;
        p.euler[P::Head].x = -22 * k;
        p.euler[P::ArmL] = Vector3(-30, 0, -40) * k;
        p.euler[P::ArmR] = Vector3(-30, 0, 40) * k;
        p.euler[P::LegL].x = -12 * k;
    } else if (name == "hit2") {
        // Struck from the side: twisted and tipped, one arm flung out.
        float k = std::sin(math::Pi * once);
        p.euler[P::Body] = Vector3(0, 28, 22) * k;
        p.position[P::Body].x = -0.08f * k;
        p.euler[P::Head] = Vector3(0, -20, 18) * k;
        p.euler[P::ArmR].z = 75 * k;
        p.euler[P::ArmL].z = 12 * k;
        p.euler[P::LegR].z = 16 * k;
    } else if (name == "fall") {
        // Knocked flat on the back, with a small bounce as it lands.
        float down = Ease(once / 0.55f);
        // Flat by 0.55 of the move; after that the pose is held, apart from the bounce.
        p = Pose::Lerp(Pose(), Fallen(), down);
        float bounce = once > 0.55f && once < 0.8f ? std::sin(math::Pi * (once - 0.55f) / 0.25f) : 0.0f;
        p.position[P::Body].y += 0.06f * bounce;
    } else if (name == "getup") {
        // Sit up, push onto a knee, stand.
        Pose sit, kneel;
        sit.euler[P::Body].x = -15;
        sit.euler[P::LegL].x = sit.euler[P::LegR].x = -86;
        Lift(sit, -0.46f);
        sit.euler[P::ArmL] = {45, 0, -15};
        sit.euler[P::ArmR] = {45, 0, 15};
        kneel.euler[P::Body].x = 28;
        kneel.euler[P::LegL].x = -70;
        kneel.euler[P::LegR].x = 15;
        Lift(kneel, -0.24f);
        kneel.euler[P::ArmL].x = -35;
        kneel.euler[P::ArmR].x = 20;
        // Each stage starts from the pose the one before ended on. At 0.5 the second stage is at
        // (0.5 - 0.35) / 0.3 = 0.5, midway from sitting to kneeling.
        if (once < 0.35f)
            p = Pose::Lerp(Fallen(), sit, Ease(once / 0.35f));
        else if (once < 0.65f)
            p = Pose::Lerp(sit, kneel, Ease((once - 0.35f) / 0.3f));
        else
            p = Pose::Lerp(kneel, Pose(), Ease((once - 0.65f) / 0.35f));
    } else if (name == "dance") {
        float s = Wave(loopN);
        Lift(p, 0.06f * std::fabs(Wave(loopN, 2)));
        p.euler[P::Body].y = 25 * s;
        p.euler[P::Body].z = 8 * Wave(loopN, 2);
        // Both arms add the same 40 * s, so they swing to one side together: -165 to -85 on the
        // left, 85 to 165 on the right.
        p.euler[P::ArmL].z = -125 + 40 * s;
        p.euler[P::ArmR].z = 125 + 40 * s;
        p.euler[P::LegL].z = -10 * std::fabs(s);
        p.euler[P::LegR].z = 10 * std::fabs(s);
        p.euler[P::Head].z = -10 * s;
    } else if (name == "victory") {
        // Half a cycle per loop makes one jump, on the ground at 0, highest at 0.5 and down again
        // at 1.
        float jump = std::fabs(Wave(loopN * 0.5f));
        Lift(p, 0.25f * jump);
        p.euler[P::ArmL].z = -155;
        p.euler[P::ArmR].z = 155;
        p.euler[P::LegL].x = -20 * jump;
        p.euler[P::LegR].x = -20 * jump;
        p.euler[P::Head].x = -15;
    } else if (name == "shoot") {
        // An archer side-on, bow arm at the target, drawing and loosing once a loop.
        float draw = Ease((loopN - 0.1f) / 0.45f), loose = Ease((loopN - 0.58f) / 0.06f);
        // In loop time the draw runs from 0.1 to 0.55, the loose from 0.58 to 0.64 and the return
        // from 0.7 to 1, with short holds between.
        float back = Ease((loopN - 0.7f) / 0.3f);
        p.euler[P::Body].y = 55;
        p.euler[P::Head].y = -50;
        p.euler[P::ArmL] = {-90, -55, 0};
        float pull = draw * (1 - loose);
        float flung = loose * (1 - back);
        // Full draw gives -88 and -75, the release -50 and -5. Both pull and flung are 0 at either
        // end of the loop, so the arm starts again where it stopped.
        p.euler[P::ArmR] = {-60 - 28 * pull + 10 * flung, -30 - 45 * pull + 25 * flung, 0};
    }
    return p;
}

}  // namespace platform
