// Actions that happen at once: call-backs, remove-self, hide and show. No create() gives null.
#pragma once

#include <functional>  // call-back functions

#include "engine/Action.h"
#include "engine/Types.h"

namespace eng {

// Subclasses put their effect in update(), not in step(): a Sequence, Spawn or Repeat drives its
// parts with update(1) and never steps them.
class ActionInstant : public FiniteTimeAction {
 public:
  // ActionManager asks this right after step() and drops the action once done_ is set.
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  ActionInstant* clone() const override = 0;
  // Instant actions reverse to a copy of themselves unless overridden, so they never stop a
  // Sequence from being reversed.
  ActionInstant* reverse() const override { return clone(); }

 private:
  bool done_ = false;
};

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(const std::function<void()>& fn);
  CallFunc* clone() const override;
  void update(float t) override;

 private:
  // Held by value: objects captured by value live as long as the action, but captured raw pointers
  // are not kept alive.
  std::function<void()> fn_;
};

// The call-back gets the node running the action.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(const std::function<void(Node*)>& fn);
  CallFuncN* clone() const override;
  void update(float t) override;

 private:
  std::function<void(Node*)> fn_;
};

// Removes the node from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  RemoveSelf* clone() const override;
  void update(float t) override;

 private:
  bool cleanup_ = true;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  // Returns the base type, so the reverse may be another class than Hide.
  ActionInstant* reverse() const override;
  void update(float t) override;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  ActionInstant* reverse() const override;
  void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  ToggleVisibility* clone() const override;
  void update(float t) override;
};

class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  Place* clone() const override;
  void update(float t) override;

 private:
  // No earlier position is stored, and the inherited reverse() is a clone, so a reversed Place
  // carries the same position.
  Vec2 position_;
};

}  // namespace eng
