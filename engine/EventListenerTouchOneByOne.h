// EventListenerTouchOneByOne: touches one at a time; a listener claims a touch by returning true
// from onTouchBegan and then gets that touch's moves and its end.
#pragma once

#include <functional>  // the callbacks

#include "engine/EventListener.h"

namespace eng {

class Touch;
class Event;

class EventListenerTouchOneByOne : public EventListener {
 public:
  using BeganCallback = std::function<bool(Touch*, Event*)>;
  using Callback = std::function<void(Touch*, Event*)>;

  // Never null.
  static EventListenerTouchOneByOne* create();

  BeganCallback onTouchBegan;
  Callback onTouchMoved;
  Callback onTouchEnded;
  Callback onTouchCancelled;

  // A swallowing listener that claims a touch keeps it from the listeners behind it.
  void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
  bool isSwallowTouches() const { return swallowTouches_; }

  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

 private:
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
  bool swallowTouches_ = false;
};

}  // namespace eng
