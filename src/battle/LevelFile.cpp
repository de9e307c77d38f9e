/*
 * Turns the JSON text of a level into a LevelData, or into a list of faults that say what was
 * refused and where. ReadFile checks the file and passes its bytes to ReadText, which bounds size
 * and nesting, parses, and calls ReadJson. There a Reader fills the LevelData section by section,
 * and if that leaves no fault, Checks compares the sections with one another and with the ground.
 * Both report into one shared Ctx under paths such as piles[2].position. Locate then walks the
 * same text again to turn those paths into lines and columns, and data is handed out just when the
 * fault list is empty.
 */
#include "battle/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "battle/Block.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonReader.h"

using namespace platform;
using nlohmann::json;

namespace {

// ---------------------------------------------------------------- faults and paths

struct Ctx {
    std::string file;
    std::vector<LevelFault> faults;

    // The loops over list entries test this too, so a badly broken file stops being read once
    // nothing more can be reported.
    bool full() const { return faults.size() >= LevelFile::MaxFaults; }
    void Add(std::string path, std::string message) {
        // Faults past the cap are dropped without a word, so callers can add without asking first.
        // A fault is dropped only when others are already held, so an empty list still means that
        // nothing was wrong.
        if (full()) return;
        LevelFault f;
        f.file = file;
        f.path = std::move(path);
        f.message = std::move(message);
        faults.push_back(std::move(f));
    }
};

// Members of the root get no leading dot: Field("", "hero") gives "hero", Field("piles[2]", "yaw")
// gives "piles[2].yaw". Locator builds its lookup keys with this function and Item, so a path
// spelled by hand must follow the same pattern or its fault loses its exact place.
std::string Field(const std::string& path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return Str(path, ".", key);
}

// Indices count from 0, as in the file's arrays, and no dot goes before the bracket.
std::string Item(const std::string& path, size_t i) {
    return Str(path, "[", i, "]");
}

// Signed and unsigned integers are two types to the JSON library but one thing to somebody editing
// a level, so they share a wording.
const char* Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number with a fraction";
        default:
            return "an unreadable value";
    }
}

std::string Expected(const char* what, const json& v) {
    return Str("expected ", what, ", found ", Describe(v));
}

std::string Num(double v) {
    // Short and exact enough for a message: 2.5, 120, 0.25; whole numbers in full, never
    // in exponent form (a count of 1000000000 reads as such).
    const double r = std::round(v * 1000.0) / 1000.0;
    // Rounding to thousandths comes first, so 119.9999 prints as 120 and 0.0004 as 0. The bound of
    // 1e15 keeps the cast within the range of long long.
    if (r == std::floor(r) && std::fabs(r) < 1e15) return Str(static_cast<long long>(r));
    return Str(r);
}

// ---------------------------------------------------------------- typed reads

// An object member, or null; a missing required member is a fault.
const json* Get(Ctx& c, const json& obj, const std::string& path, std::string_view key, bool required) {
    // The returned pointer leads into the document and is good only as long as that lives
    // unchanged. A member written as null counts as present: the typed read that follows gets a
    // JSON null and reports it, even where the field is optional.
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) c.Add(Field(path, key), "missing");
        return nullptr;
    }
    return &*it;
}

// A null pointer gives false without a fault, because Get has already reported the member if it
// was required. The typed reads below keep the same convention, so a Get can be nested straight
// into them.
bool IsObject(Ctx& c, const json* v, const std::string& path) {
    if (!v) return false;
    if (v->is_object()) return true;
    c.Add(path, Expected("an object", *v));
    return false;
}

// Fields this object may hold; anything else is most likely a misspelling.
void OnlyKeys(Ctx& c, const json& obj, const std::string& path, std::initializer_list<const char*> known) {
    // The value must be an object, since key() throws on an iterator of any other kind; callers
    // test that first.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            if (it.key() == k) found = true;
        if (found) continue;
        std::string list;
        for (const char* k : known) list += list.empty() ? std::string(k) : Str(", ", k);
        c.Add(Field(path, it.key()), Str("unknown field (this object takes: ", list, ")"));
    }
}

