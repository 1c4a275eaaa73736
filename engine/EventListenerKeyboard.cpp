#include "engine/EventListenerKeyboard.h"

namespace eng {

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* listener = new (std::nothrow) EventListenerKeyboard();
  if (listener) listener->autorelease();
  return listener;
}

}  // namespace eng
