// The floating numbers of hits and heals. A big fight shows hundreds a second, mostly the same
// few values: a number that has faded waits here and is shown again for the next hit of the
// same text and colour, so it is neither made nor laid out again.
#pragma once

#include <string>         // the texts
#include <unordered_map>  // idle labels by text

#include "engine/Types.h"

namespace eng {
class Label;
}

class DamageNumberPool {
 public:
  static DamageNumberPool& Get();

  // A label reading `text` in `colour` at scale 1, on no layer; the caller adds it and hands it
  // back with Give once it has faded.
  eng::Label* Take(const std::string& text, const eng::Color4B& colour);
  // Takes the label off its parent (its actions stop) and keeps it for the next number.
  void Give(eng::Label* label);
  // Lets go of every idle label; only for tearing the engine down (tests, exit).
  void Clear();
  size_t IdleCount() const { return idle_.size(); }

  // Enough for the busiest fight's distinct numbers; beyond it a faded label is freed.
  static constexpr size_t kMaxIdle = 128;

 private:
  static std::string KeyOf(const std::string& text, const eng::Color4B& colour);
  std::unordered_multimap<std::string, eng::Label*> idle_;
};
