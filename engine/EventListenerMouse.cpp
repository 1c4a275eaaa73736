/*
 * Builds a wheel listener whose callback is left for the caller to set.
 */
#include "engine/EventListenerMouse.h"

namespace eng {

EventListenerMouse* EventListenerMouse::create() {
  return initialised(new EventListenerMouse(), [](EventListenerMouse&) { return true; });
}

}  // namespace eng
