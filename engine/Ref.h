// Reference counting: retain/release/autorelease, the pool the Director drains once per frame, and
// the one create() idiom.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // handle slot numbers
#include <vector>   // the pool's pending objects

namespace eng {

// Starts with a count of 1 owned by its creator. release() at 0 deletes; never delete one directly.
// Members that keep an object alive hold a RefPtr; code that only watches one holds a Handle.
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
  friend class AutoreleasePool;
  friend class HandleTable;
  unsigned int referenceCount_ = 1;
  // The pool's references among referenceCount_: a release() must never take the count below them.
  unsigned int inPool_ = 0;
  // This object's slot in the HandleTable; 0 until a Handle is first taken.
  uint32_t handleSlot_ = 0;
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

// The create() idiom, the only one. Every static create...(...) builds its object with new, runs its
// init step and hands the object to the pool:
//   static Layer* create() { return eng::initialised(new Layer()); }
//   Sprite* Sprite::create(path) { return eng::initialised(new Sprite(), [&](Sprite& s) { return s.initWithFile(path); }); }
// When the init step returns false the object is released (never deleted) and create gives null;
// a create whose init step cannot fail never gives null. Each factory says which it is.
template <typename T, typename InitStep>
T* initialised(T* object, InitStep&& initStep) {
  if (!initStep(*object)) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

template <typename T>
T* initialised(T* object) {
  return initialised(object, [](T& made) { return made.init(); });
}

}  // namespace eng
