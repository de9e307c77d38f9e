#pragma once
#include <cstdint>
#include <utility>

namespace platform {

class Object;

// Shared between an object and its weak references; outlives the object while
// references remain, and reads null once the object is gone.
struct LifeBlock {
    Object* object;
    uint32_t refs;
};

// Base of every engine object (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the moment Destroy was called (the object lives until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

    LifeBlock* lifeBlock() const { return life_; }

private:
    friend class Engine;
    LifeBlock* life_;
    bool destroyRequested_ = false;
};

namespace detail {
void RetainLife(LifeBlock* b);
void ReleaseLife(LifeBlock* b);
}  // namespace detail

// A weak reference that reads empty once its object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : life_(object ? object->lifeBlock() : nullptr) { detail::RetainLife(life_); }  // NOLINT
    Ref(const Ref& o) : life_(o.life_) { detail::RetainLife(life_); }
    Ref(Ref&& o) noexcept : life_(std::exchange(o.life_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT
    ~Ref() { detail::ReleaseLife(life_); }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            detail::RetainLife(o.life_);
            detail::ReleaseLife(life_);
            life_ = o.life_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            detail::ReleaseLife(life_);
            life_ = std::exchange(o.life_, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* object) { return *this = Ref(object); }

    T* get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() { *this = Ref(); }

private:
    LifeBlock* life_ = nullptr;
};

}  // namespace platform