// Both bounds are allowed values. `out` is written only on success, so an optional field that is
// absent, or a faulty one, leaves the default that the caller's struct came with.
bool Number(Ctx& c, const json* v, const std::string& path, double lo, double hi, float& out) {
    if (!v) return false;
    if (!v->is_number()) {
        c.Add(path, Expected("a number", *v));
        return false;
    }
    double d = v->get<double>();
    // NaN compares false with both bounds and would slip through them, hence the separate test for
    // a finite value.
    if (!std::isfinite(d) || d < lo || d > hi) {
        c.Add(path, Str("must be from ", Num(lo), " to ", Num(hi), ", not ", std::isfinite(d) ? Num(d) : "that"));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Same contract as Number, for whole numbers: both bounds are allowed, and `out` keeps its value
// on failure.
bool Integer(Ctx& c, const json* v, const std::string& path, int lo, int hi, int& out) {
    if (!v) return false;
    double d = 0;
    if (v->is_number_integer() || v->is_number_unsigned()) {
        // Read through double: huge values still compare sensibly against the bounds.
        d = v->is_number_unsigned() ? static_cast<double>(v->get<uint64_t>()) : static_cast<double>(v->get<int64_t>());
    } else if (v->is_number_float() && std::isfinite(v->get<double>()) && v->get<double>() == std::floor(v->get<double>())) {
        d = v->get<double>();  // 3.0 for 3, as some tools write it
    } else {
        c.Add(path, Expected("a whole number", *v));
        return false;
    }
    // The range is tested before the cast, because casting a double that does not fit an int is
    // undefined. A value such as 5000000000 is turned away here; lo and hi are ints themselves, so
    // whatever passes them fits.
    if (d < lo || d > hi) {
        c.Add(path, Str("must be from ", lo, " to ", hi, ", not ", Num(d)));
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

// Strict on purpose of the format: 0, 1 or "true" in quotes are faults, not booleans.
bool Boolean(Ctx& c, const json* v, const std::string& path, bool& out) {
    if (!v) return false;
    if (!v->is_boolean()) {
        c.Add(path, Expected("true or false", *v));
        return false;
    }
    out = v->get<bool>();
    return true;
}

// The length is counted in bytes of UTF-8, so an accented letter takes two or more of the
// allowance. An empty string is a fault even where the field is optional; leaving the field out is
// the way to say nothing.
bool Text(Ctx& c, const json* v, const std::string& path, size_t maxLength, std::string& out) {
    if (!v) return false;
    if (!v->is_string()) {
        c.Add(path, Expected("a string", *v));
        return false;
    }
    const auto& s = v->get_ref<const std::string&>();
    if (s.empty() || s.size() > maxLength) {
        c.Add(path, Str("must be 1 to ", maxLength, " characters long"));
        return false;
    }
    out = s;
    return true;
}

// One row of a Choice table. The name is not owned; the tables here point at string literals.
template <class E>
struct Named {
    const char* name;
    E value;
};

// Looks a word up in a small table and stores the value beside it. The match is exact, capitals
// included. On a miss `out` keeps what it held, so a caller that branches on it afterwards is
// branching on the default.
template <class E>
bool Choice(Ctx& c, const json* v, const std::string& path, std::initializer_list<Named<E>> table, E& out) {
    if (!v) return false;
    // Joined before the type test because both faults below quote it, giving for example: 'crate',
    // 'barrel'.
    std::string list;
    for (const auto& n : table) list += list.empty() ? Str("'", n.name, "'") : Str(", '", n.name, "'");
    if (!v->is_string()) {
        c.Add(path, Str(Expected("a string", *v), " (one of ", list, ")"));
        return false;
    }
    const auto& s = v->get_ref<const std::string&>();
    for (const auto& n : table)
        if (s == n.name) {
            out = n.value;
            return true;
        }
    // Quotes at most 40 bytes of what was written, so that one huge string does not swamp the
    // message.
    c.Add(path, Str("'", s.size() > 40 ? s.substr(0, 40) + "..." : s, "' is none of ", list));
    return false;
}

// A list of at least `min` and at most `max` entries; beyond the cap nothing is read.
std::vector<const json*> List(Ctx& c, const json* v, const std::string& path, size_t min, size_t max) {
    // The pointers lead into the document's own array. An absent value, a wrong type and an
    // overlong list each give an empty result, so callers can simply loop; only the latter two are
    // reported here.
    std::vector<const json*> out;
    if (!v) return out;
    if (!v->is_array()) {
        c.Add(path, Expected("an array", *v));
        return out;
    }
    if (v->size() > max) {
        c.Add(path, Str("holds ", v->size(), " entries; at most ", max, " are allowed"));
        return out;
    }
    if (v->size() < min) {
        c.Add(path, Str("needs at least ", min, min == 1 ? " entry" : " entries"));
        // Read what is there: its own faults are worth reporting too.
    }
    out.reserve(v->size());
    for (const auto& e : *v) out.push_back(&e);
    return out;
}

// A point on the ground: [x, z].
bool Ground(Ctx& c, const json* v, const std::string& path, Vector3& out) {
    if (!v) return false;
    // The count must be exactly two; a three-number position is refused rather than having one of
    // its numbers ignored.
    if (!v->is_array() || v->size() != 2) {
        c.Add(path, v->is_array() ? Str("expected [x, z], found ", v->size(), " numbers")
                                  : Str(Expected("[x, z]", *v)));
        return false;
    }
    float xz[2];
    const float m = LevelFile::MaxCoordinate;
    // Stops at the first bad number and names it by its index, as in hero.position[1]. `out` is
    // left untouched then.
    for (size_t i = 0; i < 2; ++i)
        if (!Number(c, &(*v)[i], Item(path, i), -m, m, xz[i])) return false;
    // The second number is z, not height: [3, 7] becomes (3, 0, 7). Positions read this way lie at
    // height 0.
    out = {xz[0], 0, xz[1]};
    return true;
}

// In flat geometry z takes the place of y, here and in Flat. The outline functions work on such
// pairs, so a 3D point has to be converted the same way before it is compared with an outline.
bool Corner(Ctx& c, const json* v, const std::string& path, Vector2& out) {
    Vector3 p;
    if (!Ground(c, v, path, p)) return false;
    out = {p.x, p.z};
    return true;
}

// A brick slot relative to its pile: [x, y, z], close to the pile.
bool Slot(Ctx& c, const json* v, const std::string& path, Vector3& out) {
    if (!v) return false;
    if (!v->is_array() || v->size() != 3) {
        c.Add(path, v->is_array() ? Str("expected [x, y, z], found ", v->size(), " numbers")
                                  : Str(Expected("[x, y, z]", *v)));
        return false;
    }
    float p[3];
    // Height, at index 1, runs from 0 to 5 and the other two from -5 to 5, so a slot cannot lie
    // below the base of its pile.
    for (size_t i = 0; i < 3; ++i)
        if (!Number(c, &(*v)[i], Item(path, i), i == 1 ? 0.0 : -5.0, 5.0, p[i])) return false;
    out = {p[0], p[1], p[2]};
    return true;
}

// Optional wherever it is used, in degrees; without it the pose keeps the yaw it was made with.
bool Yaw(Ctx& c, const json& obj, const std::string& path, float& yaw) {
    return Number(c, Get(c, obj, path, "yaw", false), Field(path, "yaw"), -360, 360, yaw);
}

// ---------------------------------------------------------------- geometry

Vector2 Flat(const Vector3& p) {
    return {p.x, p.z};
}

// Turns about the vertical axis alone, which changes neither an offset's height nor its distance
// from the centre. Piles can therefore measure its reach before turning the slots.
Vector3 Turn(const Vector3& offset, float yawDegrees) {
    return math::Euler(0, yawDegrees, 0) * offset;
}

// Projects p onto the line through a and b and clamps the result to the segment. For p (5, 3), a
// (0, 0), b (4, 0), t is 20 / 16 = 1.25, cut to 1, so the nearest point is b and the distance
// about 3.16. If a and b coincide, t is 0 and the distance to that point is returned, with no
// division by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Positive when b points to the left of a, with x to the right and y up, negative to the right,
// and 0 when the two are parallel.
float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Each value tells on which side of one segment's line an end of the other lies: d1 and d2 place c
// and d against ab, d3 and d4 place a and b against cd.
bool SegmentsTouch(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = Cross2(b - a, c - a), d2 = Cross2(b - a, d - a);
    float d3 = Cross2(d - c, a - c), d4 = Cross2(d - c, b - c);
    // A true crossing needs the ends of both segments on strictly opposite sides of the other. One
    // pair alone would also be true for a segment that only meets the other's extended line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Catches what the sign test leaves out, ends that touch and segments that overlap on one
    // line. A cross product near 0 puts r on the line through p and q, and the box test puts it
    // between them. With a (0, 0), b (4, 0), c (2, 0), d (2, 3), d1 is 0 and c lies within ab, so
    // they touch.
    auto on = [](Vector2 p, Vector2 q, Vector2 r, float cr) {
        return std::fabs(cr) < 1e-6f && std::min(p.x, q.x) - 1e-6f <= r.x && r.x <= std::max(p.x, q.x) + 1e-6f &&
               std::min(p.y, q.y) - 1e-6f <= r.y && r.y <= std::max(p.y, q.y) + 1e-6f;
    };
    return on(a, b, c, d1) || on(a, b, d, d2) || on(c, d, a, d3) || on(c, d, b, d4);
}

// Reads an outline of corners; turns a clockwise one round. False when unusable.
bool Outline(Ctx& c, const json* v, const std::string& path, size_t maxPoints, float minArea,
             std::vector<Vector2>& out) {
    auto items = List(c, v, path, 3, maxPoints);
    // List reports a shortage but still returns the entries it found, so the count has to be
    // tested again before the geometry.
    if (items.size() < 3) return false;
    // Reading goes on after a bad corner so that several can be reported at once. `out` may then
    // hold only some of the corners; the callers ignore the result, as the recorded fault already
    // keeps the level from being handed out.
    bool good = true;
    out.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        Vector2 p;
        if (Corner(c, items[i], Item(path, i), p))
            out.push_back(p);
        else
            good = false;
    }
    if (!good) return false;
    // Compares each corner with the next, and the last with the first. A square written with its
    // first corner repeated at the end is refused: i = 4 meets corner 0. This comes before the
    // crossing test, which would see the edges meeting there and report a crossing instead.
    for (size_t i = 0; i < out.size(); ++i)
        if (glm::length(out[i] - out[(i + 1) % out.size()]) < 0.05f) {
            c.Add(Item(path, (i + 1) % out.size()), "repeats the corner before it");
            return false;
        }
    if (LevelFile::SelfIntersects(out)) {
        c.Add(path, "crosses itself");
        return false;
    }
    // The area means something only once crossings are ruled out; the two halves of a figure of
    // eight would cancel each other.
    float area = LevelFile::SignedArea(out);
    if (std::fabs(area) < minArea) {
        c.Add(path, Str("encloses ", Num(std::fabs(area)), " square units; at least ", Num(minArea), " are needed"));
        return false;
    }
    // From here on SignedArea of the outline is positive. Turning comes last, so the indices in
    // the faults above match the order in the file.
    if (area < 0) std::reverse(out.begin(), out.end());
    return true;
}

// ---------------------------------------------------------------- the document

struct Reader {
    // The methods do not stop at the first fault: they record it here and read on, so one pass can
    // report several.
    Ctx& c;
    // Filled while reading and possibly half filled after a fault; ReadJson drops it in that case.
    LevelData& d;

    void Island(const json& root) {
        const std::string path = "island";
        const json* island = Get(c, root, "", "island", true);
        if (!IsObject(c, island, path)) return;
        OnlyKeys(c, *island, path, {"outline", "shore", "fog"});
        // The island must enclose at least 100 square units, so a 10 by 10 square is the smallest
        // square that passes.
        Outline(c, Get(c, *island, path, "outline", true), Field(path, "outline"),
                static_cast<size_t>(LevelFile::MaxOutlinePoints), 100, d.island.outline);
        Number(c, Get(c, *island, path, "shore", false), Field(path, "shore"), 0.5, 10, d.island.shoreWidth);
        Number(c, Get(c, *island, path, "fog", false), Field(path, "fog"), 0, 0.05, d.island.fogDensity);
    }

    void Props(const json& root) {
        auto items = List(c, Get(c, root, "", "props", false), "props", 0, LevelFile::MaxProps);
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("props", i);
            // Skipping an entry shifts the later ones in d.props away from their place in the
            // file. That matters to no path, because Checks, which builds paths from these
            // indices, runs only after a read without faults.
            if (!IsObject(c, items[i], path)) continue;
            const json& o = *items[i];
            OnlyKeys(c, o, path, {"kind", "position", "yaw", "scale", "seed", "to", "carves", "faceCentre", "pushable"});
            LevelData::Prop p;
            Choice<LevelData::PropKind>(c, Get(c, o, path, "kind", true), Field(path, "kind"),
                                        {{"rock", LevelData::PropKind::Rock},
                                         {"pine", LevelData::PropKind::Pine},
                                         {"tree", LevelData::PropKind::Tree},
                                         {"palm", LevelData::PropKind::Palm},
                                         {"fence", LevelData::PropKind::Fence},
                                         {"barrel", LevelData::PropKind::Barrel}},
                                        p.kind);
            Ground(c, Get(c, o, path, "position", true), Field(path, "position"), p.pose.position);
            Yaw(c, o, path, p.pose.yaw);
            Number(c, Get(c, o, path, "scale", false), Field(path, "scale"), 0.2, 5, p.scale);
            Integer(c, Get(c, o, path, "seed", false), Field(path, "seed"), 0, 1000000, p.seed);
            // Depends on `kind` having been read above: a fence without a second point is a fault,
            // while for other kinds the member may be absent and must not be given.
            const json* to = Get(c, o, path, "to", p.kind == LevelData::PropKind::Fence);
            if (to) {
                if (p.kind != LevelData::PropKind::Fence)
                    c.Add(Field(path, "to"), "only a fence runs to a second point");
                else if (Ground(c, to, Field(path, "to"), p.to)) {
                    // Both points lie at height 0, so this is the length along the ground.
                    float length = math::Distance(p.pose.position, p.to);
                    if (length < 0.5f || length > 60)
                        c.Add(Field(path, "to"), Str("a fence must be 0.5 to 60 long, not ", Num(length)));
                }
            }
            Boolean(c, Get(c, o, path, "carves", false), Field(path, "carves"), p.carvesNavMesh);
            Boolean(c, Get(c, o, path, "faceCentre", false), Field(path, "faceCentre"), p.faceCentre);
            Boolean(c, Get(c, o, path, "pushable", false), Field(path, "pushable"), p.pushable);
            // Has to follow the reading of 'carves', which it overrides: a pushable barrel with
            // "carves": true is not a fault but ends up with carvesNavMesh false.
            if (p.pushable) {
                if (p.kind != LevelData::PropKind::Barrel)
                    c.Add(Field(path, "pushable"), "only a barrel rolls when pushed");
                p.carvesNavMesh = false;  // it moves: nothing is baked round it
            }
            d.props.push_back(p);
        }
    }

    void NavAreas(const json& root) {
        auto items = List(c, Get(c, root, "", "navAreas", false), "navAreas", 0, LevelFile::MaxNavAreas);
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("navAreas", i);
            if (!IsObject(c, items[i], path)) continue;
            const json& o = *items[i];
            OnlyKeys(c, o, path, {"name", "kind", "outline"});
            LevelData::NavArea a;
            // The name may be left out; if given it takes 1 to 40 bytes.
            Text(c, Get(c, o, path, "name", false), Field(path, "name"), 40, a.name);
            Choice<LevelData::NavArea::Kind>(c, Get(c, o, path, "kind", true), Field(path, "kind"),
                                             {{"blocked", LevelData::NavArea::Kind::Blocked},
                                              {"walkable", LevelData::NavArea::Kind::Walkable}},
                                             a.kind);
            // One square unit is enough here, against 100 for the island. The area may reach past
            // the island's edge, as nothing compares the two outlines.
            Outline(c, Get(c, o, path, "outline", true), Field(path, "outline"),
                    static_cast<size_t>(LevelFile::MaxNavAreaPoints), 1, a.outline);
            d.navAreas.push_back(std::move(a));
        }
    }

    void Hero(const json& root) {
        const json* hero = Get(c, root, "", "hero", true);
        if (!IsObject(c, hero, "hero")) return;
        OnlyKeys(c, *hero, "hero", {"position", "yaw", "castle"});
        Ground(c, Get(c, *hero, "hero", "position", true), "hero.position", d.heroStart.position);
        Yaw(c, *hero, "hero", d.heroStart.yaw);
        // Only the widest possible range is tested here, since the castles have not been read yet.
        // Whether the level has this castle, and whether the hero owns it, is settled in
        // Checks::Owners.
        Integer(c, Get(c, *hero, "hero", "castle", true), "hero.castle", 0, LevelFile::MaxCastles - 1, d.heroCastle);
    }

    void Rivals(const json& root) {
        auto items = List(c, Get(c, root, "", "rivals", true), "rivals", 1, LevelFile::MaxRivals);
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("rivals", i);
            LevelData::Rival r;
            // 0 stands for no colour read. The colours below start at 1, and Owners compares only
            // teams above 0.
            r.team = 0;
            if (IsObject(c, items[i], path)) {
                const json& o = *items[i];
                OnlyKeys(c, o, path, {"color", "position", "yaw", "homeCastle"});
                Choice<int>(c, Get(c, o, path, "color", true), Field(path, "color"),
                            {{"red", 1}, {"yellow", 2}, {"green", 3}, {"purple", 4}, {"orange", 5}}, r.team);
                Ground(c, Get(c, o, path, "position", true), Field(path, "position"), r.start.position);
                Yaw(c, o, path, r.start.yaw);
                // As with the hero's castle, the real number of castles is checked later, in
                // Owners.
                Integer(c, Get(c, o, path, "homeCastle", true), Field(path, "homeCastle"), 0,
                        LevelFile::MaxCastles - 1, r.homeCastle);
            }
            d.rivals.push_back(r);  // kept even when broken, so later indices still line up
        }
    }

    void Castles(const json& root) {
        // At least two castles are needed.
        auto items = List(c, Get(c, root, "", "castles", true), "castles", 2, LevelFile::MaxCastles);
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("castles", i);
            LevelData::CastleSpot s;
            if (IsObject(c, items[i], path)) {
                const json& o = *items[i];
                OnlyKeys(c, o, path, {"owner", "position", "yaw", "fill"});
                Choice<LevelData::Owner>(c, Get(c, o, path, "owner", true), Field(path, "owner"),
                                         {{"hero", LevelData::Owner::Hero},
                                          {"rival", LevelData::Owner::Rival},
                                          {"neutral", LevelData::Owner::Neutral}},
                                         s.owner);
                Ground(c, Get(c, o, path, "position", true), Field(path, "position"), s.pose.position);
                Yaw(c, o, path, s.pose.yaw);
                const json* fill = Get(c, o, path, "fill", false);
                // The owner must be read before this. For a neutral castle 'fill' is a fault
                // because its count is fixed. A neutral castle without 'fill' reaches the else
                // branch, where Number does nothing with a null pointer, and gets its -20 below.
                if (fill && s.owner == LevelData::Owner::Neutral)
                    c.Add(Field(path, "fill"), "a neutral castle always starts at -20; drop 'fill'");
                else
                    Number(c, fill, Field(path, "fill"), 0, 300, s.startStackCount);
                if (s.owner == LevelData::Owner::Neutral) s.startStackCount = -20;
            }
            d.castles.push_back(s);
        }
    }

    void Piles(const json& root) {
        auto items = List(c, Get(c, root, "", "piles", true), "piles", 1, LevelFile::MaxPiles);
        // Bricks of the whole level, from standard piles and listed slots alike, held against
        // MaxBricks after the loop. MaxPileBricks bounds a single pile only.
        int total = 0;
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("piles", i);
            if (!IsObject(c, items[i], path)) continue;
            const json& o = *items[i];
            OnlyKeys(c, o, path, {"position", "yaw", "bricks", "slots", "radius"});
            LevelData::PileSpot p;
            Ground(c, Get(c, o, path, "position", true), Field(path, "position"), p.pose.position);
            Yaw(c, o, path, p.pose.yaw);
            const json* bricks = Get(c, o, path, "bricks", false);
            const json* slots = Get(c, o, path, "slots", false);
            // Slots relative to the pile and not yet turned, whichever of the two ways they come
            // from. They stay relative until the reach has been measured.
            std::vector<Vector3> offsets;
            // Exactly one of the two must be given; both together and neither are faults.
            if (bricks && slots) {
                c.Add(Field(path, "slots"), "give either 'bricks' (a standard pile) or 'slots', not both");
            } else if (bricks) {
                int n = 0;
                if (Integer(c, bricks, Field(path, "bricks"), 1, LevelFile::MaxPileBricks, n))
                    offsets = LevelFile::StandardPileSlots(n);
            } else if (slots) {
                auto list = List(c, slots, Field(path, "slots"), 1, LevelFile::MaxPileBricks);
                for (size_t k = 0; k < list.size(); ++k) {
                    Vector3 s;
                    if (Slot(c, list[k], Item(Field(path, "slots"), k), s)) offsets.push_back(s);
                }
            } else {
                c.Add(Field(path, "bricks"), "missing (or give 'slots')");
            }
            float reach = 0;
            // Distance along the ground from the centre to the farthest slot; height is left out,
            // since the radius is a circle on the ground.
            for (const Vector3& s : offsets) reach = std::max(reach, glm::length(Vector2(s.x, s.z)));
            // The radius used when the file gives none: 0.6 beyond the farthest slot but never
            // under 1.2. A reach of 1 gives 1.6, a reach of 0.3 gives 1.2.
            p.radius = std::max(1.2f, reach + 0.6f);
            float radius = 0;
            // A radius in the file replaces the computed one and may be tighter, as long as it
            // still clears the farthest slot by 0.05. With a reach of 1, 1.1 is taken and 1 is
            // refused.
            if (Number(c, Get(c, o, path, "radius", false), Field(path, "radius"), 0.5, 6, radius)) {
                if (radius < reach + 0.05f)
                    c.Add(Field(path, "radius"), Str("leaves bricks outside the pile; it must be at least ",
                                                     Num(reach + 0.05f)));
                p.radius = radius;
            }
            total += static_cast<int>(offsets.size());
            // Stored as world positions: the slot is turned by the yaw and then moved to the pile.
            // Code that uses brickSlots must not apply the pose a second time.
            for (const Vector3& s : offsets) p.brickSlots.push_back(p.pose.position + Turn(s, p.pose.yaw));
            d.piles.push_back(std::move(p));
        }
        if (total > LevelFile::MaxBricks)
            c.Add("piles", Str("hold ", total, " bricks; at most ", LevelFile::MaxBricks, " are allowed"));
    }

    void Balistas(const json& root) {
        // Optional: without the list d.balistas simply gains no entries.
        auto items = List(c, Get(c, root, "", "ballistas", false), "ballistas", 0, LevelFile::MaxBalistas);
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("ballistas", i);
            if (!IsObject(c, items[i], path)) continue;
            const json& o = *items[i];
            OnlyKeys(c, o, path, {"position", "yaw"});
            LevelData::BalistaSpot b;
            Ground(c, Get(c, o, path, "position", true), Field(path, "position"), b.pose.position);
            Yaw(c, o, path, b.pose.yaw);
            d.balistas.push_back(b);
        }
    }

    void PowerUps(const json& root) {
        const std::string path = "powerUps";
        const json* pu = Get(c, root, "", "powerUps", false);
        // The whole section is optional, and without it d.powerUps keeps its defaults. The test of
        // `pu` alone would do for that; IsObject covers a value of the wrong type.
        if (!pu || !IsObject(c, pu, path)) return;
        OnlyKeys(c, *pu, path, {"spawner", "spawnPoints", "max", "every", "kinds"});
        auto& p = d.powerUps;
        Choice<LevelData::SpawnerKind>(c, Get(c, *pu, path, "spawner", true), Field(path, "spawner"),
                                       {{"none", LevelData::SpawnerKind::None},
                                        {"perKind", LevelData::SpawnerKind::PerKind},
                                        {"cycling", LevelData::SpawnerKind::Cycling}},
                                       p.spawner);
        // Decides how strict the next read is. A spawner needs at least one spawn point; with
        // 'none' the list may be absent or empty, but points that are given are still read and
        // later checked for their place.
        const bool spawns = p.spawner != LevelData::SpawnerKind::None;
        auto points = List(c, Get(c, *pu, path, "spawnPoints", spawns), Field(path, "spawnPoints"), spawns ? 1 : 0,
                           LevelFile::MaxSpawnPoints);
        for (size_t i = 0; i < points.size(); ++i) {
            Vector3 at;
            if (Ground(c, points[i], Item(Field(path, "spawnPoints"), i), at)) p.spawnPoints.push_back(at);
        }
        // Each of these three is demanded only by the spawner that uses it. The pointer is also
        // set when a member was given to the wrong spawner, which the tests below turn into a
        // fault.
        const json* max = Get(c, *pu, path, "max", p.spawner == LevelData::SpawnerKind::PerKind);
        const json* every = Get(c, *pu, path, "every", p.spawner == LevelData::SpawnerKind::Cycling);
        const json* kinds = Get(c, *pu, path, "kinds", p.spawner == LevelData::SpawnerKind::Cycling);
        // A null `max` falls through to IsObject and is passed over quietly. If perKind lacks it,
        // Get has reported that already.
        if (max && p.spawner != LevelData::SpawnerKind::PerKind)
            c.Add(Field(path, "max"), "only the 'perKind' spawner takes maxima by kind");
        else if (IsObject(c, max, Field(path, "max"))) {
            const std::string mp = Field(path, "max");
            OnlyKeys(c, *max, mp, {"health", "speed", "shield", "adder", "magnet"});
            // Kinds left out keep their default maximum; 0 is allowed here, unlike in the list of
            // the cycling spawner.
            Integer(c, Get(c, *max, mp, "health", false), Field(mp, "health"), 0, 10, p.maxHealth);
            Integer(c, Get(c, *max, mp, "speed", false), Field(mp, "speed"), 0, 10, p.maxSpeed);
            Integer(c, Get(c, *max, mp, "shield", false), Field(mp, "shield"), 0, 10, p.maxShield);
            Integer(c, Get(c, *max, mp, "adder", false), Field(mp, "adder"), 0, 10, p.maxAdder);
            Integer(c, Get(c, *max, mp, "magnet", false), Field(mp, "magnet"), 0, 10, p.maxMagnet);
        }
        // Gives one fault for the pair, placed on 'every' if both were written, and leaves before
        // their contents are read.
        if ((every || kinds) && p.spawner != LevelData::SpawnerKind::Cycling) {
            c.Add(Field(path, every ? "every" : "kinds"), "only the 'cycling' spawner takes 'every' and 'kinds'");
            return;
        }
        // For a spawner other than cycling both pointers are null by now, so this read and the
        // list below do nothing.
        Number(c, every, Field(path, "every"), 1, 120, p.spawnTime);
        auto list = List(c, kinds, Field(path, "kinds"), 1, 5);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string kp = Item(Field(path, "kinds"), i);
            if (!IsObject(c, list[i], kp)) continue;
            const json& o = *list[i];
            OnlyKeys(c, o, kp, {"kind", "max", "despawn"});
            LevelData::PowerUps::Container k;
            // Kinds are kept as plain numbers, so the values in this table must agree with the
            // code that uses Container::kind.
            Choice<int>(c, Get(c, o, kp, "kind", true), Field(kp, "kind"),
                        {{"health", 0}, {"speed", 1}, {"shield", 2}, {"adder", 3}, {"magnet", 4}}, k.kind);
            Integer(c, Get(c, o, kp, "max", true), Field(kp, "max"), 1, 10, k.maxCount);
            Number(c, Get(c, o, kp, "despawn", false), Field(kp, "despawn"), 1, 120, k.despawnDuration);
            p.containers.push_back(k);
        }
    }

    void Bombs(const json& root) {
        auto items = List(c, Get(c, root, "", "bombs", false), "bombs", 0, LevelFile::MaxBombs);
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("bombs", i);
            if (!IsObject(c, items[i], path)) continue;
            const json& o = *items[i];
            OnlyKeys(c, o, path, {"position", "radius", "power"});
            LevelData::Bomb b;
            Ground(c, Get(c, o, path, "position", true), Field(path, "position"), b.position);
            // Only the position must be given; radius and power fall back on the defaults of
            // LevelData::Bomb.
            Number(c, Get(c, o, path, "radius", false), Field(path, "radius"), 1, 15, b.radius);
            Number(c, Get(c, o, path, "power", false), Field(path, "power"), 0, 5000, b.powerForce);
            d.bombs.push_back(b);
        }
    }

    void Breakables(const json& root) {
        auto items = List(c, Get(c, root, "", "breakables", false), "breakables", 0, LevelFile::MaxBreakables);
        for (size_t i = 0; i < items.size() && !c.full(); ++i) {
            const std::string path = Item("breakables", i);
            if (!IsObject(c, items[i], path)) continue;
            const json& o = *items[i];
            OnlyKeys(c, o, path, {"kind", "position", "yaw", "scale"});
            LevelData::Breakable b;
            Choice<LevelData::BreakableKind>(
                c, Get(c, o, path, "kind", true), Field(path, "kind"),
                {{"crate", LevelData::BreakableKind::Crate}, {"barrel", LevelData::BreakableKind::Barrel}}, b.kind);
            Ground(c, Get(c, o, path, "position", true), Field(path, "position"), b.pose.position);
            Yaw(c, o, path, b.pose.yaw);
            // The range is narrower than that of ordinary props, which go from 0.2 to 5.
            Number(c, Get(c, o, path, "scale", false), Field(path, "scale"), 0.5, 3, b.scale);
            d.breakables.push_back(b);
        }
    }

    void Battle(const json& root) {
        const json* battle = Get(c, root, "", "battle", true);
        if (!IsObject(c, battle, "battle")) return;
        OnlyKeys(c, *battle, "battle", {"seconds", "refill"});
        Number(c, Get(c, *battle, "battle", "seconds", true), "battle.seconds", 30, 900, d.battleSeconds);
        const json* refill = Get(c, *battle, "battle", "refill", true);
        if (!IsObject(c, refill, "battle.refill")) return;
        OnlyKeys(c, *refill, "battle.refill", {"min", "max"});
        // The results are kept because comparing the two makes sense only if both were read.
        // Otherwise a default would be held against a number from the file and raise a second,
        // misleading fault.
        bool lo = Integer(c, Get(c, *refill, "battle.refill", "min", true), "battle.refill.min", 1, 120, d.minSpawntime);
        // Starts at 2 where min starts at 1, so the closest pair is 1 and 2, which gives a wait of
        // 1 each time.
        bool hi = Integer(c, Get(c, *refill, "battle.refill", "max", true), "battle.refill.max", 2, 300, d.MaxSpawnTime);
        // The wait is a whole number from min to max - 1: max must lie above min.
        if (lo && hi && d.MaxSpawnTime <= d.minSpawntime)
            c.Add("battle.refill.max", Str("must be above min (", d.minSpawntime, "), not ", d.MaxSpawnTime));
    }

    void Document(const json& root) {
        if (!root.is_object()) {
            // The empty path stands for the document itself, which Locator records where the root
            // value begins.
            c.Add("", Expected("an object", root));
            return;
        }
        OnlyKeys(c, root, "",
                 {"kind", "format", "name", "island", "props", "navAreas", "hero", "rivals", "castles", "piles",
                  "ballistas", "powerUps", "bombs", "breakables", "battle"});
        // Read into a local because LevelData does not keep it. The && makes sure that an absent
        // or mistyped 'kind' yields one fault, not two.
        std::string kind;
        if (Text(c, Get(c, root, "", "kind", true), "kind", 40, kind) && kind != "level")
            c.Add("kind", Str("must be 'level', not '", kind, "'"));
        // The wide range lets any plausible format number through to the clearer message below. A
        // wrong format does not stop the reading, so faults in the sections may follow it.
        int format = 0;
        if (Integer(c, Get(c, root, "", "format", true), "format", 0, 1000000, format) && format != LevelFile::Format)
            c.Add("format", Str("this game reads level format ", LevelFile::Format, ", not ", format));
        Text(c, Get(c, root, "", "name", true), "name", 60, d.name);
        // The sections do not look at one another while being read, so their order serves the
        // report: it decides which fault Summary shows first and which ones fit under the cap.
        Island(root);
        Props(root);
        NavAreas(root);
        Hero(root);
        Rivals(root);
        Castles(root);
        Piles(root);
        Balistas(root);
        PowerUps(root);
        Bombs(root);
        Breakables(root);
        Battle(root);
    }
};

