// A handle to an object that may be gone: the object's slot and the slot's generation, checked
// before every use. The generation moves on when the object is freed, so a handle never finds a
// freed object, nor a newer one in the same slot. Hold one wherever code keeps a pointer to
// something it does not own (singletons, lambdas, other objects); hold a RefPtr to keep it alive.
#pragma once

#include <cstdint>  // slot and generation numbers
#include <vector>   // the slots

#include "engine/Assert.h"
#include "engine/Ref.h"

namespace eng {

// The slots of every object that ever had a handle taken; slot 0 is never used.
class HandleTable {
 public:
  struct Id {
    uint32_t slot = 0;
    uint32_t generation = 0;
  };
  // The object's slot, taken on first use.
  static Id idOf(Ref& object);
  static bool alive(Id id) {
    const std::vector<uint32_t>& generations = table().generations;
    return id.slot != 0 && generations[id.slot] == id.generation;
  }
  // Called once as the object goes: its handles stop finding it and the slot is free again.
  static void retire(Ref& object);
  // Slots held by live objects (tests).
  static size_t liveSlots();

 private:
  struct Table {
    std::vector<uint32_t> generations{0};
    std::vector<uint32_t> freeSlots;
  };
  static Table& table();
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  // Implicit, so that a member that held a raw pointer keeps its assignments.
  Handle(T* object) { *this = object; }  // NOLINT(google-explicit-constructor)
  Handle& operator=(T* object) {
    object_ = object;
    id_ = object ? HandleTable::idOf(*object) : HandleTable::Id{};
    return *this;
  }

  // Null once the object is gone (or for an empty handle).
  T* get() const { return HandleTable::alive(id_) ? object_ : nullptr; }
  bool valid() const { return HandleTable::alive(id_); }
  operator T*() const { return get(); }  // NOLINT(google-explicit-constructor)
  T* operator->() const {
    T* object = get();
    ENG_ASSERT(object, "use of an object that is gone: check the handle (if (T* p = handle.get())) before use");
    return object;
  }
  void reset() { *this = nullptr; }

 private:
  T* object_ = nullptr;
  HandleTable::Id id_;
};

}  // namespace eng
