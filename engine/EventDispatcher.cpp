/*
 * Keeps the registered listeners and hands touches, keys and scrolling to them in priority order.
 * Every dispatch builds its own ordered list of counted references, so callbacks may add or remove
 * listeners freely, and canReceive is asked again before each call. Touches have a memory: the
 * listeners that claim one in touchBegan are stored in touches_ under its id, and only they hear
 * of its moves and its end. Keys and scrolling have none and go to each listener in turn until one
 * stops the event.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>      // stable_sort, find
#include <unordered_map>  // node -> draw position

#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {
namespace {

using DrawOrder = std::unordered_map<const Node*, int>;

// Numbers the nodes in the order they are drawn: children below 0 first, then the node, then the
// rest, siblings by z-order and then by insertion.
void numberInDrawOrder(const Node* node, DrawOrder& order, int& next) {
  // A copy, because sorting must not disturb the node's own list. With z-orders 0, -1, 2 the -1
  // child is numbered first, then the node, then 0 and 2.
  std::vector<Node*> children = node->getChildren();
  std::stable_sort(children.begin(), children.end(),
                   [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
  auto child = children.begin();
  for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child) numberInDrawOrder(*child, order, next);
  order[node] = next++;
  for (; child != children.end(); ++child) numberInDrawOrder(*child, order, next);
}

const Node* rootOf(const Node* node) {
  while (node->getParent()) node = node->getParent();
  return node;
}

// Why a listener cannot be registered, or null when it can.
const char* refusal(const EventListener* listener) {
  // The null test has to come first, as the other two read the listener.
  if (!listener) return "null listener";
  if (listener->isRegistered()) return "already registered";
  if (!listener->checkAvailable()) return "no callbacks";
  return nullptr;
}

}  // namespace

EventDispatcher::~EventDispatcher() {
  // Held touches are dropped without a cancel callback, and their references to listeners go with
  // them.
  touches_.clear();
  removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  const char* reason = node ? refusal(listener) : "null node";
  if (reason) {
    logError("event listener refused: %s", reason);
    return;
  }
  listener->registered_ = true;
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  // Priority 0 is refused because listeners attached to a node carry it.
  const char* reason = fixedPriority == 0 ? "fixed priority 0 is the scene graph's" : refusal(listener);
  if (reason) {
    logError("event listener refused: %s", reason);
    return;
  }
  listener->registered_ = true;
  listener->node_ = nullptr;
  listener->fixedPriority_ = fixedPriority;
  listeners_.push_back(listener);
}

void EventDispatcher::unregister(EventListener* listener) {
  listener->registered_ = false;
  listener->node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  // A listener that is not in the list is ignored, so removing it twice does no harm.
  if (found == listeners_.end()) return;
  RefPtr<EventListener> going = std::move(*found);  // let go of once it is unregistered
  listeners_.erase(found);
  unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  if (!target) return;
  // Gathered first, since removeEventListener erases from the list this loop walks.
  std::vector<EventListener*> mine;
  for (EventListener* listener : listeners_) {
    if (listener->node_ == target) mine.push_back(listener);
  }
  for (EventListener* listener : mine) removeEventListener(listener);
  if (!recursive) return;
  for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
  Listeners all;
  // The list is emptied before any listener is let go, so code run by a dying listener finds a
  // consistent dispatcher and may even register a new one.
  all.swap(listeners_);
  for (RefPtr<EventListener>& listener : all) {
    unregister(listener);
    listener = nullptr;
  }
}

bool EventDispatcher::canReceive(const EventListener* listener) {
  if (!listener->registered_ || !listener->enabled_) return false;
  // A listener without a node depends on its own flags alone; one with a node is silent while that
  // node is not running.
  return !listener->node_ || listener->node_->isRunning();
}

EventDispatcher::Listeners EventDispatcher::listenersInOrder(EventListener::Type type) const {
  std::vector<EventListener*> ordered;
  for (EventListener* listener : listeners_) {
    if (listener->type_ == type && canReceive(listener)) ordered.push_back(listener);
  }
  DrawOrder drawOrder;
  int next = 0;
  for (const EventListener* listener : ordered) {
    // One pass numbers the whole tree, so further listeners in the same tree are already found.
    // The order is worked out for each event, and a changed z-order or parent counts from the next
    // event on.
    if (listener->node_ && !drawOrder.count(listener->node_)) numberInDrawOrder(rootOf(listener->node_), drawOrder, next);
  }
  // Fixed below 0, then the scene graph front to back, then fixed above 0.
  auto rank = [&drawOrder](const EventListener* l) -> std::pair<int, int> {
    if (!l->node_) return {l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_};
    // Negated so that what is drawn last, on top, is asked first. Fixed -5 ranks (0, -5), a node
    // numbered 7 ranks (1, -7), one numbered 2 ranks (1, -2) and fixed 3 ranks (2, 3), which is
    // also their calling order. Equal ranks keep the order of registration.
    return {1, -drawOrder[l->node_]};
  };
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&rank](const EventListener* a, const EventListener* b) { return rank(a) < rank(b); });
  return Listeners(ordered.begin(), ordered.end());
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int touchId, const Vec2& location) {
  if (!enabled_) return;
  switch (code) {
    case EventTouch::EventCode::BEGAN: touchBegan(touchId, location); break;
    case EventTouch::EventCode::MOVED: touchMoved(touchId, location); break;
    case EventTouch::EventCode::ENDED:
    case EventTouch::EventCode::CANCELLED: touchFinished(code, touchId, location); break;
  }
}

void EventDispatcher::touchBegan(int touchId, const Vec2& location) {
  // A finger cannot go down twice; the old touch is over.
  if (touches_.count(touchId)) touchFinished(EventTouch::EventCode::CANCELLED, touchId, location);
  // Built apart from touches_ and stored only after the loop, so nothing a callback does to the
  // map can invalidate it. The Touch a callback is given is therefore not the stored one: its
  // pointer holds for that call only, its id for the whole touch.
  HeldTouch held{Touch(touchId, location), {}};
  Listeners listeners = listenersInOrder(EventListener::Type::TOUCH_ONE_BY_ONE);
  for (EventListener* listener : listeners) {
    if (!canReceive(listener)) continue;  // removed or stopped by an earlier callback
    auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
    EventTouch event(EventTouch::EventCode::BEGAN, &held.touch);
    event.setCurrentTarget(listener->node_);
    // Copies of the callbacks: a callback may replace itself.
    auto began = touchListener->onTouchBegan;
    // Returning false passes the touch on to the next listener, and this one hears no more of it.
    if (!began || !began(&held.touch, &event)) continue;
    if (!touchListener->isRegistered()) continue;  // removed itself while claiming
    held.claimers.push_back(listener);
    // Reached only by a claimer. A listener that stops the event but returns false does not keep
    // it from the rest.
    if (touchListener->isSwallowTouches() || event.isStopped()) break;
  }
  listeners.clear();
  // A touch nobody claimed is not stored, so its later moves and its end are ignored.
  if (held.claimers.empty()) return;
  // The outer touch wins: the inner one's claimers are dropped without a callback.
  if (touches_.count(touchId)) touches_[touchId].claimers.clear();  // a callback began it again
  touches_[touchId] = std::move(held);
}

void EventDispatcher::touchMoved(int touchId, const Vec2& location) {
  auto found = touches_.find(touchId);
  if (found == touches_.end()) return;
  // The stored touch moves even if no callback runs, so cancelAllTouches can later report the
  // latest position.
  found->second.touch.moveTo(location);
  // Copies: a callback may end this touch or begin others.
  Touch touch = found->second.touch;
  Listeners claimers = found->second.claimers;
  for (EventListener* listener : claimers) {
    auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
    auto moved = touchListener->onTouchMoved;
    // Skipped but not forgotten: a claimer disabled during the touch keeps its claim and hears of
    // it again once enabled.
    if (!canReceive(listener) || !moved) continue;
    EventTouch event(EventTouch::EventCode::MOVED, &touch);
    event.setCurrentTarget(listener->node_);
    moved(&touch, &event);
    if (event.isStopped()) break;
  }
}

void EventDispatcher::touchFinished(EventTouch::EventCode code, int touchId, const Vec2& location) {
  auto found = touches_.find(touchId);
  if (found == touches_.end()) return;
  HeldTouch held = std::move(found->second);
  // Erased before the callbacks run, so one of them may begin the same id anew, and finishing it a
  // second time finds nothing.
  touches_.erase(found);
  held.touch.moveTo(location);
  for (EventListener* listener : held.claimers) {
    auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
    auto callback = code == EventTouch::EventCode::ENDED ? touchListener->onTouchEnded : touchListener->onTouchCancelled;
    if (!canReceive(listener) || !callback) continue;
    EventTouch event(code, &held.touch);
    event.setCurrentTarget(listener->node_);
    callback(&held.touch, &event);
    // Stopping here leaves the remaining claimers without word of the end; their claims are gone
    // all the same.
    if (event.isStopped()) break;
  }
}

void EventDispatcher::cancelAllTouches() {
  // Starts from the front each time because callbacks may change the map. It gets shorter since
  // touchFinished erases the entry first, and a touch claimed during a callback is cancelled too.
  // The enabled_ flag is not asked, so this also works while dispatching is off.
  while (!touches_.empty()) {
    const auto& first = *touches_.begin();
    touchFinished(EventTouch::EventCode::CANCELLED, first.first, first.second.touch.getLocation());
  }
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode keyCode, bool pressed) {
  if (!enabled_) return;
  Listeners listeners = listenersInOrder(EventListener::Type::KEYBOARD);
  // One event serves all listeners, so the target is set afresh before each call.
  EventKeyboard event(keyCode, pressed);
  for (EventListener* listener : listeners) {
    auto* keyListener = static_cast<EventListenerKeyboard*>(listener);
    auto callback = pressed ? keyListener->onKeyPressed : keyListener->onKeyReleased;
    if (!canReceive(listener) || !callback) continue;
    event.setCurrentTarget(listener->node_);
    callback(keyCode, &event);
    if (event.isStopped()) break;
  }
}

void EventDispatcher::dispatchScroll(const Vec2& location, const Vec2& scroll) {
  if (!enabled_) return;
  Listeners listeners = listenersInOrder(EventListener::Type::MOUSE);
  EventMouse event(location, scroll);
  for (EventListener* listener : listeners) {
    // The list was made before the first callback, which may since have removed this listener or
    // stopped its node.
    if (!canReceive(listener)) continue;
    auto callback = static_cast<EventListenerMouse*>(listener)->onMouseScroll;
    event.setCurrentTarget(listener->node_);
    callback(&event);
    if (event.isStopped()) break;
  }
}

}  // namespace eng