// ---------------------------------------------------------------- what refers to what, what stands where

struct Checks {
    // Used only after a read without faults, when the indices of the lists equal those in the file
    // and can be used to build paths.
    Ctx& c;
    const LevelData& d;

    bool Blocked(Vector2 p) const {
        // Only blocked areas count. A walkable area laid over a blocked one does not lift the
        // block here.
        for (const auto& a : d.navAreas)
            if (a.kind == LevelData::NavArea::Kind::Blocked && LevelFile::Contains(a.outline, p)) return true;
        return false;
    }

    // Stands on the island, off its edge and off blocked ground.
    void Place(const Vector3& at, const std::string& path, const char* what) {
        const auto& outline = d.island.outline;
        // Fewer than three corners enclose nothing, and each thing would be reported as off the
        // island.
        if (outline.size() < 3) return;
        Vector2 p = Flat(at);
        // At most one fault per thing, in this order. Contains has to come first, because
        // DistanceToEdge does not tell inside from outside: a point 5 units out at sea is as far
        // from the edge as one 5 units inland.
        if (!LevelFile::Contains(outline, p))
            c.Add(path, Str("the ", what, " at [", Num(at.x), ", ", Num(at.z), "] lies off the island"));
        else if (LevelFile::DistanceToEdge(outline, p) < LevelFile::EdgeMargin)
            c.Add(path, Str("the ", what, " at [", Num(at.x), ", ", Num(at.z), "] stands on the island's very edge"));
        else if (Blocked(p))
            c.Add(path, Str("the ", what, " at [", Num(at.x), ", ", Num(at.z), "] stands in a blocked area"));
    }

