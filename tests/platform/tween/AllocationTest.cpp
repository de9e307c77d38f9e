// Running tweens must not allocate per frame: this binary counts every operator new.
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

// Address sanitizer brings its own operator new; counting is left to normal builds.
#if defined(__SANITIZE_ADDRESS__)
#define BS_COUNT_ALLOCATIONS 0
#else
// Both branches give it a number because the tests also read it in an ordinary if, where an
// undefined name would not compile.
#define BS_COUNT_ALLOCATIONS 1
#endif

namespace {
// Both atomics are constant-initialised, so operator new can read them even when another file's
// static constructor allocates before main.
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
}  // namespace

#if BS_COUNT_ALLOCATIONS
namespace {
// Takes its memory from malloc, which does not come back through operator new, so there is no
// recursion. Only calls made while the flag is up are counted, which leaves out world setup and
// the test framework's own strings.
void* Allocate(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // give a real pointer even for zero bytes.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Replacement operators must sit at global scope with external linkage, so they stay outside the
// unnamed namespace that holds Allocate.
void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
// Each delete form goes to free because the memory came from malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// Compilers may call the sized forms, so they are replaced too; free has no use for the size.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace platform {
namespace {

TEST(TweenAllocationTest, ThousandRunningTweensAllocateNothingPerFrame) {
    if (!BS_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    test::TestWorld world;
    TweenSystem& system = world.engine().AddSystem<TweenSystem>(2048);
    // Sized once and never grown, because the lambdas below keep raw pointers into it.
    std::vector<float> values(200, 0.0f);
    int updates = 0, ticks = 0;
    int made = 0;
    for (int i = 0; i < 100; ++i) {
        Transform& t = world.Create("T" + std::to_string(i))->transform();
        Tweens::Move(t, {1, 2, 3}, 0.7f).SetLoops(-1, LoopType::Yoyo).OnUpdate([&updates] { ++updates; });
        Tweens::Scale(t, 2.0f, 0.4f).SetLoops(-1, LoopType::Restart).SetEase(Ease::InOutElastic);
        Tweens::Rotate(t, {0, 90, 0}, 0.3f).SetLoops(-1, LoopType::Yoyo);
        Tweens::Jump(t, {0, 0, 4}, 1, 2, 0.5f).SetLoops(-1);
        Tweens::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.6f).SetLoops(-1);
        Tweens::ShakeRotation(t, 0.5f, {0, 0, 20}).SetLoops(-1).SetUpdate(true);
        float* v = &values[i];
        float* w = &values[100 + i];
        Tweens::Value<float>([v] { return *v; }, [v](float x) { *v = x; }, 1, 0.25f)
            .SetLoops(-1, LoopType::Yoyo);
        Sequence s = Sequence::Create();
        s.Append(Tweens::Value<float>([w] { return *w; }, [w](float x) { *w = x; }, 1, 0.2f))
            .Join(Tweens::MoveX(t, 5, 0.3f))
            .AppendCallback([&ticks] { ++ticks; })
            .AppendInterval(0.1f)
            .SetLoops(-1, LoopType::Yoyo);
        // Seven plain tweens plus those three make ten per object, so 100 objects give the 1000
        // asserted below.
        made += 10;  // a sequence and its two nested tweens count as three
    }
    ASSERT_EQ(1000, made);
    ASSERT_EQ(1000, system.activeCount());
    world.Step(10);  // every tween has started

    allocations = 0;
    counting = true;
    // Drives the tween system directly, so no other work of the world is counted. 240 ticks of
    // 1/120 s make 2 s, enough for even the 0.7 s move to wrap round.
    for (int i = 0; i < 240; ++i) system.OnTweens(1 / 120.0f, 1 / 120.0f);
    // Counting stops before the assertions, which may allocate themselves.
    counting = false;
    EXPECT_EQ(0, allocations.load());
    EXPECT_EQ(1000, system.activeCount());
    // One update per tween in the 240 ticks gives exactly 24000; the warm-up steps take the total
    // past it.
    EXPECT_GT(updates, 100 * 240);
    EXPECT_GT(ticks, 100);
}

// Making tweens is free too once the pool has grown: drivers live in the pooled records and
// callbacks that capture a Ref or a few values stay inside the handle's storage.
TEST(TweenAllocationTest, MakingTweensWithCapturingCallbacksAllocatesNothingAfterWarmUp) {
    if (!BS_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    test::TestWorld world;
    TweenSystem& system = world.engine().AddSystem<TweenSystem>(512);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(world.Create("T" + std::to_string(i)));
    int completed = 0;
    Color shade{1, 1, 1, 1};
    // Makes one batch and runs it out: 30 ticks of 1/120 s last 0.25 s, while the longest tween
    // here takes 0.1 s.
    auto burst = [&] {
        for (GameObject* g : objects) {
            Ref<GameObject> ref(g);
            Transform& t = g->transform();
            Tweens::Scale(t, 2.0f, 0.1f).OnComplete([ref, &completed] {
                if (ref) ref->transform().SetLocalScale(Vector3(1));
                ++completed;
            });
            Tweens::LocalJump(t, {0, 1, 0}, 1, 1, 0.1f);
            Tweens::LocalRotate(t, {0, 90, 0}, 0.1f);
            Tweens::Value<float>([ref] { return ref ? ref->transform().position().x : 0.0f; },
                                 [ref](float v) {
                                     if (ref) ref->transform().SetPosition({v, 0, 0});
                                 },
                                 3, 0.1f)
                .SetTarget(g);
            Tweens::Fade([&shade] { return shade; }, [&shade](Color c) { shade = c; }, 0.5f, 0.1f);
            Sequence::Create().Append(Tweens::MoveZ(t, 2, 0.05f)).AppendCallback([ref, &completed] {
                completed += ref ? 1 : 0;
            });
            Tweens::DelayedCall(0.05f, [ref, &completed] { completed += ref ? 1 : 0; });
        }
        for (int i = 0; i < 30; ++i) system.OnTweens(1 / 120.0f, 1 / 120.0f);
    };
    burst();  // grows the pool and its lists
    ASSERT_EQ(0, system.activeCount());
    // Three callbacks per object add to the count: the scale's end, the sequence's callback and
    // the delayed call.
    ASSERT_EQ(3 * 40, completed);

    allocations = 0;
    counting = true;
    burst();
    counting = false;
    EXPECT_EQ(0, allocations.load());
    EXPECT_EQ(0, system.activeCount());
    // The count runs on from the first burst, so the second adds another 120.
    EXPECT_EQ(6 * 40, completed);
    EXPECT_FLOAT_EQ(0.5f, shade.a);
}

}  // namespace
}  // namespace platform
