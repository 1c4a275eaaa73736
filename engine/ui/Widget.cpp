/*
 * Turns raw touches and key presses into BEGAN, MOVED, ENDED and CANCELED callbacks, and keeps the
 * look and size of a control in step with its state. Each touch handler tells the widget parent
 * first and runs the callbacks last, so a scroll view can claim the touch before its outcome is
 * reported. Size changes meet in applySize and look changes in updateLook, where subclasses hook
 * in through virtual methods.
 */
#include "engine/ui/Widget.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace eng {
namespace ui {

Widget::Widget() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

// The node's destructor drops the listener from the dispatcher; touchListener_ is our own reference.
Widget::~Widget() = default;

bool Widget::init() {
  if (!Node::init()) return false;
  // Cascading lets a parent's colour and fade reach the displayed values that drawRenderer hands
  // on.
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void Widget::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Set directly so that updateLook runs once, below. A held key stays held, and its release then
  // reports CANCELED.
  if (!enabled) highlighted_ = false;
  updateLook();
}

void Widget::setHighlighted(bool highlighted) {
  // Called for every move of a finger, so the look hooks run just when the state really changes.
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  updateLook();
}

// Disabled wins over highlighted: a disabled widget never gets the pressed look.
void Widget::updateLook() {
  if (!enabled_) {
    onPressStateChangedToDisabled();
  } else if (highlighted_) {
    onPressStateChangedToPressed();
  } else {
    onPressStateChangedToNormal();
  }
}

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == isTouchEnabled()) return;
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  if (!enabled) {
    events->removeEventListener(touchListener_);
    // A null listener is what isTouchEnabled reads as touches being off.
    touchListener_ = nullptr;
    return;
  }
  touchListener_ = EventListenerTouchOneByOne::create();
  // The listener is made anew each time touches go on, so the remembered swallow setting has to be
  // applied again.
  touchListener_->setSwallowTouches(swallowTouches_);
  touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  events->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  applySize();
}

void Widget::setContentSize(const Size& size) {
  // Remembered even while the size is ignored: a text measuring 80 by 20 stays so after a request
  // for 200 by 50, and takes that size once ignoring is switched off.
  customSize_ = size;
  applySize();
}

void Widget::applySize() {
  // The Node version is named because the Widget one calls applySize and would recurse without
  // end.
  Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : customSize_);
  onSizeChanged();
}

// Owned renderers are not children, so no cascade reaches them; opacity and colour are handed over
// at every draw.
void Widget::drawRenderer(Node* renderer, Renderer* target, const AffineTransform& nodeToWorld) const {
  renderer->setOpacity(getDisplayedOpacity());
  renderer->setColor(getDisplayedColor());
  renderer->visit(target, nodeToWorld);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  const Size& size = getContentSize();
  return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

// Climbs from the widget to the root. Ancestors that are not widgets count for visibility alone,
// and the widget's own rectangle is left to hitTest. This refuses a button scrolled outside its
// view even when the point lies on the button.
bool Widget::isTouchable(const Vec2& worldPoint) const {
  if (!enabled_ || !isTouchEnabled()) return false;
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
    auto* widget = dynamic_cast<const Widget*>(node);
    if (widget && widget != this && widget->isClippingChildren() && !widget->hitTest(worldPoint)) return false;
  }
  return true;
}

// Checks visibility itself instead of using isTouchable, since a key has no point to test against
// clipping parents.
bool Widget::pressKey() {
  if (keyHeld_ || !enabled_ || !isTouchEnabled() || !isRunning()) return false;
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  keyHeld_ = true;
  setHighlighted(true);
  emit(TouchEventType::BEGAN);
  return true;
}

void Widget::releaseKey() {
  if (!keyHeld_) return;
  // Cleared before emit, so a callback that calls releaseKey again finds nothing to release.
  keyHeld_ = false;
  setHighlighted(false);
  emit(enabled_ ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

// Passes the original sender on, so a scroll view several widgets up still knows whose press to
// end. A widget with propagation off stops the chain here.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  Widget* parent = getWidgetParent();
  if (parent && propagateTouches_) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::yieldTouchToParent() {
  // Holds until the next onTouchBegan, so the rest of this touch can neither highlight nor click.
  takenByParent_ = true;
  setHighlighted(false);
}

void Widget::propagateTouch(TouchEventType type, Touch* touch) {
  Widget* parent = getWidgetParent();
  if (parent && propagateTouches_) parent->interceptTouchEvent(type, this, touch);
}

void Widget::emit(TouchEventType type) {
  // The callback may remove this widget (a dialog closing itself); keep it until we are done.
  retain();
  if (touchCallback_) {
    // A copy is called because the callback may set a new one, which would destroy the function
    // while it runs.
    auto callback = touchCallback_;
    callback(this, type);
  }
  if (type == TouchEventType::ENDED && clickCallback_) {
    auto callback = clickCallback_;
    callback(this);
  }
  release();
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  const Vec2 location = touch->getLocation();
  if (!isTouchable(location) || !hitTest(location)) return false;
  touchBeganPosition_ = touchMovePosition_ = location;
  // Reset before the parent is told, so that a claim from an earlier touch does not carry over.
  takenByParent_ = false;
  setHighlighted(true);
  propagateTouch(TouchEventType::BEGAN, touch);
  emit(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  touchMovePosition_ = touch->getLocation();
  setHighlighted(!takenByParent_ && enabled_ && hitTest(touchMovePosition_));
  // If the parent claims the touch during this call, yieldTouchToParent also removes the highlight
  // just set.
  propagateTouch(TouchEventType::MOVED, touch);
  emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  touchEndPosition_ = touch->getLocation();
  propagateTouch(TouchEventType::ENDED, touch);
  // Judged where the finger lifts: the last move may have been elsewhere.
  const bool inside = !takenByParent_ && enabled_ && hitTest(touchEndPosition_);
  setHighlighted(false);
  // A finger that slides off and comes back before lifting still gives ENDED, and with it a click.
  emit(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  touchEndPosition_ = touch->getLocation();
  propagateTouch(TouchEventType::CANCELED, touch);
  setHighlighted(false);
  emit(TouchEventType::CANCELED);
}

}  // namespace ui
}  // namespace eng