    void Owners() {
        const int castles = static_cast<int>(d.castles.size());
        // The index is held against the number of castles before it is used, here and in the
        // branch below; a negative one matches neither.
        if (d.heroCastle >= castles && castles > 0)
            c.Add("hero.castle", Str("no castle ", d.heroCastle, " (the level has ", castles, ")"));
        else if (d.heroCastle >= 0 && d.heroCastle < castles && d.castles[d.heroCastle].owner != LevelData::Owner::Hero)
            c.Add("hero.castle", Str("castle ", d.heroCastle, " is not owned by the hero"));
        // For each castle the index of the rival that calls it home, or -1. Filled by the first
        // loop and read by the second.
        std::vector<int> homeOf(static_cast<size_t>(castles), -1);
        for (size_t i = 0; i < d.rivals.size(); ++i) {
            const int h = d.rivals[i].homeCastle;
            const std::string path = Field(Item("rivals", i), "homeCastle");
            if (h < 0) continue;
            if (h >= castles) {
                c.Add(path, Str("no castle ", h, " (the level has ", castles, ")"));
                continue;
            }
            if (d.castles[h].owner != LevelData::Owner::Rival) {
                c.Add(path, Str("castle ", h, " is not a rival's castle (its owner is ",
                                d.castles[h].owner == LevelData::Owner::Hero ? "the hero" : "nobody", ")"));
                continue;
            }
            // The first rival to name a castle keeps it. If rivals[0] and rivals[2] both name
            // castle 3, the fault goes to rivals[2] and homeOf[3] stays 0.
            if (homeOf[h] >= 0) {
                c.Add(path, Str("castle ", h, " is already the home of rivals[", homeOf[h], "]"));
                continue;
            }
            homeOf[h] = static_cast<int>(i);
        }
        // The loop above went from rivals to castles; this one goes back and finds castles nobody
        // claims. Passing both means that each rival castle is the home of exactly one rival and
        // that the hero owns just the one castle named in hero.castle. ReadJson relies on the
        // first part.
        for (int i = 0; i < castles; ++i) {
            const auto& s = d.castles[i];
            if (s.owner == LevelData::Owner::Hero && i != d.heroCastle)
                c.Add(Field(Item("castles", i), "owner"),
                      Str("the hero has one home castle only, and hero.castle names castle ", d.heroCastle));
            if (s.owner == LevelData::Owner::Rival && homeOf[i] < 0)
                c.Add(Field(Item("castles", i), "owner"), "no rival names this castle as its home");
        }
        // Each rival is compared with the earlier ones only, so a shared colour is reported once
        // per pair, on the later of the two.
        for (size_t i = 0; i < d.rivals.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (d.rivals[i].team > 0 && d.rivals[i].team == d.rivals[j].team)
                    c.Add(Field(Item("rivals", i), "color"), Str("rivals[", j, "] already wears this colour"));
    }

    void Positions() {
        Place(d.heroStart.position, "hero.position", "hero");
        for (size_t i = 0; i < d.rivals.size(); ++i)
            Place(d.rivals[i].start.position, Field(Item("rivals", i), "position"), "rival");
        for (size_t i = 0; i < d.castles.size(); ++i) {
            Place(d.castles[i].pose.position, Field(Item("castles", i), "position"), "castle");
            // Only earlier castles are compared, so a pair that stands too close gives one fault,
            // not two. The pile and spawn point loops below do the same.
            for (size_t j = 0; j < i; ++j) {
                float gap = math::Distance(d.castles[i].pose.position, d.castles[j].pose.position);
                if (gap < LevelFile::MinCastleSpacing)
                    c.Add(Field(Item("castles", i), "position"),
                          Str("only ", Num(gap), " from castles[", j, "]; castles need ",
                              Num(LevelFile::MinCastleSpacing), " between their centres"));
            }
        }
        for (size_t i = 0; i < d.piles.size(); ++i) {
            const auto& p = d.piles[i];
            const std::string path = Field(Item("piles", i), "position");
            Place(p.pose.position, path, "pile");
            for (size_t j = 0; j < i; ++j) {
                const auto& q = d.piles[j];
                // Piles count as circles on the ground: radii of 1.2 and 1.6 need centres at least
                // 2.8 apart.
                if (math::Distance(p.pose.position, q.pose.position) < p.radius + q.radius)
                    c.Add(path, Str("overlaps piles[", j, "]: a brick would lie in both"));
            }
            // A castle is taken as a circle of 2.5 round its centre whatever its yaw, so a pile of
            // radius 1.2 has to stay 3.7 away.
            for (size_t j = 0; j < d.castles.size(); ++j)
                if (math::Distance(p.pose.position, d.castles[j].pose.position) < p.radius + 2.5f)
                    c.Add(path, Str("lies against castles[", j, "]; leave room to walk between them"));
        }
        for (size_t i = 0; i < d.balistas.size(); ++i)
            Place(d.balistas[i].pose.position, Field(Item("ballistas", i), "position"), "ballista");
        const auto& points = d.powerUps.spawnPoints;
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string path = Item("powerUps.spawnPoints", i);
            Place(points[i], path, "spawn point");
            for (size_t j = 0; j < i; ++j)
                if (math::Distance(points[i], points[j]) < LevelFile::MinSpawnSpacing)
                    c.Add(path, Str("lies on spawnPoints[", j, "]; each point needs a place of its own"));
        }
        for (size_t i = 0; i < d.bombs.size(); ++i)
            Place(d.bombs[i].position, Field(Item("bombs", i), "position"), "bomb");
        for (size_t i = 0; i < d.breakables.size(); ++i)
            Place(d.breakables[i].pose.position, Field(Item("breakables", i), "position"), "breakable prop");
        // Props do not go through Place: they must be on the island but may stand at its very edge
        // or in a blocked area.
        for (size_t i = 0; i < d.props.size(); ++i) {
            const auto& p = d.props[i];
            Vector2 at = Flat(p.pose.position);
            if (d.island.outline.size() >= 3 && !LevelFile::Contains(d.island.outline, at))
                c.Add(Field(Item("props", i), "position"), "lies off the island");
            // A fence has a second point to test. Only its two ends are looked at, not the run
            // between them.
            if (p.kind == LevelData::PropKind::Fence && d.island.outline.size() >= 3 &&
                !LevelFile::Contains(d.island.outline, Flat(p.to)))
                c.Add(Field(Item("props", i), "to"), "lies off the island");
        }
    }
};

