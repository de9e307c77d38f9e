/*
 * Keeps an object's active state, scene and component list in step as the tree around it changes.
 * The effective state is cached in activeInHierarchy_; SetActive and OnParentChanged both go
 * through RefreshActivation, which recomputes it and carries a change to the components, then down
 * to the children. Roots have no parent to hold their order, so the scene's root list does, and
 * the sibling index methods work on that list.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace platform {

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), transform_(this), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().CreateObject(std::move(name), parent, false);
}

void GameObject::SetTag(std::string_view tag) {
    // An unknown tag leaves the previous one in place.
    if (!Tags::Exists(tag)) {
        log::Error(Str("Tag: ", tag, " is not defined."));
        return;
    }
    tag_ = std::string(tag);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::Count || layer == layer_) return;
    layer_ = layer;
    if (auto* e = Engine::TryGet()) e->layerChanged.Invoke(*this);
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto* c : transform_.children()) c->gameObject().SetLayerRecursively(layer);
}

bool GameObject::ComputeActiveInHierarchy() const {
    if (!activeSelf_ || dormant_) return false;
    // Reads the parent's cached flag, so a parent must be updated before its children;
    // RefreshActivation does so by going top down.
    if (const Transform* p = transform_.parent()) return p->gameObject().activeInHierarchy_;
    return scene_ && scene_->isLoaded();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivation();
}

void GameObject::RefreshActivation() {
    bool now = ComputeActiveInHierarchy();
    // An unchanged result ends the walk here: switching off a child whose parent is already
    // inactive calls nothing.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = Engine::Get();
    if (now) {
        // Indexed because a callback may add a component, which can reallocate the list and would
        // invalidate iterators.
        for (size_t i = 0; i < components_.size(); ++i) {
            e.ActivateComponent(*components_[i]);
            // The nested call has already told the children and raised activeChanged.
            if (!activeInHierarchy_) return;  // a callback deactivated us again
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            e.DeactivateComponent(c);
            if (c.routineCount_ > 0) e.StopAllRoutines(&c);
        }
    }
    detail::ChildSnapshot children(transform_);  // callbacks may reparent
    for (size_t i = 0; i < children.size(); ++i)
        if (Transform* ch = children[i]; ch->parent() == &transform_) ch->gameObject().RefreshActivation();
    e.activeChanged.Invoke(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // Must come before activation: a remembered miss would hide the new component from a
    // GetComponent in its own callbacks.
    ForgetLookups();
    if (activeInHierarchy_) Engine::Get().ActivateComponent(*raw);
}

void GameObject::OnBecameChild() {
    if (!scene_) return;
    // Usually the root just made (last), so look from the back.
    auto& r = scene_->roots_;
    auto it = std::find(r.rbegin(), r.rend(), this);
    // A reverse iterator's base() is one element further on, hence the next(): for C in {A, B, C},
    // it.base() is the end and next(it).base() is C.
    if (it != r.rend()) r.erase(std::next(it).base());
}

void GameObject::OnBecameRoot() {
    if (scene_) scene_->roots_.push_back(this);
}

void GameObject::OnParentChanged(bool wasActive) {
    // A child belongs to its parent's scene.
    if (Transform* p = transform_.parent()) {
        Scene* s = p->gameObject().scene_;
        if (s != scene_) {
            // The whole subtree changes scene before any activation callback runs.
            std::vector<GameObject*> stack{this};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                g->scene_ = s;
                for (auto* c : g->transform_.children()) stack.push_back(&c->gameObject());
            }
        }
    }
    (void)wasActive;
    RefreshActivation();
}

int GameObject::RootSiblingIndex() const {
    if (!scene_) return 0;
    auto& r = scene_->roots_;
    return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::SetRootSiblingIndex(int index) {
    if (!scene_) return;
    auto& r = scene_->roots_;
    auto it = std::find(r.begin(), r.end(), this);
    if (it == r.end()) return;
    r.erase(it);
    // Clamped after the removal, so the size is one less: index 5 for A in {A, B, C} becomes 2 and
    // gives {B, C, A}.
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, this);
}

GameObject* GameObject::Find(std::string_view name) {
    for (auto& g : Engine::Get().objects())
        if (g->activeInHierarchy_ && !g->IsDestroyRequested() && g->name_ == name) return g.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& g : Engine::Get().objects())
        if (g->activeInHierarchy_ && !g->IsDestroyRequested() && g->tag_ == tag) return g.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& g : Engine::Get().objects())
        if (g->activeInHierarchy_ && !g->IsDestroyRequested() && g->tag_ == tag) out.push_back(g.get());
    return out;
}

}  // namespace platform
