// An owning pointer to a reference-counted object: holds one reference (retain on taking, release
// on letting go), so members say in their type that they keep the object alive.
#pragma once

#include <cstddef>  // nullptr_t
#include <utility>  // swap

namespace eng {

template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // Implicit, so that a member that held a retained raw pointer keeps its assignments.
  RefPtr(T* object) : object_(object) {  // NOLINT(google-explicit-constructor)
    if (object_) object_->retain();
  }
  RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
  RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  ~RefPtr() {
    if (object_) object_->release();
  }
  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  RefPtr& operator=(T* object) { return *this = RefPtr(object); }

  T* get() const { return object_; }
  operator T*() const { return object_; }  // NOLINT(google-explicit-constructor)
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  void reset() { *this = RefPtr(); }

 private:
  T* object_ = nullptr;
};

}  // namespace eng
