#pragma once

#include <cstddef>  // slot indices
#include <vector>   // the slots

// Live objects by id (ids from 1, 0 meaning nobody), looked up many times a frame: open
// addressing in a table at most half full, whose size is a power of two so that a slot is
// the id's low bits (ids are handed out in order, so objects made together sit side by side).
template <typename T>
class IdTable {
 public:
  T* Find(int id) const {
    for (size_t at = SlotOf(id);; at = Next(at)) {
      if (slots_[at].id == id) return slots_[at].object;
      if (slots_[at].id == 0) return nullptr;
    }
  }

  void Insert(int id, T* object) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t at = SlotOf(id);
    while (slots_[at].id != 0) at = Next(at);
    slots_[at] = {id, object};
    ++count_;
  }

  void Erase(int id) {
    size_t hole = SlotOf(id);
    while (slots_[hole].id != id) {
      if (slots_[hole].id == 0) return;
      hole = Next(hole);
    }
    // Later members of the run move back into the hole unless their own slot lies after it.
    for (size_t at = Next(hole); slots_[at].id != 0; at = Next(at)) {
      const size_t home = SlotOf(slots_[at].id);
      const bool homeAfterHole = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
      if (homeAfterHole) continue;
      slots_[hole] = slots_[at];
      hole = at;
    }
    slots_[hole] = {};
    --count_;
  }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.id != 0) visit(slot.object);
    }
  }

 private:
  struct Slot {
    int id = 0;  // 0: empty (ids start at 1)
    T* object = nullptr;
  };
  size_t SlotOf(int id) const { return static_cast<size_t>(static_cast<unsigned>(id)) & (slots_.size() - 1); }
  size_t Next(size_t at) const { return (at + 1) & (slots_.size() - 1); }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.id != 0) Insert(slot.id, slot.object);
    }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  size_t count_ = 0;
};
