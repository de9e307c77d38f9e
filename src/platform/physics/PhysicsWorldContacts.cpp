// Contact pairs of each step against the previous one, and the trigger and collision
// events they give, delivered to the components of both sides.
#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {

using detail::ColliderProxy;
using detail::FromBt;
using detail::Leaf;

namespace {

// Contacts closer than this start an overlap; a pair stays while Bullet keeps a point.
constexpr float TriggerEnterDistance = 0.0f;
constexpr float SolidEnterDistance = 0.005f;

PhysicsWorld::Impl::Key MakeKey(const ColliderProxy& a, const ColliderProxy& b) {
    return a.id < b.id ? PhysicsWorld::Impl::Key{a.id, b.id} : PhysicsWorld::Impl::Key{b.id, a.id};
}

Collision Describe(Collider& other, Collider& self, const Vector3& impulse,
                   std::vector<ContactPoint> contacts) {
    Collision c;
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = other.attachedRigidbody();
    c.transform = &other.transform();
    c.impulse = impulse;
    Vector3 vo = c.rigidbody ? c.rigidbody->velocity() : Vector3(0);
    Rigidbody* selfBody = self.attachedRigidbody();
    Vector3 vs = selfBody ? selfBody->velocity() : Vector3(0);
    c.relativeVelocity = vo - vs;
    c.contacts = std::move(contacts);
    return c;
}

}  // namespace

int PhysicsWorld::contactPairCount() const {
    return static_cast<int>(impl_->pairs.size());
}

// Every point of every manifold goes into one flat list, in Bullet's order; the runs of
// points that share a pair are sorted by pair (a run is small to move, a point is not):
// the step builds no map and, once the lists have grown to the scene, allocates nothing
// for pairs that keep touching (asleep or not).
void PhysicsWorld::Impl::GatherContacts() {
    records.clear();
    runs.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderProxy* a = Leaf(o0, pt.m_index0);
            ColliderProxy* b = Leaf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            const Key key = MakeKey(*a, *b);
            const auto at = static_cast<uint32_t>(records.size());
            if (!runs.empty() && runs.back().key == key && runs.back().first + runs.back().count == at)
                ++runs.back().count;
            else
                runs.push_back({key, at, 1});
            records.push_back({key, at, a, b, pt.getDistance(), pt.getAppliedImpulse(),
                               FromBt(pt.m_normalWorldOnB), FromBt(pt.getPositionWorldOnB())});
        }
    }
    // (A pair's points are in one manifold; they come in several runs only when the
    // children of compounds interleave.)
    std::sort(runs.begin(), runs.end(), [](const ContactRun& x, const ContactRun& y) {
        return x.key != y.key ? x.key < y.key : x.first < y.first;
    });
    // Pairs and runs both go in key order: one walk finds the pairs Bullet no longer
    // reports (they end now) and the runs of pairs not touching before (they may start,
    // after every exit is queued, as before).
    starting.clear();
    auto it = pairs.begin();
    for (size_t first = 0; first < runs.size() || it != pairs.end();) {
        if (first < runs.size() && (it == pairs.end() || runs[first].key < it->first)) {
            size_t last = first + 1;
            while (last < runs.size() && runs[last].key == runs[first].key) ++last;
            starting.push_back({first, last});
            first = last;
        } else if (first >= runs.size() || it->first < runs[first].key) {
            QueueExit(it->first, it->second);
            auto next = std::next(it);
            ErasePair(it);
            it = next;
        } else {
            const Key& key = it->first;
            while (first < runs.size() && runs[first].key == key) ++first;
            ++it;
        }
    }
    const size_t gathered = records.size();
    for (auto [first, last] : starting) {
        if (last == first + 1) {
            StartPair(runs[first].first, runs[first].first + runs[first].count);
            continue;
        }
        // A new pair in pieces: its points gathered in order behind the step's own.
        const size_t from = records.size();
        for (size_t i = first; i < last; ++i)
            for (uint32_t k = 0; k < runs[i].count; ++k) {
                const ContactRecord point = records[runs[i].first + k];
                records.push_back(point);
            }
        StartPair(from, records.size());
        records.resize(gathered);
    }
}

void PhysicsWorld::Impl::StartPair(size_t first, size_t last) {
    const Key& key = records[first].key;
    // The first point decides which side is a.
    ColliderProxy* pa = records[first].a;
    ColliderProxy* pb = records[first].b;
    Collider& ca = *pa->collider;
    Collider& cb = *pb->collider;
    const bool trigger = ca.isTrigger() || cb.isTrigger();
    float minDistance = 1e9f;
    for (size_t i = first; i < last; ++i) minDistance = std::min(minDistance, records[i].distance);
    if (minDistance > (trigger ? TriggerEnterDistance : SolidEnterDistance)) return;
    pairs[key] = Pair{&ca, &cb, trigger};
    pairsBySecond.insert({key.second, key.first});
    if (trigger) {
        pending.push_back({Kind::TriggerEnter, key, &ca, &cb, {}, {}});
        return;
    }
    Vector3 impulse{0};  // on a
    std::vector<ContactPoint> forA = TakeContacts(last - first), forB = TakeContacts(last - first);
    for (size_t i = first; i < last; ++i) {
        const ContactRecord& rec = records[i];
        const float sign = rec.a == pa ? 1.0f : -1.0f;  // normalWorldOnB points toward body 0
        const Vector3 normal = rec.normalOnB * sign;
        impulse += normal * rec.appliedImpulse;
        forA.push_back({rec.pointOnB, normal, rec.distance});
        forB.push_back({rec.pointOnB, -normal, rec.distance});
    }
    pending.push_back({Kind::CollisionEnter, key, &ca, &cb, Describe(cb, ca, impulse, std::move(forA)),
                       Describe(ca, cb, -impulse, std::move(forB))});
}