// ---------------------------------------------------------------- where a path stands in the text

// Line and column of every value and member in a document already known to parse.
class Locator {
public:
    // Walks the whole text once, here; Find afterwards only looks things up. The walk does not
    // check the syntax and steps over colons and closing brackets unseen, so the text must have
    // parsed before.
    explicit Locator(std::string_view text) : t_(text) {
        // Skips a UTF-8 byte order mark. Left in place, it would make Value take the start of the
        // document for a bare word and record nothing below the root.
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        Value("", true);
    }

    // The path's own place, else that of the nearest enclosing one that is written.
    std::pair<int, int> Find(std::string path) const {
        // Cuts the path at its last '.' or '[' until a recorded one is left. If hero.castle is
        // missing from the file, the lookup fails, the path becomes "hero", and the fault is
        // placed at that member. The empty path is recorded by the constructor, so the loop ends
        // there at the latest.
        for (;;) {
            auto it = at_.find(path);
            if (it != at_.end()) return it->second;
            if (path.empty()) return {1, 1};
            size_t cut = path.find_last_of(".[");
            path = cut == std::string::npos ? std::string() : path.substr(0, cut);
        }
    }

private:
    bool More() const { return i_ < t_.size(); }
    // Gives '\0' at the end of the text, which matches none of the brackets and quotes tested for.
    char Peek() const { return More() ? t_[i_] : '\0'; }
    // After construction i_ moves nowhere else, which keeps line_ and lineStart_ right. At the end
    // of the text it does nothing.
    void Advance() {
        if (!More()) return;
        if (t_[i_] == '\n') {
            ++line_;
            lineStart_ = i_ + 1;
        }
        ++i_;
    }
    void Space() {
        while (More() && std::strchr(" \t\r\n", t_[i_])) Advance();
    }
    // Columns count from 1 and in bytes, so a letter of several bytes moves the ones after it
    // further along.
    std::pair<int, int> Here() const { return {line_, static_cast<int>(i_ - lineStart_ + 1)}; }

