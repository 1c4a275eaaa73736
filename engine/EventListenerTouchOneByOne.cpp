/*
 * Builds a touch listener with no callbacks set and swallowing switched off.
 */
#include "engine/EventListenerTouchOneByOne.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return initialised(new EventListenerTouchOneByOne(), [](EventListenerTouchOneByOne&) { return true; });
}

}  // namespace eng