std::vector<ContactPoint> PhysicsWorld::Impl::TakeContacts(size_t capacity) {
    std::vector<ContactPoint> v;
    if (!spareContacts.empty()) {
        v = std::move(spareContacts.back());
        spareContacts.pop_back();
        v.clear();
    }
    // A manifold holds up to four points: lists made with room for them rarely grow later.
    v.reserve(std::max<size_t>(capacity, 4));
    return v;
}

void PhysicsWorld::Impl::QueueExit(const Key& key, const Pair& p) {
    if (!p.trigger || (!p.toldA && !p.toldB)) return;
    PendingEvent e{Kind::TriggerExit, key, p.a, p.b, {}, {}};
    e.toldA = p.toldA;
    e.toldB = p.toldB;
    pending.push_back(std::move(e));
}

PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::Current(const PendingEvent& e) {
    auto it = pairs.find(e.key);
    if (it == pairs.end() || it->second.a != e.a.get() || it->second.b != e.b.get()) return nullptr;
    return &it->second;
}

bool PhysicsWorld::Impl::StillPaired(const PendingEvent& e) const {
    auto it = pairs.find(e.key);
    return it != pairs.end() && it->second.a == e.a.get() && it->second.b == e.b.get();
}

void PhysicsWorld::Impl::Drain(bool exitsOnly) {
    if (dispatching) return;
    dispatching = true;
    std::vector<PendingEvent>& work = delivering;
    auto pull = [&] {
        if (!exitsOnly) {
            for (auto& e : pending) work.push_back(std::move(e));
            pending.clear();
            return;
        }
        // Exits move to `work` and the rest close up, both in their order (in place:
        // a stable partition would take a buffer from the heap).
        size_t kept = 0;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].kind == Kind::TriggerExit)
                work.push_back(std::move(pending[i]));
            else if (kept != i)
                pending[kept++] = std::move(pending[i]);
            else
                ++kept;
        }
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.end());
    };
    pull();
    for (size_t i = 0; i < work.size(); ++i) {
        // Callbacks only add to `pending` (this drain is running), so `work` stays put
        // until the pull below.
        const PendingEvent& e = work[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (a && b) {
            switch (e.kind) {
                case Kind::TriggerEnter:
                    if (Pair* p = Current(e)) {
                        p->toldA = true;
                        Deliver(*a, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*b); });
                    }
                    if (Pair* p = Current(e); p && e.b.get()) {
                        p->toldB = true;
                        Deliver(*b, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*a); });
                    }
                    break;
                case Kind::TriggerExit:
                    if (e.toldA) Deliver(*a, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*b); });
                    if (e.toldB && e.a.get() && e.b.get())
                        Deliver(*b, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*a); });
                    break;
                case Kind::CollisionEnter:
                    if (!StillPaired(e)) break;
                    Deliver(*a, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(e.forA); });
                    if (!StillPaired(e) || !e.b.get()) break;
                    Deliver(*b, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(e.forB); });
                    break;
            }
        }
        pull();
    }
    // The contact lists go back for the next collisions (a few hundred at most are kept).
    for (PendingEvent& e : work) {
        if (e.kind != Kind::CollisionEnter || spareContacts.size() >= 256) continue;
        for (Collision* c : {&e.forA, &e.forB})
            if (c->contacts.capacity() > 0) spareContacts.push_back(std::move(c->contacts));
    }
    work.clear();
    dispatching = false;
}

void PhysicsWorld::Impl::ErasePair(std::pmr::map<Key, Pair>::iterator it) {
    pairsBySecond.erase({it->first.second, it->first.first});
    pairs.erase(it);
}

// Exits in key order, as a walk over all pairs would queue them.
void PhysicsWorld::Impl::EndPairsOf(const ColliderProxy& p) {
    // Pairs where p has the larger id ({other, p}), then those where it has the smaller.
    auto below = pairsBySecond.lower_bound({p.id, 0});
    while (below != pairsBySecond.end() && below->first == p.id) {
        auto it = pairs.find({below->second, p.id});
        ++below;
        if (it == pairs.end()) continue;
        QueueExit(it->first, it->second);
        ErasePair(it);
    }
    for (auto it = pairs.lower_bound({p.id, 0}); it != pairs.end() && it->first.first == p.id;) {
        QueueExit(it->first, it->second);
        auto next = std::next(it);
        ErasePair(it);
        it = next;
    }
}

}  // namespace platform
