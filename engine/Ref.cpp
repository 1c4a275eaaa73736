#include "engine/Ref.h"

#include <algorithm>  // find in the pool

#include "engine/Log.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
  if (referenceCount_ == 0) {
    logError("release of an object that is already freed");
    return;
  }
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return &pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
  std::vector<Ref*> draining;
  draining.swap(objects_);
  for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
