/*
 * Counts references and deletes an object when its last one goes. Autoreleased references wait in
 * one shared pool until it is cleared, and each object also counts how many of its references the
 * pool holds.
 */
#include "engine/Ref.h"

#include <algorithm>  // find in the pool

#include "engine/Assert.h"
#include "engine/Handle.h"

namespace eng {

Ref::~Ref() {
  ENG_ASSERT(referenceCount_ == 0, "an object deleted while %u references remain: free it with release(), never delete",
             referenceCount_);
  if (handleSlot_) HandleTable::retire(*this);
}

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
  // Right after create() both counts are 1, so a stray release() fails here.
  ENG_ASSERT(referenceCount_ > inPool_,
             "release() without a retain(): the autorelease pool still holds this object and would release it "
             "again; drop this release(), or hold the object in a RefPtr");
  if (--referenceCount_ > 0) return;
  // Handles stop finding the object before any of its destructors run.
  if (handleSlot_) HandleTable::retire(*this);
  delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
  ++object->inPool_;
  objects_.push_back(object);
}

void AutoreleasePool::clear() {
  std::vector<Ref*> draining;
  // Swapped out first, so destructors may autorelease objects without disturbing the loop.
  draining.swap(objects_);
  for (Ref* object : draining) {
    // Must come before release(), whose check would otherwise fail on the pool's own last
    // reference.
    --object->inPool_;
    object->release();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
