// Replay files: any text in, a whole replay or a reason out. What the player sees of a
// replay follows from what was read, so a file that was taken must say the same thing
// when written back, and the orders and ranges the replayer relies on must hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/input/Key.h"
#include "session/ReplayFile.h"

namespace {

using Type = platform::input::InputEvent::Type;

// Compares the fields that matter for the event's type; a difference in a field the type doesn't
// use is ignored, such as the finger of a Hover. Floats are compared with ==, so a coordinate
// rounded on writing counts as a change.
bool SameEvent(const ReplayFile::Event& a, const ReplayFile::Event& b) {
    const auto &x = a.event, &y = b.event;
    if (a.frame != b.frame || x.type != y.type) return false;
    switch (x.type) {
        case Type::FingerDown:
        case Type::FingerMove:
        case Type::FingerUp:
            return x.finger == y.finger && x.position.x == y.position.x && x.position.y == y.position.y;
        case Type::Hover:
            return x.position.x == y.position.x && x.position.y == y.position.y;
        case Type::Stick:
            return x.stick.x == y.stick.x && x.stick.y == y.stick.y;
        // The types not listed above are compared by key, KeyDown and KeyUp among them.
        default:
            return x.key == y.key;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = ReplayFile::Parse(text, "run.json");
    // The refusal must begin with the name given to Parse: rfind with position 0 matches at the
    // start and nowhere else.
    if (!r) {
        fuzz::Check(r.error().rfind("run.json", 0) == 0, "a refusal names the file");
        return 0;
    }
    const ReplayFile& f = *r;
    fuzz::Check(!f.clock.empty(), "a replay has a clock");
    // Starting from 0 makes the strict comparison demand a first mark at frame 1 or later. Marks
    // at 1, 3, 4 pass; 1, 3, 3 fail, as a frame has at most one mark.
    int last = 0;
    for (const auto& m : f.clock) {
        fuzz::Check(m.frame > last, "clock marks go forward");
        fuzz::Check(std::isfinite(m.value) && m.value >= 0, "clock values are finite and not negative");
        last = m.frame;
    }
    last = 0;
    for (const auto& e : f.input) {
        // Unlike clock marks, several events may share a frame: 2, 2, 5 passes and 2, 1 fails. The
        // test for 1 matters for the first event, when last is still 0.
        fuzz::Check(e.frame >= 1 && e.frame >= last, "events never go back");
        last = e.frame;
        const auto& ev = e.event;
        if (ev.type == Type::Stick)
            fuzz::Check(std::fabs(ev.stick.x) <= 1 && std::fabs(ev.stick.y) <= 1, "stick axes in range");
        else if (ev.type == Type::KeyDown || ev.type == Type::KeyUp)
            fuzz::Check(
                static_cast<int>(ev.key) >= 1 && static_cast<int>(ev.key) < platform::input::kKeyCount,
                "a key the game knows");
        else
            fuzz::Check(std::isfinite(ev.position.x) && std::isfinite(ev.position.y), "positions are finite");
    }
    // Here last is the frame of the final input event, or 0 without input. The end may fall on
    // that same frame.
    fuzz::Check(f.endFrame >= last, "the run ends after its last event");
    fuzz::Check(f.screenWidth >= 1 && f.screenHeight >= 1, "a screen of some size");

    // Written back and read again it is the same replay.
    auto back = ReplayFile::Parse(f.ToJson(), "run.json");
    // This comes before *back, which needs a successful parse.
    fuzz::Check(back.ok(), "a replay the game wrote can be read again");
    const ReplayFile& b = *back;
    fuzz::Check(b.seed == f.seed && b.variant == f.variant && b.cohort == f.cohort &&
                    b.abTests == f.abTests && b.ads == f.ads && b.battleSeconds == f.battleSeconds &&
                    b.devOutcome == f.devOutcome && b.endFrame == f.endFrame && b.save == f.save &&
                    b.battles == f.battles,
                "the settings and the start survive a write");
    // Presence is compared first, then the number of entries; !f.prefs keeps the size calls away
    // from two empty optionals.
    fuzz::Check(
        b.prefs.has_value() == f.prefs.has_value() && (!f.prefs || b.prefs->size() == f.prefs->size()),
        "the preferences survive a write");
    // The loops below index b by the sizes of f, so equal sizes have to be established first.
    fuzz::Check(b.clock.size() == f.clock.size() && b.input.size() == f.input.size(), "every mark and event");
    // Values must match exactly, so ToJson has to write enough digits: a step of 1/60 written as
    // 0.016667 would fail here.
    for (size_t i = 0; i < f.clock.size(); ++i)
        fuzz::Check(b.clock[i].frame == f.clock[i].frame && b.clock[i].isStep == f.clock[i].isStep &&
                        b.clock[i].value == f.clock[i].value,
                    "clock marks survive a write bit for bit");
    for (size_t i = 0; i < f.input.size(); ++i)
        fuzz::Check(SameEvent(b.input[i], f.input[i]), "events survive a write");
    return 0;
}
