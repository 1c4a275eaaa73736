/*
 * Builds a keyboard listener with no callbacks set; the initialisation step always succeeds.
 */
#include "engine/EventListenerKeyboard.h"

namespace eng {

EventListenerKeyboard* EventListenerKeyboard::create() {
  return initialised(new EventListenerKeyboard(), [](EventListenerKeyboard&) { return true; });
}

}  // namespace eng