    // Decodes the escapes, because a path from Reader holds the decoded key and the two must
    // match. Expects to stand on the opening quote and ends just behind the closing one.
    std::string String() {
        std::string s;
        Advance();  // opening quote
        while (More() && Peek() != '"') {
            if (Peek() == '\\') {
                Advance();
                char e = Peek();
                switch (e) {
                    case 'n': s += '\n'; break;
                    case 't': s += '\t'; break;
                    case 'r': s += '\r'; break;
                    case 'b': s += '\b'; break;
                    case 'f': s += '\f'; break;
                    case 'u':
                        // Rare in level files; such a key is found by its parent's place.
                        s += '?';
                        // Starts on the 'u': four steps lead to the last hex digit, and the
                        // Advance after the switch passes it.
                        for (int k = 0; k < 4; ++k) Advance();
                        break;
                    // The quote, the backslash and the slash stand for themselves after a
                    // backslash.
                    default: s += e; break;
                }
                Advance();
            } else {
                s += Peek();
                Advance();
            }
        }
        Advance();  // closing quote
        return s;
    }

    // Records places and goes down into objects and arrays. `mark` is false for object members,
    // whose place is that of their key, already recorded by the caller; the root and array entries
    // have no key and are marked where the value begins. The recursion goes as deep as the
    // document, which Locate has bounded through TooDeep.
    void Value(const std::string& path, bool mark) {
        Space();
        if (mark) at_.insert_or_assign(path, Here());
        char ch = Peek();
        if (ch == '{') {
            Advance();
            Space();
            if (Peek() == '}') return Advance();
            while (More()) {
                Space();
                // Taken before String moves past the key, so a member's place is its opening
                // quote.
                auto place = Here();
                std::string key = String();
                std::string member = Field(path, key);
                // If a key is repeated within an object, the later place replaces the earlier one.
                at_.insert_or_assign(member, place);
                Space();
                Advance();  // ':'
                Value(member, false);
                Space();
                if (Peek() == ',') {
                    Advance();
                    continue;
                }
                Advance();  // '}'
                return;
            }
        } else if (ch == '[') {
            Advance();
            Space();
            if (Peek() == ']') return Advance();
            for (size_t k = 0; More(); ++k) {
                Value(Item(path, k), true);
                Space();
                if (Peek() == ',') {
                    Advance();
                    continue;
                }
                Advance();  // ']'
                return;
            }
        } else if (ch == '"') {
            // The text is not needed, but the string must be passed as a whole: a comma or bracket
            // inside it would otherwise look like the end of the value.
            String();
        } else {
            while (More() && !std::strchr(",]} \t\r\n", Peek())) Advance();
        }
    }

