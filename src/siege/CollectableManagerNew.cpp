/*
 * Spawns power-ups from a list of containers on one timer and takes some of them back when their
 * time is up. UpdateColectable counts down in one-second steps and calls SpawnAttempt, which
 * chooses a container and lets Place reserve a spot, spawn the item and give it a release. Pick-up
 * and expiry compete for the same placement, and its ticket in spotTickets_ lets only the first
 * one free the spot and lower the count.
 */
#include "siege/CollectableManagerNew.h"

#include <algorithm>
#include <memory>

#include "battle/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SimplePool.h"
#include "platform/tween/Tweens.h"
#include "siege/Collectable.h"

using namespace platform;

void CollectableManagerNew::Start() {
    AvailablityList.assign(SpawningTransform.size(), true);
    spotTickets_.assign(AvailablityList.size(), 0);
    // One more than the most lying at once: an item shrinking away after a pick-up or an
    // expiry is not back in the pool yet when its place is taken again.
    for (auto& c : containers)
        if (c.collectable.valid()) SimplePool::Preload(c.collectable, c.MaxCount + 1);
    gameManager_ = GameManager::Instance();
    if (gameManager_)
        gameStartHandle_ = gameManager_->OnGameStart.Subscribe([this] { StartRoutine(UpdateColectable()); });
}

void CollectableManagerNew::OnDestroy() {
    if (gameManager_) gameManager_->OnGameStart.Unsubscribe(gameStartHandle_);
}

Routine CollectableManagerNew::UpdateColectable() {
    // The countdown starts full, so with SpawnTime 10 the first attempt comes about ten seconds
    // after the battle starts.
    CurrentTime = SpawnTime;
    for (;;) {
        if (CurrentTime <= 0) {
            SpawnAttempt();
            CurrentTime = SpawnTime;
        }
        CurrentTime -= 1;
        co_await Wait(1.0f);
    }
}

void CollectableManagerNew::SpawnAttempt() {
    if (containers.empty()) return;
    const size_t start = static_cast<size_t>(Random::Get().Range(0, static_cast<int>(containers.size()) - 1));
    // An attempt places one item at most. With four containers and a start of 2, this pass tries 2
    // and 3, and the next one 0 and 1.
    for (size_t i = start; i < containers.size(); ++i) {
        if (containers[i].CurrentCount == containers[i].MaxCount) continue;
        if (Place(i, true)) return;
    }
    // Kinds before the start get their turn only when nothing was placed; they stay until picked.
    for (size_t i = 0; i < start; ++i) {
        if (containers[i].CurrentCount == containers[i].MaxCount) continue;
        if (Place(i, false)) return;
    }
}

bool CollectableManagerNew::Settle(int spot, uint32_t ticket) {
    const auto at = static_cast<size_t>(spot);
    if (at >= spotTickets_.size() || spotTickets_[at] != ticket) return false;
    // Moving the number on makes the ticket stale: a placement holding 1 leaves 2 behind, a second
    // call with 1 fails, and the next placement takes 3.
    ++spotTickets_[at];
    return true;
}

bool CollectableManagerNew::Place(size_t container, bool withLifetime) {
    CollectableContainer& c = containers[container];
    // Checked before a spot is reserved, since returning false later would leave that spot taken.
    if (!c.collectable.valid()) return false;
    bool has = false;
    int spot = 0;
    Vector3 p = GetRandomSpawnPos(has, spot);
    if (!has) return false;
    GameObject* g = SimplePool::Spawn(c.collectable, p + Vector3(0, SpawnHeight, 0), math::Identity);
    ++c.CurrentCount;
    Collectable* item = g ? g->GetComponentInChildren<Collectable>(true) : nullptr;
    if (!item) return true;
    Ref<CollectableManagerNew> self(this);
    // Either the pick-up or the expiry frees the spot and the count, never both: the
    // placement takes a ticket for its spot, and whichever comes first spends it.
    const auto at = static_cast<size_t>(spot);
    // Catches up when spawn points were added after Start; the tickets already given out keep
    // their values.
    if (spotTickets_.size() <= at) spotTickets_.resize(std::max(AvailablityList.size(), at + 1), 0);
    const uint32_t ticket = ++spotTickets_[at];
    // The container is captured by index, so the release survives a reallocation of the list but
    // relies on its order staying the same.
    item->OnBlow = [self, container, spot, ticket] {
        CollectableManagerNew* m = self.get();
        if (!m || !m->Settle(spot, ticket)) return;
        // A pick-up restarts the countdown, while an expiry leaves it running.
        m->CurrentTime = m->SpawnTime;
        if (static_cast<size_t>(spot) < m->AvailablityList.size()) m->AvailablityList[static_cast<size_t>(spot)] = true;
        --m->containers[container].CurrentCount;
    };
    if (withLifetime) {
        Ref<Collectable> ref(item);
        // The pooled item may have been picked up and placed again by the time this fires. The Ref
        // would still find it, but the old ticket no longer settles, so the new placement is left
        // alone.
        Tweens::DelayedCall(c.DespawnDuraton, [self, ref, container, spot, ticket] {
            CollectableManagerNew* m = self.get();
            Collectable* it = ref.get();
            if (!m || !it || !m->Settle(spot, ticket)) return;
            it->OnBlow = nullptr;
            it->ShrinkAway();
            if (static_cast<size_t>(spot) < m->AvailablityList.size()) m->AvailablityList[static_cast<size_t>(spot)] = true;
            --m->containers[container].CurrentCount;
        }).SetTarget(this);
    }
    return true;
}

Vector3 CollectableManagerNew::GetRandomSpawnPos(bool& HasPoint, int& index) {
    const int n = static_cast<int>(SpawningTransform.size());
    // Added points start out free.
    if (AvailablityList.size() != SpawningTransform.size()) AvailablityList.resize(SpawningTransform.size(), true);
    if (n > 0) {
        const int r = Random::Get().Range(0, n - 1);
        // Walks all points once from a random start and wraps round: with five points and r = 3
        // the order is 3, 4, 0, 1, 2. A free spot is therefore found if there is one.
        for (int k = 0; k < n; ++k) {
            int i = (r + k) % n;
            if (!AvailablityList[static_cast<size_t>(i)] || !SpawningTransform[static_cast<size_t>(i)]) continue;
            AvailablityList[static_cast<size_t>(i)] = false;
            HasPoint = true;
            index = i;
            return SpawningTransform[static_cast<size_t>(i)]->transform().position();
        }
    }
    HasPoint = false;
    index = 0;
    return math::Zero;
}
