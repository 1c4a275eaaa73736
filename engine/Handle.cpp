/*
 * Keeps the slots behind handles: idOf lends an object a slot, and retire makes its old ids stale
 * before the slot is reused.
 */
#include "engine/Handle.h"

namespace eng {

HandleTable::Table& HandleTable::table() {
  // Never destroyed: objects may still go during the program's exit.
  static Table* table = new Table();
  return *table;
}

HandleTable::Id HandleTable::idOf(Ref& object) {
  Table& t = table();
  if (object.handleSlot_ == 0) {
    if (t.freeSlots.empty()) {
      object.handleSlot_ = uint32_t(t.generations.size());
      t.generations.push_back(1);
    } else {
      object.handleSlot_ = t.freeSlots.back();
      t.freeSlots.pop_back();
    }
  }
  return Id{object.handleSlot_, t.generations[object.handleSlot_]};
}

// The object must hold a slot, or the reserved slot 0 would reach the free list. An id {5, 1} goes
// stale once slot 5 moves to generation 2.
void HandleTable::retire(Ref& object) {
  Table& t = table();
  ++t.generations[object.handleSlot_];
  t.freeSlots.push_back(object.handleSlot_);
  object.handleSlot_ = 0;
}

size_t HandleTable::liveSlots() {
  const Table& t = table();
  return t.generations.size() - 1 - t.freeSlots.size();
}

}  // namespace eng