    // A view only: the text has to outlive the Locator.
    std::string_view t_;
    size_t i_ = 0;
    int line_ = 1;
    size_t lineStart_ = 0;
    std::unordered_map<std::string, std::pair<int, int>> at_;
};

// Nesting deeper than the format ever needs: refused before parsing, with its place.
bool TooDeep(std::string_view text, int maxDepth, int& line, int& column) {
    // Works on raw text that may not be JSON at all, so it does no more than count brackets
    // outside strings and leaves unbalanced ones to the parser.
    int depth = 0;
    bool inString = false, escaped = false;
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            // The character after a backslash is passed over whatever it is. So \" does not end
            // the string, while in \\" the quote does, as the second backslash was the escaped
            // one.
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            // The depth counts the bracket being opened: with a limit of 2, the text [[[ is
            // refused at column 3. `column` is written only then, whereas `line` is changed in
            // either case.
            if (++depth > maxDepth) {
                column = static_cast<int>(i - lineStart + 1);
                return true;
            }
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return false;
}

// "<name>:<line>:<column>: <what>" from the platform's parse error, split into a fault.
LevelFault SyntaxFault(const std::string& name, const std::string& error) {
    LevelFault f;
    f.file = name;
    // The whole error stays as the message, without a place, unless every part of the expected
    // form is found below.
    f.message = error;
    std::string_view rest(error);
    if (rest.substr(0, name.size() + 1) == name + ":") {
        rest.remove_prefix(name.size() + 1);
        int line = 0, column = 0;
        auto r1 = std::from_chars(rest.data(), rest.data() + rest.size(), line);
        if (r1.ec == std::errc() && r1.ptr < rest.data() + rest.size() && *r1.ptr == ':') {
            auto r2 = std::from_chars(r1.ptr + 1, rest.data() + rest.size(), column);
            if (r2.ec == std::errc() && std::string_view(r2.ptr, 2) == ": ") {
                f.line = line;
                f.column = column;
                f.message = Str("not valid JSON: ", std::string_view(r2.ptr + 2));
            }
        }
    }
    return f;
}

}  // namespace

// ---------------------------------------------------------------- LevelFault, LevelFile

std::string LevelFault::ToString() const {
    std::string s = file;
    if (line > 0) s += Str(":", line, ":", column);
    s += ": ";
    if (!path.empty()) s += path + ": ";
    return s + message;
}

// One line for a log or a label: the first fault and how many more there are. Without faults it
// tells a loaded level from a result that was never filled.
std::string LevelFile::ReadResult::Summary() const {
    if (faults.empty()) return data ? "no fault" : "no level";
    std::string s = faults.front().ToString();
    if (faults.size() > 1) s += Str(" (and ", faults.size() - 1, " more)");
    return s;
}

LevelFile::ReadResult LevelFile::ReadJson(const json& doc, const std::string& displayName) {
    Ctx ctx;
    ctx.file = displayName;
    auto data = std::make_shared<LevelData>();
    // Taken from the name alone, without its folders. It is 0 for a name that does not have the
    // LVL pattern, which is no fault.
    data->fileNumber = FileNumberOf(std::filesystem::path(displayName).filename().string());
    Reader{ctx, *data}.Document(doc);
    // After a faulty read the lists may be short and fields may hold defaults, so these checks
    // would report things that merely follow from the first fault. Owners and Positions do not
    // depend on each other.
    if (ctx.faults.empty()) {
        Checks checks{ctx, *data};
        checks.Owners();
        checks.Positions();
    }
    ReadResult r;
    r.faults = std::move(ctx.faults);
    // Returns with data still null, so a result from here holds either a level or faults, not
    // both.
    if (!r.faults.empty()) return r;
    // Links each home castle back to its rival. The index is used without a test because Owners
    // has shown that it is in range and that no two rivals share a castle, so this must stay
    // behind the return above.
    for (size_t i = 0; i < data->rivals.size(); ++i)
        data->castles[static_cast<size_t>(data->rivals[i].homeCastle)].rival = static_cast<int>(i);
    r.data = std::move(data);
    return r;
}

