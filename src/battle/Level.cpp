#include "battle/Level.h"

#include <algorithm>

#include "battle/Block.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

using namespace platform;

Level* Level::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<Level>(true);
}

void Level::Awake() {
    if (!instance_) instance_ = this;
}

void Level::Start() {}

void Level::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

Routine Level::ISpawnBlocks() {
    co_return;
}

void Level::ScaleUpAnim(Transform& /*t*/, Vector3 /*initialScale*/, Block& /*block*/) {}

void Level::DeleteEnemy(Enemy& /*enemy*/) {}

void Level::RandomizePositions() {}

void Level::AddActive(Block& block) {
    if (std::find(ActiveBlocks.begin(), ActiveBlocks.end(), &block) == ActiveBlocks.end())
        ActiveBlocks.emplace_back(&block);
}

void Level::RemoveActive(Block& block) {
    std::erase(ActiveBlocks, Ref<Block>(&block));
}

void Level::ReturnToPool(Block& block) {
    // A brick pooled in flight must not land afterwards.
    block.tween.Kill();
    block.ThrowTween.Kill();
    RemoveActive(block);
    block.state = BlockState::Pooled;
    block.gameObject().SetActive(false);
    if (std::find(PooledBlocks.begin(), PooledBlocks.end(), &block) == PooledBlocks.end())
        PooledBlocks.emplace_back(&block);
}

Block* Level::TakeFromPool() {
    while (!PooledBlocks.empty()) {
        Ref<Block> top = PooledBlocks.back();
        PooledBlocks.pop_back();
        if (top) return top.get();
    }
    return nullptr;
}
