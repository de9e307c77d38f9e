/*
 * Steps a layered state machine and reports what happened to hooks, receivers and events.
 * SetController loads the parameter defaults and puts each layer in its default state; Advance
 * then moves the playing states on, tests transitions and starts or ends blends. These steps
 * append Enter, Exit and Fire entries to pending_, and Flush delivers them in order afterwards.
 * Play and CrossFade take the same path, so a change made in a callback joins the running
 * delivery.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/IAnimationEventReceiver.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
// Frame times are floats summed over many frames; a point reached within this is reached.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    values_.clear();
    layers_.clear();
    pending_.clear();
    // Room for a few state changes a frame, so steady play never grows the list.
    pending_.reserve(8);
    std::erase_if(hooks_, [](const Hook& h) { return h.state >= 0 && h.layer < 0; });
    if (!controller_) return;
    // Filled before the layers, because the Info call below multiplies in speed parameters read
    // from here.
    for (auto& p : controller_->parameters) values_.push_back(p.defaultValue);
    for (size_t l = 0; l < controller_->layers.size(); ++l) {
        const auto& def = controller_->layers[l];
        Layer layer;
        layer.weight = def.weight;
        layer.current.layer = int(l);
        layer.current.state = def.defaultState;
        layers_.push_back(layer);
        for (size_t s = 0; s < def.states.size(); ++s)
            for (auto& b : def.states[s].behaviours) {
                auto made = StateMachineBehaviour::Create(b);
                if (!made) {
                    // Once per controller and name: every fighter shares the controller.
                    static std::set<std::string> warned;
                    if (warned.insert(controller_->name + "/" + b).second)
                        log::Warn(Str("[anim] ", controller_->name, ": no state behaviour named '", b, "'"));
                    continue;
                }
                hooks_.push_back({int(l), int(s), std::shared_ptr<StateMachineBehaviour>(std::move(made))});
            }
        pending_.push_back({Pending::Enter, int(l), def.defaultState, {}, Info(int(l), layers_[l].current)});
    }
    hookScratch_.reserve(hooks_.size());  // a state's hooks are copied out there
    if (isActiveAndEnabled()) Flush();
}

// Gives -1 when the name or its type doesn't match; setters then do nothing and getters return 0
// or false. Warnings are remembered by name alone, whatever type was asked for.
int Animator::Param(std::string_view name, AnimatorParameterType type) const {
    if (controller_) {
        int i = controller_->FindParameter(name);
        if (i >= 0 && controller_->parameters[i].type == type) return i;
    }
    std::string key(name);
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        log::Warn(
            Str("[anim] '", gameObject().name(), "': animator has no parameter '", name, "' of that type"));
    }
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float); i >= 0) values_[i] = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int); i >= 0) values_[i] = static_cast<float>(value);
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 0;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i] != 0;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[i] : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}
bool Animator::GetTrigger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[i] != 0;
}

int Animator::ResolveLayer(std::string_view state, int layer) const {
    if (!controller_) return -1;
    if (layer >= 0) {
        if (layer < layerCount() && controller_->layers[layer].FindState(state) >= 0) return layer;
        return -1;
    }
    for (int l = 0; l < layerCount(); ++l)
        if (controller_->layers[l].FindState(state) >= 0) return l;
    return -1;
}

bool Animator::HasState(std::string_view state, int layer) const {
    return ResolveLayer(state, layer) >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    CrossFade(state, 0, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTimeOffset) {
    int l = ResolveLayer(state, layer);
    if (l < 0) {
        log::Warn(Str("[anim] '", gameObject().name(), "': no state '", state, "'",
                      layer >= 0 ? Str(" on layer ", layer) : std::string()));
        return;
    }
    // Completes the running blend first, so the state being left gets its Exit and the one coming
    // in becomes the source. Otherwise StartTransition would overwrite next, and a state that was
    // entered would never get an Exit.
    if (layers_[l].inTransition) FinishTransition(l);
    StartTransition(l, controller_->layers[l].FindState(state), std::max(0.0f, duration),
                    normalizedTimeOffset);
    Flush();
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < layerCount()) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Takes a snapshot with its own copies of the strings, so an entry in pending_ describes the state
// as it was when queued, even if the layer has moved on since.
AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    if (!controller_ || p.state < 0) return info;
    const auto& s = controller_->layers[layer].states[p.state];
    info.valid = true;
    info.layer = layer;
    info.state = p.state;
    info.name = s.name;
    info.tag = s.tag;
    info.pose = s.pose;
    info.normalizedTime = p.normalized;
    info.time = p.time;
    info.length = s.length;
    info.speed = StateSpeed(layer, p.state);
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !layers_[layer].inTransition) return {};
    return Info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

float Animator::TransitionProgress(int layer) const {
    if (!IsInTransition(layer)) return 0;
    const Layer& L = layers_[layer];
    return L.transitionDuration > 0 ? std::clamp(L.transitionElapsed / L.transitionDuration, 0.0f, 1.0f)
                                    : 1.0f;
}

// Flush looks hooks up at delivery, so one attached after its state's Enter went out first hears
// that state's Exit.
void Animator::AddStateBehaviour(std::string_view state, std::shared_ptr<StateMachineBehaviour> behaviour,
                                 int layer) {
    if (!behaviour || !controller_) return;
    bool found = false;
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        int s = controller_->layers[l].FindState(state);
        if (s < 0) continue;
        hooks_.push_back({l, s, behaviour});
        hookScratch_.reserve(hooks_.size());
        found = true;
    }
    if (!found)
        log::Warn(Str("[anim] '", gameObject().name(), "': no state '", state, "' to attach a hook to"));
}

// The parameter is read afresh on each call: a speed of 1.5 with the parameter at 2 plays at 3.
float Animator::StateSpeed(int layer, int state) const {
    const auto& s = controller_->layers[layer].states[state];
    float k = s.speed;
    if (s.speedParameter >= 0) k *= values_[s.speedParameter];
    return k;
}

void Animator::AdvancePlaying(int layer, Playing& p, float dt) {
    const auto& s = controller_->layers[layer].states[p.state];
    float k = StateSpeed(layer, p.state);
    float before = p.normalized;
    // A state just entered owes its events at its start time.
    float from = p.fresh ? before - 2 * kTimeSlack : before;
    p.fresh = false;
    p.time += dt * k;
    p.normalized += dt * k / s.length;
    float to = p.normalized;
    // Standing still or playing backwards passes nothing, but a fresh state gets through on a zero
    // step.
    if (to <= from) return;
    // For a fresh state two slacks were taken off, so it still begins one slack below its start
    // time and an event exactly there counts as passed.
    from += kTimeSlack;
    to += kTimeSlack;
    for (const auto& e : s.events) {
        if (!s.loop) {
            if (from < e.time && e.time <= to)
                pending_.push_back({Pending::Fire, layer, p.state, e.name, {}});
            continue;
        }
        // Once per loop that passes the event's point, even when one step spans several.
        double k0 = std::floor(double(from) - e.time) + 1;
        // k0 is the first loop whose event lies past `from`: an event at 0.25 in a step from 0.9
        // to 2.3 fires for k = 1 and 2. The lower limit of 0 keeps an event at time 1 from firing
        // as the state starts.
        for (double k = std::max(0.0, k0); e.time + k <= to; ++k)
            pending_.push_back({Pending::Fire, layer, p.state, e.name, {}});
    }
}

// True when the exit time, if there is one, and all conditions are met; with neither it passes at
// once. prevNormalized is where the step began, needed because a loop's exit point below 1 counts
// only in the step that crosses it.
bool Animator::Passes(const AnimatorTransition& t, const Playing& from, float prevNormalized) const {
    if (t.hasExitTime) {
        float now = from.normalized + kTimeSlack;
        const auto& state = controller_->layers[from.layer].states[from.state];
        if (state.loop && t.exitTime < 1.0f) {
            // Loops meet an exit point below 1 once per loop.
            double k = std::floor(double(prevNormalized + kTimeSlack) - t.exitTime) + 1;
            // With exit 0.75, a step from 1.7 to 1.8 gives k = 1 and reaches 1.75; one from 1.8 to
            // 1.9 gives k = 2 and falls short of 2.75. A condition that turns true after the point
            // waits for the next loop.
            if (t.exitTime + std::max(0.0, k) > now) return false;
        } else if (now < t.exitTime) {
            return false;
        }
    }
    for (const auto& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v != 0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v == 0;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Call only with no blend running, as next is replaced: CrossFade finishes one first and Advance
// skips blending layers. Enter is queued before FinishTransition queues Exit, so listeners hear of
// the new state first, even at duration 0.
void Animator::StartTransition(int layer, int destination, float duration, float offset) {
    Layer& L = layers_[layer];
    L.next = Playing{layer, destination, offset,
                     offset * controller_->layers[layer].states[destination].length, true};
    L.inTransition = true;
    L.transitionElapsed = 0;
    L.transitionDuration = duration;
    pending_.push_back({Pending::Enter, layer, destination, {}, Info(layer, L.next)});
    if (duration <= 0) FinishTransition(layer);
}

void Animator::FinishTransition(int layer) {
    Layer& L = layers_[layer];
    if (!L.inTransition) return;
    pending_.push_back({Pending::Exit, layer, L.current.state, {}, Info(layer, L.current)});
    // The destination keeps its time and fresh flag: after a blend it plays on, and after an
    // instant change the events at its start time are still owed to the next Advance.
    L.current = L.next;
    L.next = {};
    L.inTransition = false;
}

void Animator::Advance(float deltaTime) {
    if (!controller_) return;
    float dt = deltaTime * speed;
    // A negative step counts as zero; transitions are still tested then.
    if (dt < 0) dt = 0;
    for (int l = 0; l < layerCount(); ++l) {
        Layer& L = layers_[l];
        const auto& def = controller_->layers[l];
        float before = L.current.normalized;
        bool wasFresh = L.current.fresh;
        AdvancePlaying(l, L.current, dt);
        if (L.inTransition) {
            AdvancePlaying(l, L.next, dt);
            L.transitionElapsed += dt;
            if (L.transitionElapsed + kTimeSlack >= L.transitionDuration) FinishTransition(l);
            // No transition is tested while blending, nor in the step that ends the blend.
            continue;
        }
        // Same allowance as in AdvancePlaying, so an exit time equal to the start is met.
        float prev = wasFresh ? before - 2 * kTimeSlack : before;
        const AnimatorTransition* chosen = nullptr;
        // Any-state transitions go first, and the first match in list order wins. Without the self
        // check, one whose condition stays true would keep restarting its own state.
        for (const auto& t : def.anyState)
            if ((t.canTransitionToSelf || t.destination != L.current.state) && Passes(t, L.current, prev)) {
                chosen = &t;
                break;
            }
        if (!chosen)
            for (const auto& t : def.states[L.current.state].transitions)
                if (Passes(t, L.current, prev)) {
                    chosen = &t;
                    break;
                }
        // Layers share values_ and run in order, so a trigger spent by layer 0 is already clear
        // when layer 1 is tested.
        if (!chosen) continue;
        // The triggers a transition used are spent.
        for (const auto& c : chosen->conditions)
            if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
                values_[c.parameter] = 0;
        StartTransition(l, chosen->destination, chosen->duration, chosen->offset);
    }
    Flush();
}

void Animator::Flush() {
    // Hooks and events may change states again; they run after the step, in order.
    if (flushing_) return;
    flushing_ = true;
    Engine* engine = Engine::TryGet();
    // A nested Flush returns at once; this loop picks up what the callback queued, as the size is
    // read again on each pass.
    for (size_t i = 0; i < pending_.size(); ++i) {
        // A copy, because a callback that queues entries can make the vector move its storage.
        Pending p = pending_[i];
        auto run = [&](auto&& fn) {
            if (engine)
                engine->Guard(this, "animation callback", fn);
            else
                fn();
        };
        if (p.kind == Pending::Fire) {
            for (auto& c : gameObject().components()) {
                auto* r = dynamic_cast<IAnimationEventReceiver*>(c.get());
                if (r && c->isActiveAndEnabled()) run([&] { r->OnAnimationEvent(p.name); });
            }
            run([&] { animationEvent.Invoke(p.name); });
            continue;
        }
        // Copied out, as a hook may add or remove hooks; the list is reused (no re-entry here).
        std::vector<std::shared_ptr<StateMachineBehaviour>>& hooks = hookScratch_;
        hooks.clear();
        for (auto& h : hooks_)
            if (h.layer == p.layer && h.state == p.state) hooks.push_back(h.behaviour);
        if (p.kind == Pending::Enter) {
            for (auto& h : hooks) run([&] { h->OnStateEnter(*this, p.info, p.layer); });
            run([&] { stateEntered.Invoke(p.layer, p.info.name); });
        } else {
            for (auto& h : hooks) run([&] { h->OnStateExit(*this, p.info, p.layer); });
            run([&] { stateExited.Invoke(p.layer, p.info.name); });
        }
    }
    pending_.clear();
    hookScratch_.clear();
    flushing_ = false;
}

// Also delivers what was queued while inactive, such as the Enter of the default states.
void Animator::OnEnable() {
    AnimatorSystem::Get().Register(this);
    Flush();
}

// Leaves layers and values alone, so enabling again resumes where play stopped. TryGet avoids
// creating the system just to leave it.
void Animator::OnDisable() {
    if (auto* s = AnimatorSystem::TryGet()) s->Unregister(this);
}

}  // namespace platform
