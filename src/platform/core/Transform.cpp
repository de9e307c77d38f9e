/*
 * Holds the local pose of each node in the object tree and derives world values when they are
 * read. The pose setters end in MarkDirty, which flags the node and its descendants; the next read
 * goes through localToWorldMatrix, which rebuilds dirty ancestors first and then caches matrix and
 * rotation. World setters convert their input to local values through the parent. SetParent keeps
 * parent pointers and child lists in step, and ChildSnapshot lets a walk go on over a copy while
 * children are moved.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace platform {

// hasChanged and version_ move even when the node is already dirty, so repeated writes to it are
// still noticed; only the walk down is skipped.
void Transform::MarkDirty() {
    hasChanged = true;
    ++version_;
    // A dirty transform always has dirty children (reading a child cleans its parents first).
    if (dirty_) return;
    dirty_ = true;
    for (auto* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const {
    return math::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& e) {
    SetLocalRotation(math::Euler(e));
}

// The recursion into the parent leaves the ancestors clean before dirty_ is cleared here, which
// MarkDirty relies on when it stops at a dirty node. The rotation is cached apart from the matrix
// because scale is mixed into the matrix columns.
const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4 local = math::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

Quaternion Transform::rotation() const {
    localToWorldMatrix();
    return worldRotation_;
}

// Column lengths are never negative, so a local scale of -2 on a root reads back as 2.
Vector3 Transform::lossyScale() const {
    const Matrix4& m = localToWorldMatrix();
    return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}

Vector3 Transform::eulerAngles() const {
    return math::EulerAngles(rotation());
}

// An unrotated parent at x = 10 with scale 2 turns a world x of 14 into a local x of (14 - 10) / 2
// = 2.
void Transform::SetPosition(const Vector3& p) {
    if (parent_)
        SetLocalPosition(parent_->InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const Quaternion& q) {
    if (parent_)
        SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetEulerAngles(const Vector3& e) {
    SetRotation(math::Euler(e));
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const {
    return rotation() * math::Forward;
}
Vector3 Transform::right() const {
    return rotation() * math::Right;
}
Vector3 Transform::up() const {
    return rotation() * math::Up;
}
void Transform::SetForward(const Vector3& f) {
    SetRotation(math::LookRotation(f, math::Up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform cannot go below one of its own descendants.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // Read before any link changes, while the old parent still defines the world pose.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    bool wasActive = gameObject_->activeInHierarchy();
    if (parent_)
        parent_->RemoveChild(this);
    else
        gameObject_->OnBecameChild();
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        gameObject_->OnBecameRoot();
    // Fields are written directly so one MarkDirty below covers all three. Scale is divided per
    // axis: a world scale of 6 under a parent of 2 becomes 3, and a zero parent axis gives 0
    // instead of a division by zero.
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values were kept, since they now apply under another parent.
    MarkDirty();
    gameObject_->OnParentChanged(wasActive);
}

void Transform::RemoveChild(Transform* c) {
    auto it = std::find(children_.begin(), children_.end(), c);
    if (it != children_.end()) children_.erase(it);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return gameObject_->RootSiblingIndex();
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        gameObject_->SetRootSiblingIndex(index);
        return;
    }
    auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    if (it == s.end()) return;
    s.erase(it);
    // The list is one shorter after the erase, so size() is the end slot: with four children,
    // index 10 is clamped to 3 and lands last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// Takes the first child whose name matches at each level and does not back up to try a later one
// of the same name. An empty path gives null, and "a/" gives the same result as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->gameObject_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop runs over a copy.
    auto copy = children_;
    for (auto* c : copy) c->SetParent(nullptr, true);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

// A turn multiplied on the right acts about the node's own axes, one on the left about the
// world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion q = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * math::AngleAxis(degrees, axis));
    else
        SetRotation(math::AngleAxis(degrees, axis) * rotation());
}

// The offset from the point and the orientation get the same turn: half a turn about y through x =
// 1 takes x = 3 to x = -1.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = math::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return math::MultiplyPoint(localToWorldMatrix(), p);
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return math::MultiplyVector(localToWorldMatrix(), v);
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return math::MultiplyPoint(worldToLocalMatrix(), p);
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return math::MultiplyVector(worldToLocalMatrix(), v);
}

namespace detail {
namespace {
std::vector<Transform*>& SnapshotStack() {
    thread_local std::vector<Transform*> stack;
    return stack;
}
}  // namespace

// Keeps an offset, not a pointer, because a nested snapshot may make the shared vector reallocate.
// With three children in the outermost snapshot and two in the next, the inner base is 3 and its
// element 1 is slot 4.
ChildSnapshot::ChildSnapshot(const Transform& t) {
    auto& stack = SnapshotStack();
    base_ = stack.size();
    count_ = t.children().size();
    stack.insert(stack.end(), t.children().begin(), t.children().end());
}
// Cuts the stack back to this snapshot's start, so snapshots must end in reverse order of creation
// and on the thread that made them.
ChildSnapshot::~ChildSnapshot() {
    SnapshotStack().resize(base_);
}
Transform* ChildSnapshot::operator[](size_t i) const {
    return SnapshotStack()[base_ + i];
}
}  // namespace detail

}  // namespace platform
