/*
 * Turns a recorded run into JSON text and back. ToJson lays out the document and Save hands it to
 * the atomic writer; Load reads a file's bytes and passes them to Parse. Parse settles format and
 * version first, then the single settings, then the clock, input and battle lists. Faults gather
 * in the root JsonReader, also those found through its child readers, and at each checkpoint Parse
 * gives up with the first fault and a count of the others.
 */
#include "session/ReplayFile.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/Key.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonReader.h"

using nlohmann::json;
using nlohmann::ordered_json;
using platform::JsonReader;
using platform::input::InputEvent;
using Type = platform::input::InputEvent::Type;

namespace {

struct TypeName {
    Type type;
    const char* name;
};
// ToJson writes these names and Parse matches them exactly, so renaming an entry makes recordings
// that hold the old name fail to parse.
constexpr TypeName kTypes[] = {
    {Type::FingerDown, "down"},  {Type::FingerMove, "move"}, {Type::FingerUp, "up"},    {Type::Hover, "hover"},
    {Type::KeyDown, "key_down"}, {Type::KeyUp, "key_up"},    {Type::Stick, "stick"},
};

// These three carry both a finger number and a position; hover has a position only.
bool IsFinger(Type t) {
    return t == Type::FingerDown || t == Type::FingerMove || t == Type::FingerUp;
}

// Gives the raw node, so a caller can tell a missing key (nullptr) from an explicit null, which
// comes back as a pointer to a null node. It records no fault itself.
const json* Member(const JsonReader& r, const char* key) {
    const json& n = r.node();
    if (!n.is_object()) return nullptr;
    auto it = n.find(key);
    return it == n.end() ? nullptr : &*it;
}

// A double kept exactly (the clock), which JsonReader's floats would round.
double Double(const JsonReader& r, const char* key, double low) {
    const json* v = Member(r, key);
    if (!v) {
        r.Fail(key, "missing");
        return 0;
    }
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        r.Fail(key, "expected a number");
        return 0;
    }
    const double d = v->get<double>();
    // The value is returned even after this fault, so the caller has to check ok() before relying
    // on it.
    if (d < low) r.Fail(key, "must not be below " + std::to_string(low));
    return d;
}

// Both bounds are inclusive: a width of 0 fails with "must be from 1 to 16384". The value is still
// returned as read, and the fault on the reader is what stops Parse.
int IntIn(const JsonReader& r, const char* key, int low, int high) {
    const int v = r.Int(key, low);
    if (v < low || v > high) r.Fail(key, "must be from " + std::to_string(low) + " to " + std::to_string(high));
    return v;
}

// Needs at least one recorded error, since front() on an empty list is undefined. Three faults
// give the first one's text followed by " (and 2 more)".
platform::Result<ReplayFile> FirstError(const JsonReader& r) {
    std::string message = r.errors().front();
    if (r.errors().size() > 1) message += " (and " + std::to_string(r.errors().size() - 1) + " more)";
    return platform::Result<ReplayFile>::Fail(message);
}

}  // namespace

const char* ReplayFile::TypeName(Type type) {
    for (const auto& t : kTypes)
        if (t.type == type) return t.name;
    // Reached only by a type that has no entry in kTypes; Parse does not accept this name.
    return "?";
}

