// Event: the base of everything the dispatcher hands to listeners (touches, keys, the wheel).
#pragma once

namespace eng {

class Node;

class Event {
 public:
  enum class Type { TOUCH, KEYBOARD, MOUSE };

  explicit Event(Type type) : type_(type) {}
  virtual ~Event() = default;

  Type getType() const { return type_; }
  // A listener that has dealt with the event stops the rest from seeing it.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called (null for fixed-priority listeners).
  void setCurrentTarget(Node* target) { currentTarget_ = target; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

}  // namespace eng
