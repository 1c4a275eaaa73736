// EventListenerMouse: the mouse wheel. A listener that scrolls something stops the event, so the
// view in front scrolls and the ones behind it do not.
#pragma once

#include <functional>  // the callback

#include "engine/EventListener.h"
#include "engine/EventMouse.h"

namespace eng {

class EventListenerMouse : public EventListener {
 public:
  using Callback = std::function<void(EventMouse*)>;

  // Never null.
  static EventListenerMouse* create();

  Callback onMouseScroll;

  bool checkAvailable() const override { return static_cast<bool>(onMouseScroll); }

 private:
  EventListenerMouse() : EventListener(Type::MOUSE) {}
};

}  // namespace eng
