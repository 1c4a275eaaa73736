#include "engine/EventListenerMouse.h"

namespace eng {

EventListenerMouse* EventListenerMouse::create() {
  auto* listener = new (std::nothrow) EventListenerMouse();
  if (listener) listener->autorelease();
  return listener;
}

}  // namespace eng
