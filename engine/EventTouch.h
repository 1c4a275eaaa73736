// EventTouch: the event that goes with a touch callback.
#pragma once

#include "engine/Event.h"

namespace eng {

class Touch;

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

  EventTouch(EventCode code, Touch* touch) : Event(Type::TOUCH), code_(code), touch_(touch) {}

 private:
  EventCode code_;
  Touch* touch_;
};

}  // namespace eng
