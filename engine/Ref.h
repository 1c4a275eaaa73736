// Reference counting: retain/release/autorelease and the pool the Director drains once per frame.
#pragma once

#include <cstddef>  // size_t
#include <new>      // std::nothrow for the create() idiom
#include <vector>   // the pool's pending objects

namespace eng {

// Starts with a count of 1 owned by its creator. release() at 0 deletes.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();
  // Hands the creator's reference to the pool: released at the end of the frame.
  Ref* autorelease();
  unsigned int getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 private:
  unsigned int referenceCount_ = 1;
};

// The pool of references to drop at the end of the frame (Director::mainLoop drains it).
class AutoreleasePool {
 public:
  static AutoreleasePool* getInstance();

  void addObject(Ref* object);
  // Releases every pending reference once; objects autoreleased while draining wait for the next drain.
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  AutoreleasePool() = default;
  std::vector<Ref*> objects_;
};

// A new object handed to the pool, typed as it was made.
template <typename T>
T* autoreleased(T* object) {
  object->autorelease();
  return object;
}

// The end of a create(): an initialised object goes to the pool; a failed one (or a failed
// allocation) is freed and gives null.
template <typename T>
T* autoreleasedIfInitialised(T* object, bool initialised) {
  if (object && initialised) return autoreleased(object);
  // Through release, which may reach destructors that are not public.
  if (object) object->release();
  return nullptr;
}

// The create() idiom: build, init, hand to the pool; null when init fails.
#define ENG_CREATE_FUNC(Type)                                                   \
  static Type* create() {                                                       \
    Type* object = new (std::nothrow) Type();                                   \
    return ::eng::autoreleasedIfInitialised(object, object && object->init()); \
  }

}  // namespace eng
