#pragma once

#include <atomic>
#include <memory>

namespace platform {

// The shared part of an object's life: outlives the object for as long as weak handles point at it.
// The flag is atomic so that a worker thread may ask whether the object is gone while the main thread
// frees it.
struct ObjectLife {
  std::atomic<bool> alive{true};
};

// Base of everything that weak handles may point at (nodes, and objects that store calls on them).
class Object {
 public:
  Object() : life_(std::make_shared<ObjectLife>()) {}
  virtual ~Object() { mark_freed(); }

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<ObjectLife>& life() const { return life_; }

 protected:
  // Ends the validity of every weak handle before the destructors run. The node tree calls it on a
  // whole subtree before deleting it, so that no handle sees a half-destroyed node as valid.
  void mark_freed() { life_->alive.store(false, std::memory_order_release); }

 private:
  std::shared_ptr<ObjectLife> life_;
};

// A handle that knows whether its object has been freed. is_valid() may be called from any thread;
// get() and dereferencing belong to the thread that owns the object (the main thread for nodes).
template <typename T>
class Weak {
 public:
  Weak() = default;
  Weak(T* object) : object_(object), life_(object ? object->life() : nullptr) {}  // NOLINT: implicit by design

  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Weak(const Weak<U>& other) : object_(other.object_), life_(other.life_) {}

  bool is_valid() const { return life_ && life_->alive.load(std::memory_order_acquire); }
  explicit operator bool() const { return is_valid(); }

  // The object, or nullptr when it was freed (or never set).
  T* get() const { return is_valid() ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // The address the handle was made from, whether or not the object still lives; for comparisons only.
  const T* address() const { return object_; }

  void reset() {
    object_ = nullptr;
    life_.reset();
  }

  // A handle of a related type, empty when the object is gone or is not a U.
  template <typename U>
  Weak<U> cast() const {
    return Weak<U>(dynamic_cast<U*>(get()));
  }

  template <typename U>
  bool operator==(const Weak<U>& other) const {
    return life_ == other.life_;
  }
  // The same as comparing with a handle made from `object`, without making one.
  bool refers_to(const Object& object) const { return life_ == object.life(); }

 private:
  template <typename U>
  friend class Weak;

  T* object_ = nullptr;
  std::shared_ptr<ObjectLife> life_;
};

}  // namespace platform
