// EventDispatcher: hands touches and keys to listeners, the front-most node first.
//
// Order: fixed-priority listeners below 0 (lowest first), then scene-graph listeners from the
// front-most node to the back (reverse draw order: later-drawn and higher z first), then
// fixed-priority listeners above 0. Listeners of nodes that are not running get nothing.
// Listeners (and their nodes) may be removed from inside a callback.
#pragma once

#include <map>     // the touches held by the host
#include <vector>  // the listener list

#include "engine/EventKeyboard.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerMouse.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/EventTouch.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace eng {

class Node;

class EventDispatcher {
 public:
  EventDispatcher() = default;
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // The listener is held until removed; a listener can be registered once.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // priority must not be 0 (that is the scene graph's place).
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  void removeEventListener(EventListener* listener);
  // Every listener of this node (and, when recursive, of its descendants). Node destruction calls it.
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  void removeAllEventListeners();

  // Switches all delivery off (e.g. while the host is in the background).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Host entries: a finger (touchId; the mouse is 0) in design space, y up.
  void dispatchTouch(EventTouch::EventCode code, int touchId, const Vec2& location);
  void dispatchKey(EventKeyboard::KeyCode keyCode, bool pressed);
  // The wheel over a design-space point; scroll in notches (x right, y up).
  void dispatchScroll(const Vec2& location, const Vec2& scroll);
  // Ends every held touch with CANCELLED (the browser page hid, or took the fingers away).
  void cancelAllTouches();

 private:
  using Listeners = std::vector<RefPtr<EventListener>>;
  // A touch the host holds down and the listeners that claimed it.
  struct HeldTouch {
    Touch touch;
    Listeners claimers;
  };

  // Held copies, so that callbacks may remove listeners while the list is walked.
  Listeners listenersInOrder(EventListener::Type type) const;
  static bool canReceive(const EventListener* listener);
  void touchBegan(int touchId, const Vec2& location);
  void touchMoved(int touchId, const Vec2& location);
  void touchFinished(EventTouch::EventCode code, int touchId, const Vec2& location);
  void unregister(EventListener* listener);

  Listeners listeners_;  // in order of registration
  std::map<int, HeldTouch> touches_;
  bool enabled_ = true;
};

}  // namespace eng
