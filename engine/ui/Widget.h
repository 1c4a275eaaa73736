// Widget: the base of the UI controls. Touches arrive as (sender, kind) with the kinds BEGAN,
// MOVED, ENDED and CANCELED; a touch that began on the widget and ends off it is CANCELED.
// A disabled or invisible widget, or one under an invisible parent, takes no touches.
#pragma once

#include <functional>  // the touch callbacks

#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace eng {

class Event;
class Touch;

namespace ui {

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  // Pictures come from files (LOCAL = 0); there are no sprite sheets here.
  enum class TextureResType { LOCAL = 0, PLIST = 1 };
  using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
  using ccWidgetClickCallback = std::function<void(Ref* sender)>;

  // Never null.
  static Widget* create() { return ::eng::initialised(new Widget()); }
  bool init() override;

  void addTouchEventListener(const ccWidgetTouchCallback& callback) { touchCallback_ = callback; }
  // Called after ENDED, once per completed tap.
  void addClickEventListener(const ccWidgetClickCallback& callback) { clickCallback_ = callback; }

  // Disabled: no touches, and the disabled look.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Off (the default for plain widgets, images and texts): the widget lets touches through.
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchListener_ != nullptr; }
  // Whether a touch that hits the widget is kept from the nodes behind it (default on).
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }
  // Whether the widget tells its widget parent (a scroll view) about its touches (default on).
  void setPropagateTouchEvents(bool propagate) { propagateTouches_ = propagate; }

  // Pressed: a touch is down on it and still over it.
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // A key standing in for a finger: pressKey is a touch beginning on the widget (false, and
  // nothing, when it could take no touch now: disabled, hidden, touches off, not on screen),
  // releaseKey that touch ending on it. Touches themselves are untouched by this.
  bool pressKey();
  void releaseKey();

  // The mouse pointer rests over the widget (desktop); buttons show it.
  void setHovered(bool hovered) { hovered_ = hovered; }
  bool isHovered() const { return hovered_; }

  // On: the widget keeps the size of its picture or text and setContentSize only remembers the
  // size asked for; off: setContentSize decides. Pictures and texts start on, plain widgets off.
  virtual void ignoreContentAdaptWithSize(bool ignore);

  // A world (design-space) point over the widget's rectangle.
  virtual bool hitTest(const Vec2& worldPoint) const;
  // Whether a touch at this point may reach the widget now: enabled, visible all the way up,
  // and inside every clipping parent.
  bool isTouchable(const Vec2& worldPoint) const;

  void setContentSize(const Size& size) override;

  // Scroll views take a drag that starts on a child: the child's press is over for this touch
  // (it ends CANCELED). The default passes the news up to the widget parent.
  virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
  void yieldTouchToParent();
  // A clipping widget hides (and keeps touches from) what is outside its rectangle.
  virtual bool isClippingChildren() const { return false; }

 protected:
  Widget();
  ~Widget() override;

  // The look: normal, pressed, disabled.
  virtual void onPressStateChangedToNormal() {}
  virtual void onPressStateChangedToPressed() {}
  virtual void onPressStateChangedToDisabled() {}
  // The widget's own size, given its picture or text (ignoreContentAdaptWithSize true).
  virtual Size getVirtualRendererSize() const { return customSize_; }
  // Lays out the pictures after a size change.
  virtual void onSizeChanged() {}
  // The owned renderers (pictures, titles) are drawn at the widget's own draw time, below its
  // children, and are not children: game code may clear a widget's children safely.
  void drawRenderer(Node* renderer, Renderer* target, const AffineTransform& nodeToWorld) const;
  // After a picture or size change: the content size by the rule above, then onSizeChanged.
  void applySize();

  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  Widget* getWidgetParent() const;

 private:
  void propagateTouch(TouchEventType type, Touch* touch);
  void emit(TouchEventType type);
  void updateLook();

  RefPtr<EventListenerTouchOneByOne> touchListener_;
  ccWidgetTouchCallback touchCallback_;
  ccWidgetClickCallback clickCallback_;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool keyHeld_ = false;
  bool hovered_ = false;
  bool takenByParent_ = false;  // a scroll view took this touch as a drag
  bool swallowTouches_ = true;
  bool propagateTouches_ = true;
  bool ignoreSize_ = false;
  Size customSize_;
  Vec2 touchBeganPosition_;
  Vec2 touchMovePosition_;
  Vec2 touchEndPosition_;
};

}  // namespace ui
}  // namespace eng