LevelFile::ReadResult LevelFile::ReadText(std::string_view text, const std::string& displayName) {
    ReadResult r;
    // Records one fault and returns a copy of the result, so a refusal can be a single return
    // statement. Line and column 0 mean that there is no place to show.
    auto fail = [&](int line, int column, std::string message) {
        LevelFault f;
        f.file = displayName;
        f.line = line;
        f.column = column;
        f.message = std::move(message);
        r.faults.push_back(std::move(f));
        return r;
    };
    // The cheap tests come first: the size takes no reading at all, and the nesting is known after
    // one pass, before the parser is given the text.
    if (text.size() > MaxFileBytes)
        return fail(0, 0, Str("is ", text.size(), " bytes long; a level file may hold at most ", MaxFileBytes));
    int line = 0, column = 0;
    if (TooDeep(text, MaxDepth, line, column))
        return fail(line, column, Str("nested deeper than ", MaxDepth, " levels"));
    auto doc = ParseJson(text, displayName);
    if (!doc) {
        r.faults.push_back(SyntaxFault(displayName, doc.error()));
        return r;
    }
    r = ReadJson(*doc, displayName);
    // ReadJson sees only the parsed document, which knows no lines, so the places are added here,
    // where the text is at hand.
    Locate(text, r.faults);
    return r;
}

// Also serves a caller that used ReadJson on its own and still has the matching text.
void LevelFile::Locate(std::string_view text, std::vector<LevelFault>& faults) {
    // A level without faults is spared the second parse and the walk.
    if (faults.empty()) return;
    int line = 0, column = 0;
    // Only text that parses is walked; anything else keeps the places it has.
    if (text.size() > MaxFileBytes || TooDeep(text, MaxDepth, line, column) || !ParseJson(text, "").ok()) return;
    Locator where(text);
    // Faults that already have a line keep it; the rest get the place of their path or of the
    // nearest enclosing one.
    for (auto& f : faults)
        if (f.line == 0) std::tie(f.line, f.column) = where.Find(f.path);
}

LevelFile::ReadResult LevelFile::ReadFile(const std::filesystem::path& path, const std::string& displayName) {
    const std::string name = displayName.empty() ? path.string() : displayName;
    ReadResult r;
    auto fail = [&](std::string message) {
        LevelFault f;
        f.file = name;
        f.message = std::move(message);
        r.faults.push_back(std::move(f));
        return r;
    };
    std::error_code ec;
    // The error code keeps this from throwing. A folder is refused in the same way as a path where
    // nothing exists.
    if (!std::filesystem::is_regular_file(path, ec)) return fail("no such level file");
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail(Str("cannot read: ", ec.message()));
    // Tested before the bytes are loaded, so an oversized file is not read into memory. ReadText
    // repeats the test for text that comes from elsewhere.
    if (size > MaxFileBytes)
        return fail(Str("is ", size, " bytes long; a level file may hold at most ", MaxFileBytes));
    // The namespace is needed: inside this class the bare name would find LevelFile::ReadFile.
    auto bytes = platform::ReadFile(path);
    if (!bytes) return fail(Str("cannot read: ", bytes.error()));
    return ReadText(*bytes, name);
}

// Gives the number in names like LVL12.json or plain LVL12, and 0 for anything else. LVL0, LVL012,
// LVL-2 and LVL3b all give 0, as does a number too large for an int.
int LevelFile::FileNumberOf(std::string_view fileName) {
    if (fileName.size() > 5 && fileName.substr(fileName.size() - 5) == ".json") fileName.remove_suffix(5);
    if (fileName.size() < 4 || fileName.substr(0, 3) != "LVL") return 0;
    int n = 0;
    auto [p, ec] = std::from_chars(fileName.data() + 3, fileName.data() + fileName.size(), n);
    // The digits must reach to the end of the name. Refusing a leading zero leaves one spelling
    // per number, the one that Address writes.
    if (ec != std::errc() || p != fileName.data() + fileName.size() || n < 1 || fileName[3] == '0') return 0;
    return n;
}

// The reverse of FileNumberOf for numbers from 1 up: 12 gives LVL12.
std::string LevelFile::Address(int fileNumber) {
    return Str("LVL", fileNumber);
}

std::string LevelFile::RelativePath(int fileNumber) {
    return Str(Folder, "/", Address(fileNumber), ".json");
}

// Stacks bricks from the bottom up in layers of 6, 4, 2 and 1, and returns their centres relative
// to the pile. Eight bricks fill the first layer and put two in the second. The count is clamped,
// so a negative one gives an empty list and one above MaxPileBricks is cut.
std::vector<Vector3> LevelFile::StandardPileSlots(int bricks) {
    bricks = std::clamp(bricks, 0, MaxPileBricks);
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(bricks));
    const Vector3 size = Block::CarriedScale;  // a lying brick has the carried size too
    constexpr float gap = 0.035f, palletTop = 0.13f;
    const int layers[][2] = {{3, 2}, {2, 2}, {2, 1}, {1, 1}};
    const float stepX = size.x + gap, stepZ = size.z + gap, stepY = size.y + 0.004f;
    // Ends because each layer holds at least one brick.
    for (int layer = 0; static_cast<int>(out.size()) < bricks; ++layer) {
        // Above the fourth layer the last entry is used again, so further bricks go up one by one
        // in a single column.
        const int* dims = layers[std::min(layer, 3)];
        // The half step makes this the height of the brick's centre, not of its underside.
        float y = palletTop + stepY * (static_cast<float>(layer) + 0.5f);
        // Each layer is centred on the pile: three columns lie at -stepX, 0 and stepX, two at half
        // a step to either side. The count is tested in both loops so that the last layer can stop
        // part way; its bricks then keep their places in the full grid.
        for (int j = 0; j < dims[1] && static_cast<int>(out.size()) < bricks; ++j)
            for (int i = 0; i < dims[0] && static_cast<int>(out.size()) < bricks; ++i)
                out.push_back({(static_cast<float>(i) - static_cast<float>(dims[0] - 1) * 0.5f) * stepX, y,
                               (static_cast<float>(j) - static_cast<float>(dims[1] - 1) * 0.5f) * stepZ});
    }
    return out;
}

// Shoelace sum, positive when the corners run counterclockwise with x to the right and y up. The
// square (0, 0), (2, 0), (2, 2), (0, 2) adds up to 8 and gives 4; listed the other way round it
// gives -4. The sum is kept in double so that large coordinates do not eat up a small area.
float LevelFile::SignedArea(const std::vector<Vector2>& outline) {
    double a = 0;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vector2& p = outline[i];
        const Vector2& q = outline[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

// Counts how often a ray from p towards larger x crosses the outline; an odd count means inside.
// It does not matter which way round the corners run. A point exactly on an edge may come out
// either way, so callers that care also keep a distance from the edge.
bool LevelFile::Contains(const std::vector<Vector2>& outline, Vector2 p) {
    bool inside = false;
    // j trails one behind i and begins at the last corner, so the closing edge is included. With
    // an empty outline n - 1 wraps round, but the loop does not run and the answer is false.
    for (size_t i = 0, n = outline.size(), j = n - 1; i < n; j = i++) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[j];
        // Comparing with > on both ends counts a corner at exactly the height of p for one side
        // only, so it is not crossed twice. It also leaves out level edges, which would divide by
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Never negative, and the same on either side of the edge. An empty outline gives the largest
// float.
float LevelFile::DistanceToEdge(const std::vector<Vector2>& outline, Vector2 p) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0, n = outline.size(); i < n; ++i)
        best = std::min(best, SegmentDistance(p, outline[i], outline[(i + 1) % n]));
    return best;
}

// Compares each pair of edges that are not neighbours; with four corners these are edges 0 and 2,
// and 1 and 3. A triangle has no such pair and always passes. Edges that merely touch count as
// crossing.
bool LevelFile::SelfIntersects(const std::vector<Vector2>& outline) {
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner by design.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsTouch(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n])) return true;
        }
    return false;
}
