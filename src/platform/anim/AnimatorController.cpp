/*
 * Turns JSON text into a controller definition of parameters, layers, states and transitions,
 * where every reference between them is stored as an index instead of a name. Parsing runs in
 * dependency order: parameters first, then per layer its states, its default state and last its
 * transitions, since each step looks up names the earlier ones stored. The helpers report bad
 * input by throwing, and Parse turns the exception into a null result with an error text, so a
 * half-built controller never gets out. Loading from disk feeds the same parser, and a
 * mutex-guarded cache on top shares one controller per path.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/AssetCaches.h"

#include "platform/core/Log.h"

namespace platform {

namespace {

using nlohmann::json;

// Carries a finished message from any depth of the parsing up to the single catch in Parse, so the
// helpers need no error returns.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An absent key gives the fallback, but a key with the wrong type is an error, even null. Bool,
// String and Array below follow the same split, so a mistyped value is reported and not silently
// defaulted.
float Number(const json& j, const char* key, float fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        throw Fault(Str(where, ": '", key, "' must be a number"));
    return it->get<float>();
}

bool Bool(const json& j, const char* key, bool fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) throw Fault(Str(where, ": '", key, "' must be true or false"));
    return it->get<bool>();
}

// `required` only demands that the key is present; an empty string still passes. Without it, a
// missing key and an empty string look the same to the caller.
std::string String(const json& j, const char* key, const std::string& where, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) throw Fault(Str(where, ": missing '", key, "'"));
        return {};
    }
    if (!it->is_string()) throw Fault(Str(where, ": '", key, "' must be a string"));
    return it->get<std::string>();
}

// Hands out a reference into `j`, so the document must outlive its use. The shared static empty
// array gives a missing key something equally long-lived to refer to, and callers can loop without
// a null check.
const json& Array(const json& j, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) throw Fault(Str(where, ": '", key, "' must be an array"));
    return *it;
}

// Several spellings map to one mode, such as ">" and "greater". Matching is exact and
// case-sensitive, so "Greater" is rejected.
AnimatorConditionMode ParseMode(const std::string& op, const std::string& where) {
    static const std::map<std::string, AnimatorConditionMode> modes = {
        {"if", AnimatorConditionMode::If},
        {"true", AnimatorConditionMode::If},
        {"ifNot", AnimatorConditionMode::IfNot},
        {"false", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater},
        {">", AnimatorConditionMode::Greater},
        {"less", AnimatorConditionMode::Less},
        {"<", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals},
        {"==", AnimatorConditionMode::Equals},
        {"notEqual", AnimatorConditionMode::NotEqual},
        {"!=", AnimatorConditionMode::NotEqual}};
    auto it = modes.find(op);
    if (it == modes.end()) throw Fault(Str(where, ": unknown condition '", op, "'"));
    return it->second;
}

// Needs the layer's complete state list and the controller's complete parameter list, because both
// names are resolved to indices here. It serves a state's own transitions and the any-state ones
// alike; `where` only names the source in messages.
AnimatorTransition ParseTransition(const json& t, const AnimatorController& c, const AnimatorLayerDef& layer,
                                   const std::string& where) {
    if (!t.is_object()) throw Fault(Str(where, ": a transition must be an object"));
    AnimatorTransition tr;
    std::string to = String(t, "to", where, true);
    tr.destination = layer.FindState(to);
    if (tr.destination < 0) throw Fault(Str(where, ": transition to unknown state '", to, "'"));
    std::string at = Str(where, " -> ", to);
    // Presence of the key alone switches the exit time on, so an explicit "exitTime": 1 differs
    // from leaving it out even though both store 1. Values above 1 are accepted; only negative
    // ones are refused.
    tr.hasExitTime = t.contains("exitTime");
    tr.exitTime = Number(t, "exitTime", 1, at);
    if (tr.exitTime < 0) throw Fault(Str(at, ": 'exitTime' must not be negative"));
    tr.duration = Number(t, "duration", 0, at);
    if (tr.duration < 0) throw Fault(Str(at, ": 'duration' must not be negative"));
    tr.offset = Number(t, "offset", 0, at);
    tr.canTransitionToSelf = Bool(t, "canTransitionToSelf", false, at);
    for (const json& cj : Array(t, "conditions", at)) {
        if (!cj.is_object()) throw Fault(Str(at, ": a condition must be an object"));
        AnimatorCondition cond;
        std::string param = String(cj, "param", at, true);
        cond.parameter = c.FindParameter(param);
        // This check must come before the type lookup below, which would otherwise index the
        // parameter list with -1.
        if (cond.parameter < 0) throw Fault(Str(at, ": condition on unknown parameter '", param, "'"));
        auto type = c.parameters[cond.parameter].type;
        bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // Without an "op" the parameter's type picks the test: flags are checked for being set,
        // numbers for being greater than "value". So a float "speed" with only "value": 0.1 means
        // speed > 0.1, and with no "value" either it means speed > 0.
        cond.mode = ParseMode(
            String(cj, "op", at, false).empty() ? (flag ? "if" : "greater") : String(cj, "op", at, false),
            at);
        bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        // Both directions are refused: comparing a bool with "greater" as well as testing a float
        // with "if". After this, the mode alone tells whether the threshold matters.
        if (flag != flagMode)
            throw Fault(Str(at, ": condition '", param, "' does not suit its parameter type"));
        if (type == AnimatorParameterType::Trigger && cond.mode != AnimatorConditionMode::If)
            throw Fault(Str(at, ": a trigger condition can only test that it is set"));
        cond.threshold = Number(cj, "value", 0, at);
        tr.conditions.push_back(cond);
    }
    // With neither a condition nor an exit time, nothing would say when the transition should be
    // taken.
    if (!tr.hasExitTime && tr.conditions.empty())
        throw Fault(Str(at, ": a transition needs conditions or an exit time"));
    return tr;
}

}  // namespace

// Linear search that returns the first match or -1. While a layer is being parsed it sees only the
// states added so far, which is what the duplicate check in Parse relies on.
int AnimatorLayerDef::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Parse does not require layer names to be unique, so with repeated names the lowest index is
// returned.
int AnimatorController::FindLayer(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

// `error` is written only on failure; on success it keeps whatever the caller had in it.
AnimatorControllerPtr AnimatorController::Parse(std::string_view text, std::string_view sourceName,
                                                std::string& error) {
    try {
        json j;
        try {
            j = json::parse(text);
        } catch (const json::parse_error& e) {
            // Rethrown as a Fault to put plain wording in front of the library's message; the
            // outer catch then adds the source name.
            throw Fault(Str("not valid JSON (", e.what(), ")"));
        }
        if (!j.is_object()) throw Fault("the controller must be a JSON object");
        auto c = std::make_shared<AnimatorController>();
        c->name = String(j, "name", "controller", false);
        if (c->name.empty()) c->name = std::string(sourceName);

        for (const json& pj : Array(j, "parameters", "parameters")) {
            if (!pj.is_object()) throw Fault("parameters: each entry must be an object");
            AnimatorParameter p;
            p.name = String(pj, "name", "parameter", true);
            std::string where = Str("parameter '", p.name, "'");
            std::string type = String(pj, "type", where, true);
            if (type == "float")
                p.type = AnimatorParameterType::Float;
            else if (type == "int")
                p.type = AnimatorParameterType::Int;
            else if (type == "bool")
                p.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                p.type = AnimatorParameterType::Trigger;
            else
                throw Fault(Str(where, ": unknown type '", type, "' (float, int, bool, trigger)"));
            // Checked before the parameter is added, as the search would otherwise find the entry
            // itself.
            if (c->FindParameter(p.name) >= 0) throw Fault(Str(where, ": defined twice"));
            if (pj.contains("default")) {
                const json& d = pj["default"];
                // true and false are accepted for any parameter type and become 1 and 0;
                // everything else must be a number.
                if (d.is_boolean())
                    p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else
                    p.defaultValue = Number(pj, "default", 0, where);
            }
            // Int parameters live in a float field, so a fractional default is rounded to a whole
            // number, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            if (p.type == AnimatorParameterType::Int) p.defaultValue = std::round(p.defaultValue);
            c->parameters.push_back(p);
        }

        const json& layers = Array(j, "layers", "layers");
        if (layers.empty()) throw Fault("'layers' must be a non-empty array");
        for (const json& lj : layers) {
            if (!lj.is_object()) throw Fault("layers: each entry must be an object");
            AnimatorLayerDef layer;
            layer.name = String(lj, "name", "layer", true);
            std::string lw = Str("layer '", layer.name, "'");
            layer.weight = Number(lj, "weight", 1, lw);
            const json& states = Array(lj, "states", lw);
            if (states.empty()) throw Fault(Str(lw, ": needs at least one state"));
            // States first, so transitions may point forward.
            for (const json& sj : states) {
                if (!sj.is_object()) throw Fault(Str(lw, ": each state must be an object"));
                AnimatorStateDef s;
                s.name = String(sj, "name", lw + " state", true);
                std::string sw = Str(lw, " state '", s.name, "'");
                if (layer.FindState(s.name) >= 0) throw Fault(Str(sw, ": defined twice"));
                s.tag = String(sj, "tag", sw, false);
                s.pose = String(sj, "pose", sw, false);
                s.length = Number(sj, "length", 1, sw);
                if (!(s.length > 0)) throw Fault(Str(sw, ": 'length' must be above 0"));
                s.speed = Number(sj, "speed", 1, sw);
                s.loop = Bool(sj, "loop", false, sw);
                std::string sp = String(sj, "speedParameter", sw, false);
                if (!sp.empty()) {
                    // Parameters are complete by now, so the index is final. The test for -1
                    // stands first because the type check after it indexes the list.
                    s.speedParameter = c->FindParameter(sp);
                    if (s.speedParameter < 0 ||
                        c->parameters[s.speedParameter].type != AnimatorParameterType::Float)
                        throw Fault(Str(sw, ": 'speedParameter' must name a float parameter"));
                }
                for (const json& ej : Array(sj, "events", sw)) {
                    if (!ej.is_object()) throw Fault(Str(sw, ": each event must be an object"));
                    AnimationEventDef e;
                    e.name = String(ej, "name", sw + " event", true);
                    e.time = Number(ej, "time", 0, Str(sw, " event '", e.name, "'"));
                    // Event times are fractions of the state's length, not seconds: in a state of
                    // length 2, an event at 0.5 sits one second in at speed 1.
                    if (e.time < 0 || e.time > 1)
                        throw Fault(Str(sw, " event '", e.name, "': 'time' must be 0..1"));
                    s.events.push_back(e);
                }
                for (const json& bj : Array(sj, "behaviours", sw)) {
                    if (!bj.is_string()) throw Fault(Str(sw, ": behaviours must be names"));
                    s.behaviours.push_back(bj.get<std::string>());
                }
                // States are appended in file order with none skipped, so index i here is also
                // index i in the JSON array. The transition loop further down depends on that
                // match.
                layer.states.push_back(std::move(s));
            }
            std::string def = String(lj, "default", lw, false);
            // With no "default", or an empty one, the layer starts in its first state; the list is
            // known not to be empty. A name that matches nothing gives -1 and fails on the next
            // line.
            layer.defaultState = def.empty() ? 0 : layer.FindState(def);
            if (layer.defaultState < 0) throw Fault(Str(lw, ": default state '", def, "' does not exist"));
            // Second pass over the same JSON states, now that each name has an index. Only the
            // transition lists grow here; the state list must stay as it is, since those indices
            // point into it.
            for (size_t i = 0; i < states.size(); ++i) {
                std::string sw = Str(lw, " state '", layer.states[i].name, "'");
                for (const json& tj : Array(states[i], "transitions", sw))
                    layer.states[i].transitions.push_back(ParseTransition(tj, *c, layer, sw));
            }
            for (const json& tj : Array(lj, "anyState", lw))
                layer.anyState.push_back(ParseTransition(tj, *c, layer, lw + " any state"));
            // The layer is moved out, so nothing may read it after this line.
            c->layers.push_back(std::move(layer));
        }
        return c;
    } catch (const std::exception& e) {
        error = Str(sourceName, ": ", e.what());
        return nullptr;
    }
}

// Reads the whole file into memory and passes the path as source name, so it prefixes the errors
// and stands in for a missing "name".
AnimatorControllerPtr AnimatorController::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = Str(file.string(), ": cannot open the file");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

AnimatorControllerPtr AnimatorController::FromAssets(const std::filesystem::path& folder,
                                                     std::string_view name) {
    static std::mutex mutex;
    // Keyed by the full path, so the same name in two folders gives two entries.
    static std::map<std::string, AnimatorControllerPtr> cache;
    // Controllers no animator holds any more go when a scene change asks for it.
    static const int registration = AssetCaches::Register("animator controllers", [] {
        std::lock_guard lock(mutex);
        // A count of 1 means the cache holds the last reference. Lookups take the same mutex, so
        // no new reference can be handed out from the cache between the test and the erase. The
        // result is the number of entries dropped.
        return static_cast<size_t>(
            std::erase_if(cache, [](const auto& kv) { return kv.second.use_count() == 1; }));
    });
    (void)registration;
    auto path = folder / (std::string(name) + ".json");
    // Held through the load as well, so two threads asking for the same controller parse it once;
    // the price is that other lookups wait for the file.
    std::lock_guard lock(mutex);
    auto it = cache.find(path.string());
    if (it != cache.end()) return it->second;
    std::string error;
    auto c = Load(path, error);
    // A failure is not cached: the next request tries the file again and logs again if it still
    // fails.
    if (!c) {
        log::Error(Str("[anim] ", error));
        return nullptr;
    }
    cache[path.string()] = c;
    return c;
}

}  // namespace platform
