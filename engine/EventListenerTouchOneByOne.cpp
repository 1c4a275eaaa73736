#include "engine/EventListenerTouchOneByOne.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
  if (listener) listener->autorelease();
  return listener;
}

}  // namespace eng
