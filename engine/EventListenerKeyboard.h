// EventListenerKeyboard: key presses and releases (the back key among them).
#pragma once

#include <functional>  // the callbacks

#include "engine/EventKeyboard.h"
#include "engine/EventListener.h"

namespace eng {

class EventListenerKeyboard : public EventListener {
 public:
  using Callback = std::function<void(EventKeyboard::KeyCode, Event*)>;

  // Never null.
  static EventListenerKeyboard* create();

  Callback onKeyPressed;
  Callback onKeyReleased;

  bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

 private:
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace eng
