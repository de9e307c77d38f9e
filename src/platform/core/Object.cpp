#include "platform/core/Object.h"

#include <cstddef>
#include <vector>

namespace platform {

namespace {

// Freed life blocks kept for the next objects made on this thread: objects come and go
// every frame in play, and each would otherwise cost a heap block. A block is reused only
// once no Ref holds it, so a Ref to a destroyed object keeps reading empty. Engines run on
// several threads at once (the balance lab), hence one list per thread.
// Objects that outlive the thread's pool (statics released at exit) go straight to the heap.
thread_local bool poolGone = false;

// The address sanitizer keeps every block its own, so a use after free stays visible.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kKeptBlocks = 0;
#else
constexpr std::size_t kKeptBlocks = 8192;
#endif

class LifeBlockPool {
public:
    static constexpr std::size_t kMaxKept = kKeptBlocks;
    ~LifeBlockPool() {
        for (LifeBlock* b : free_) delete b;
        free_.clear();
        poolGone = true;
    }
    LifeBlock* Take(Object* object) {
        if (poolGone || free_.empty()) return new LifeBlock{object, 1};
        LifeBlock* b = free_.back();
        free_.pop_back();
        *b = LifeBlock{object, 1};
        return b;
    }
    void Give(LifeBlock* b) {
        if (poolGone || free_.size() + 1 > kMaxKept) {
            delete b;
            return;
        }
        free_.push_back(b);
    }

private:
    std::vector<LifeBlock*> free_;
};

thread_local LifeBlockPool lifeBlocks;

}  // namespace

Object::Object() : life_(lifeBlocks.Take(this)) {}

Object::~Object() {
    life_->object = nullptr;
    detail::ReleaseLife(life_);
}

namespace detail {
void RetainLife(LifeBlock* b) {
    if (b) ++b->refs;
}
void ReleaseLife(LifeBlock* b) {
    if (b && --b->refs == 0) lifeBlocks.Give(b);
}
}  // namespace detail

}  // namespace platform
