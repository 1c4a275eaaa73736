// EventListener: the common part of touch and keyboard listeners (kind, enabled, registration).
#pragma once

#include "engine/Ref.h"

namespace eng {

class Node;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, MOUSE };

  Type getType() const { return type_; }
  // A disabled listener stays registered but receives nothing.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // False when a listener lacks the callbacks its kind needs; the dispatcher refuses it.
  virtual bool checkAvailable() const = 0;

  // Bookkeeping owned by the EventDispatcher.
  bool isRegistered() const { return registered_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;   // scene-graph listeners only
  int fixedPriority_ = 0;  // 0 for scene-graph listeners
};

}  // namespace eng
