/*
 * Ties each object to a counted life block: the object holds the first reference, and its
 * destructor nulls the pointer before releasing, so remaining Refs read null and the last holder
 * frees the block.
 */
#include "platform/core/Object.h"

namespace platform {

Object::Object() : life_(new LifeBlock{this, 1}) {}

Object::~Object() {
    life_->object = nullptr;
    detail::ReleaseLife(life_);
}

namespace detail {
void RetainLife(LifeBlock* b) {
    if (b) ++b->refs;
}
void ReleaseLife(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
}
}  // namespace detail

}  // namespace platform