// ordered_json keeps keys in insertion order, so the order of the assignments below is the order
// in the file.
std::string ReplayFile::ToJson() const {
    ordered_json j;
    j["format"] = Format;
    j["version"] = Version;
    j["seed"] = seed;
    j["variant"] = variant;
    // An unset cohort is written as null and an empty one as "", and Parse keeps the two apart.
    // Both branches are wrapped in json because the conditional operator needs one common type.
    j["sdk"] = {{"cohort", cohort ? json(*cohort) : json(nullptr)},
                {"ab_tests", abTests},
                {"ads", ads},
                {"ads_ignore_pacing", adsIgnorePacing},
                {"ab_debug", abDebug}};
    j["dev"] = {{"battle_seconds", battleSeconds}, {"outcome", devOutcome}, {"outcome_after", devOutcomeAfter}};
    j["screen"] = {{"width", screenWidth}, {"height", screenHeight}};
    j["windowed"] = windowed;
    ordered_json start;
    start["save"] = save ? ordered_json(*save) : ordered_json(nullptr);
    if (prefs) {
        ordered_json list = ordered_json::array();
        for (const Pref& p : *prefs) {
            ordered_json e;
            e["key"] = p.key;
            if (p.kind == Pref::Kind::Int)
                e["int"] = p.intValue;
            else if (p.kind == Pref::Kind::Float)
                e["float"] = p.floatValue;
            else
                e["string"] = p.stringValue;
            list.push_back(std::move(e));
        }
        start["prefs"] = std::move(list);
    } else {
        start["prefs"] = nullptr;
    }
    j["start"] = std::move(start);
    ordered_json marks = ordered_json::array();
    for (const ClockMark& m : clock) {
        ordered_json e;
        e["frame"] = m.frame;
        // The choice of key is how isStep is stored; Parse recovers the flag from which of the two
        // is present.
        e[m.isStep ? "step" : "time"] = m.value;
        marks.push_back(std::move(e));
    }
    j["clock"] = std::move(marks);
    // One event a line: a long battle stays readable and diffable.
    ordered_json events = ordered_json::array();
    for (const Event& ev : input) {
        const InputEvent& e = ev.event;
        ordered_json o;
        o["frame"] = ev.frame;
        o["type"] = TypeName(e.type);
        if (IsFinger(e.type)) o["finger"] = e.finger;
        if (IsFinger(e.type) || e.type == Type::Hover) {
            o["x"] = e.position.x;
            o["y"] = e.position.y;
        } else if (e.type == Type::Stick) {
            o["x"] = e.stick.x;
            o["y"] = e.stick.y;
        } else {
            // Of the types in kTypes only the two key events get here. The key is stored as its
            // enum number, so renumbering Key would change what existing recordings mean.
            o["key"] = static_cast<int>(e.key);
        }
        events.push_back(std::move(o));
    }
    j["input"] = std::move(events);
    j["end_frame"] = endFrame;
    ordered_json done = ordered_json::array();
    for (const std::string& line : battles) {
        // With exceptions switched off, text that isn't JSON comes back as a discarded value, and
        // the raw line is then written as a JSON string.
        ordered_json b = ordered_json::parse(line, nullptr, false);
        done.push_back(b.is_discarded() ? ordered_json(line) : std::move(b));
    }
    j["battles"] = std::move(done);

    // The document with each input event and battle on a line of its own.
    std::string out = "{\n";
    bool first = true;
    // The outer object is laid out by hand and dump() writes each value compactly. Two input
    // events become "[", two indented lines with a comma after the first only, and "]".
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += "  " + json(it.key()).dump() + ": ";
        // An empty list takes the other branch and prints as [] on the key's own line.
        if ((it.key() == "input" || it.key() == "battles" || it.key() == "clock") && !it->empty()) {
            out += "[\n";
            for (size_t i = 0; i < it->size(); ++i) out += "    " + (*it)[i].dump() + (i + 1 < it->size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += it->dump();
        }
    }
    out += "\n}\n";
    return out;
}

