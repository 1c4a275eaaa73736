// The base of every action: something a node runs over time (Node::runAction).
#pragma once

#include "engine/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // A fresh copy that has not started.
  virtual Action* clone() const = 0;
  // The opposite action, or null where there is none.
  virtual Action* reverse() const { return nullptr; }
  virtual bool isDone() const { return true; }
  virtual void startWithTarget(Node* target);
  // Called when the action ends or is stopped; the target is forgotten.
  virtual void stop();
  // Advances by dt seconds (already time-scaled).
  virtual void step(float dt) {}
  // t from 0 to 1 over the action's duration.
  virtual void update(float t) {}

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  Action() = default;
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = INVALID_TAG;
};

// An action with a known duration.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float duration) { duration_ = duration; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }

 protected:
  float duration_ = 0.f;
};

}  // namespace eng