// The result is all or nothing: f is filled along the way but returned only when no fault has been
// recorded.
platform::Result<ReplayFile> ReplayFile::Parse(std::string_view text, const std::string& displayName) {
    auto doc = platform::ParseJson(text, displayName);
    if (!doc) return platform::Result<ReplayFile>::Fail(doc.error());
    JsonReader r(*doc, displayName);
    ReplayFile f;
    // A top-level array or number is valid JSON and gets past ParseJson, so it is turned away here
    // before fields are looked up.
    if (!doc->is_object()) {
        r.Fail("", "expected an object");
        return FirstError(r);
    }
    // The ok() test avoids a second fault for the same field when String has already recorded one.
    if (r.String("format") != Format && r.ok()) r.Fail("format", std::string("must be \"") + Format + "\"");
    if (!r.ok()) return FirstError(r);
    const int version = r.Int("version");
    // Checked before the remaining fields, so a file of another format version gets this message
    // instead of complaints about its contents.
    if (r.ok() && version != Version)
        r.Fail("version", "is " + std::to_string(version) + "; this build reads version " + std::to_string(Version));
    if (!r.ok()) return FirstError(r);

    // Read from the raw node because the range goes far beyond int. The library stores 7 as
    // unsigned, which takes the first branch; -0 is stored as signed and takes the second; -1, 7.0
    // and numbers above the 64-bit range end in the fault.
    if (const json* seed = Member(r, "seed"); seed && seed->is_number_unsigned())
        f.seed = seed->get<uint64_t>();
    else if (seed && seed->is_number_integer() && seed->get<int64_t>() >= 0)
        f.seed = static_cast<uint64_t>(seed->get<int64_t>());
    else
        r.Fail("seed", seed ? "expected a whole number from 0 to 18446744073709551615" : "missing");
    f.variant = r.String("variant");

    JsonReader sdk = r.Object("sdk");
    // A string sets the cohort and an explicit null leaves it unset; a missing key or another type
    // is a fault.
    if (const json* c = Member(sdk, "cohort"); c && c->is_string())
        f.cohort = c->get<std::string>();
    else if (!c || !c->is_null())
        sdk.Fail("cohort", c ? "expected a string or null" : "missing");
    f.abTests = sdk.String("ab_tests");
    f.ads = sdk.String("ads", "watch");
    if (f.ads != "watch" && f.ads != "skip" && f.ads != "none") sdk.Fail("ads", "must be watch, skip or none");
    f.adsIgnorePacing = sdk.Bool("ads_ignore_pacing");
    f.abDebug = sdk.Bool("ab_debug");

    JsonReader dev = r.Object("dev");
    f.battleSeconds = IntIn(dev, "battle_seconds", 0, 3600);
    f.devOutcome = dev.String("outcome");
    if (!f.devOutcome.empty() && f.devOutcome != "win" && f.devOutcome != "loss" && f.devOutcome != "timeup")
        dev.Fail("outcome", "must be empty, win, loss or timeup");
    f.devOutcomeAfter = IntIn(dev, "outcome_after", 0, 3600);

    JsonReader screen = r.Object("screen");
    f.screenWidth = IntIn(screen, "width", 1, 16384);
    f.screenHeight = IntIn(screen, "height", 1, 16384);
    f.windowed = r.Bool("windowed");

    JsonReader start = r.Object("start");
    if (const json* s = Member(start, "save"); s && s->is_string())
        f.save = s->get<std::string>();
    else if (!s || !s->is_null())
        start.Fail("save", s ? "expected the save record's text or null" : "missing");
    // null leaves prefs unset, while [] gives a list that is present but empty.
    if (const json* p = Member(start, "prefs"); p && p->is_null()) {
        f.prefs.reset();
    } else if (!p) {
        start.Fail("prefs", "missing");
    } else {
        std::vector<Pref> prefs;
        for (const JsonReader& e : start.Array("prefs")) {
            Pref pref;
            pref.key = e.String("key");
            int kinds = 0;
            if (e.Has("int")) {
                pref.kind = Pref::Kind::Int;
                pref.intValue = e.Int("int");
                ++kinds;
            }
            if (e.Has("float")) {
                pref.kind = Pref::Kind::Float;
                pref.floatValue = e.Float("float");
                ++kinds;
            }
            if (e.Has("string")) {
                pref.kind = Pref::Kind::String;
                pref.stringValue = e.String("string");
                ++kinds;
            }
            // An entry with no value key, or with two such as int and string, would leave its kind
            // ambiguous.
            if (kinds != 1) e.Fail("", "needs exactly one of int, float or string");
            // r may already hold a fault from an earlier section; the loop then ends after its
            // first entry.
            if (!r.ok()) break;
            prefs.push_back(std::move(pref));
        }
        f.prefs = std::move(prefs);
    }
    // The settings above are checked together, so one message can count several faults. The lists
    // below stop at their first faulty entry.
    if (!r.ok()) return FirstError(r);

    int lastFrame = 0;
    for (const JsonReader& m : r.Array("clock")) {
        ClockMark mark;
        mark.frame = IntIn(m, "frame", 1, 1000000000);
        // Frames must strictly increase because ReplayClock looks at one mark per frame and
        // compares for equality. With marks at 5, 5 and 9 the second 5 would never match, and the
        // mark at 9 would stay stuck behind it.
        if (r.ok() && mark.frame <= lastFrame) m.Fail("frame", "must come after the mark before it");
        lastFrame = mark.frame;
        const bool hasStep = m.Has("step"), hasTime = m.Has("time");
        // The flags are equal when both keys are present or neither is.
        if (hasStep == hasTime) {
            m.Fail("", "needs exactly one of step or time");
        } else {
            mark.isStep = hasStep;
            mark.value = Double(m, hasStep ? "step" : "time", 0);
        }
        if (!r.ok()) break;
        f.clock.push_back(mark);
    }
    // With no mark at all ReplayClock would run on its built-in step instead of recorded time.
    if (r.ok() && f.clock.empty()) r.Fail("clock", "needs at least one mark");
    if (!r.ok()) return FirstError(r);

    // Still holds the last clock mark's frame; without the reset, input before that frame would be
    // refused.
    lastFrame = 0;
    const auto events = r.Array("input");
    f.input.reserve(events.size());
    for (const JsonReader& e : events) {
        Event ev;
        ev.frame = IntIn(e, "frame", 1, 1000000000);
        // Equal frames pass, since one frame can apply several events.
        if (r.ok() && ev.frame < lastFrame) e.Fail("frame", "goes back (events are listed in the order applied)");
        lastFrame = ev.frame;
        const std::string type = e.String("type");
        bool known = false;
        for (const auto& t : kTypes)
            if (type == t.name) {
                ev.event.type = t.type;
                known = true;
            }
        if (r.ok() && !known) e.Fail("type", "must be one of down, move, up, hover, key_down, key_up, stick");
        // An unknown name leaves the event's type unset by the file, so stop before the branches
        // below depend on it.
        if (!r.ok()) break;
        InputEvent& ie = ev.event;
        if (IsFinger(ie.type)) ie.finger = IntIn(e, "finger", 0, 1000000);
        if (IsFinger(ie.type) || ie.type == Type::Hover) {
            ie.position = {e.Float("x"), e.Float("y")};
        } else if (ie.type == Type::Stick) {
            ie.stick = {e.Float("x"), e.Float("y")};
            // Each axis is checked on its own, so (1, 1) passes.
            if (r.ok() && (std::fabs(ie.stick.x) > 1 || std::fabs(ie.stick.y) > 1))
                e.Fail("", "stick axes must be from -1 to 1");
        } else {
            // A number out of range still goes through the cast, but the fault ends the loop
            // before the event is stored.
            ie.key = static_cast<platform::input::Key>(IntIn(e, "key", 1, platform::input::kKeyCount - 1));
        }
        if (!r.ok()) break;
        f.input.push_back(ev);
    }
    if (!r.ok()) return FirstError(r);

    f.endFrame = IntIn(r, "end_frame", 0, 1000000000);
    // lastFrame is now the last input event's frame, or 0 without input. An event at frame 120
    // needs an end_frame of at least 120.
    if (r.ok() && f.endFrame < lastFrame) r.Fail("end_frame", "comes before the last input event's frame");
    for (const JsonReader& b : r.Array("battles")) {
        if (!b.node().is_object()) {
            b.Fail("", "expected a battle summary object");
            break;
        }
        // Stored as compact text again. Keys come out sorted, so the line may differ from the
        // printed one while holding equal values; comparisons should parse it first.
        f.battles.push_back(b.node().dump());
    }
    if (!r.ok()) return FirstError(r);
    return f;
}

platform::Result<ReplayFile> ReplayFile::Load(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code form returns false instead of throwing, so a missing path and a folder both
    // end in this message.
    if (!std::filesystem::is_regular_file(path, ec))
        return platform::Result<ReplayFile>::Fail(path.string() + ": no such replay file");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open leaves the stream in a fail state and the text empty; this reports it as a
    // read fault rather than as bad JSON.
    if (!in && !in.eof()) return platform::Result<ReplayFile>::Fail(path.string() + ": cannot be read");
    return Parse(text, path.string());
}

platform::Status ReplayFile::Save(const std::filesystem::path& path) const {
    return platform::WriteFileAtomic(path, ToJson());
}
