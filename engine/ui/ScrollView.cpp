/*
 * Scrolls by moving a larger container behind a fixed window; its position runs from a negative
 * minimum up to 0 on each axis. Drags and wheel turns go through scrollBy, which drops the axes
 * the direction forbids, while jumps set a position directly; both end in clamped. Since y points
 * up, the minimum y shows the top of the content and 0 its bottom, so vertical percentages run
 * against the position. init must have made the container before children are added or positions
 * set, as those methods follow inner_ unchecked.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>  // clamp, min, max

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace eng {
namespace ui {

bool ScrollView::init() {
  if (!Widget::init()) return false;
  // A scroll view is laid out by its lower-left corner, unlike other widgets.
  setAnchorPoint(Vec2::ZERO);
  inner_ = Widget::create();
  if (!inner_) return false;
  inner_->setAnchorPoint(Vec2::ZERO);
  // The base version is named because this class's own addChild would try to put the container
  // inside itself.
  Widget::addChild(inner_, 1);
  onSizeChanged();
  setTouchEnabled(true);
  // The wheel has its own listener, which stays when touches are switched off; the isTouchable
  // test in onWheel then makes it ignore the wheel.
  auto* wheel = EventListenerMouse::create();
  wheel->onMouseScroll = [this](EventMouse* event) { onWheel(event); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);
  return true;
}

// The wheel over the view scrolls it like a drag; the views behind it do not scroll.
void ScrollView::onWheel(EventMouse* event) {
  const Vec2& at = event->getLocation();
  if (!isTouchable(at) || !hitTest(at)) return;
  // Stopped before any scrolling, so a view already at its limit still keeps the wheel to itself.
  event->stopPropagation();
  const float alongX = event->getHorizontalDragPixels();
  // A positive scroll y becomes a negative movement, which lowers the container and brings its top
  // into view.
  const float alongY = -event->getScroll().y * EventMouse::kPixelsPerNotch;
  scrollBy(direction_ == Direction::HORIZONTAL ? Vec2(alongX, 0.f) : Vec2(-event->getScroll().x * EventMouse::kPixelsPerNotch, alongY));
}

// Setting the current position again just clamps it: an offset on an axis that no longer scrolls
// is kept, not reset to 0.
void ScrollView::setDirection(Direction direction) {
  direction_ = direction;
  setInnerContainerPosition(getInnerContainerPosition());
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::setInnerContainerSize(const Size& size) {
  const Size& view = getContentSize();
  // Copied, not referenced, because the old height is still needed after setContentSize has
  // replaced it.
  const Size old = inner_->getContentSize();
  const Size grown(std::max(size.width, view.width), std::max(size.height, view.height));
  inner_->setContentSize(grown);
  // Keep the top edge where it was: a vertical list grows downwards.
  const Vec2 position = inner_->getPosition();
  // With a 100 high view, a 300 high container at y -200 shows its top. Grown to 500, it moves to
  // -200 + 300 - 500 = -400, the new minimum, so the top still shows.
  inner_->setPosition(clamped(Vec2(position.x, position.y + old.height - grown.height)));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { inner_->setPosition(clamped(position)); }

// Keeps the container at least as large as the view after each resize. It returns early while
// inner_ is null, since the base class can call it before init has made the container.
void ScrollView::onSizeChanged() {
  if (!inner_) return;
  const Size& view = getContentSize();
  const Size& innerSize = inner_->getContentSize();
  // A new view starts at the top-left of its container.
  const bool fresh = innerSize == Size::ZERO;
  inner_->setContentSize(Size(std::max(innerSize.width, view.width), std::max(innerSize.height, view.height)));
  if (fresh) {
    inner_->setPosition(Vec2(0.f, minPosition().y));
  } else {
    setInnerContainerPosition(inner_->getPosition());
  }
}

// Capped at 0 so that std::clamp gets a low bound no greater than its high one, even if the
// container is smaller than the view. A 300 high view on a 700 high container gives -400.
Vec2 ScrollView::minPosition() const {
  const Size& view = getContentSize();
  const Size& innerSize = inner_->getContentSize();
  return Vec2(std::min(0.f, view.width - innerSize.width), std::min(0.f, view.height - innerSize.height));
}

Vec2 ScrollView::clamped(const Vec2& position) const {
  const Vec2 low = minPosition();
  return Vec2(std::clamp(position.x, low.x, 0.f), std::clamp(position.y, low.y, 0.f));
}

// Filters scrollBy and the drag threshold; the jumps and setInnerContainerPosition do not use it,
// so they can move the container on either axis.
Vec2 ScrollView::alongDirection(const Vec2& delta) const {
  switch (direction_) {
    case Direction::NONE: return Vec2::ZERO;
    case Direction::VERTICAL: return Vec2(0.f, delta.y);
    case Direction::HORIZONTAL: return Vec2(delta.x, 0.f);
    case Direction::BOTH: break;
  }
  return delta;
}

void ScrollView::scrollBy(const Vec2& delta) { setInnerContainerPosition(inner_->getPosition() + alongDirection(delta)); }

// At y 0 the lower edges of container and view meet.
void ScrollView::jumpToBottom() { setInnerContainerPosition(Vec2(inner_->getPositionX(), 0.f)); }

void ScrollView::jumpToLeft() { setInnerContainerPosition(Vec2(0.f, inner_->getPositionY())); }

void ScrollView::jumpToRight() { setInnerContainerPosition(Vec2(minPosition().x, inner_->getPositionY())); }

// With a minimum y of -400, 25 percent gives -400 * 0.75 = -300, and 0 percent gives -400, the
// top.
void ScrollView::jumpToPercentVertical(float percent) {
  const float t = std::clamp(percent, 0.f, 100.f) / 100.f;
  setInnerContainerPosition(Vec2(inner_->getPositionX(), minPosition().y * (1.f - t)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  const float t = std::clamp(percent, 0.f, 100.f) / 100.f;
  setInnerContainerPosition(Vec2(minPosition().x * t, inner_->getPositionY()));
}

// The inverse of jumpToPercentVertical: y -300 with a minimum of -400 gives (1 - 0.75) * 100 = 25.
// When nothing can scroll the minimum is 0, and the test avoids dividing by it.
float ScrollView::getScrolledPercentVertical() const {
  const float low = minPosition().y;
  return low < 0.f ? (1.f - inner_->getPositionY() / low) * 100.f : 0.f;
}

float ScrollView::getScrolledPercentHorizontal() const {
  const float low = minPosition().x;
  return low < 0.f ? inner_->getPositionX() / low * 100.f : 0.f;
}

void ScrollView::setScrollBarPositionFromCorner(const Vec2& position) {
  verticalBarCorner_ = position;
  horizontalBarCorner_ = position;
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) { inner_->addChild(child, localZOrder, name); }

// A node that is not in the container, such as the container itself, is left to the base class to
// handle as the view's direct child.
void ScrollView::removeChild(Node* child, bool cleanup) {
  if (child && child->getParent() == inner_) {
    inner_->removeChild(child, cleanup);
  } else {
    Widget::removeChild(child, cleanup);
  }
}

void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }
const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }
size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }

// Receives the touches of widgets inside the container, passed up by propagateTouch. Until the
// finger has gone far enough the child keeps its press; from then on each move scrolls the view.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  switch (type) {
    case TouchEventType::BEGAN: dragging_ = false; return;
    case TouchEventType::MOVED: break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED: dragging_ = false; return;
  }
  if (!dragging_) {
    // Measured along the scroll direction, so a sideways slide on a button in a vertical view
    // counts as 0 and never takes the press away. A travel of exactly kDragThreshold is not yet a
    // drag.
    const Vec2 travelled = alongDirection(touch->getLocation() - touch->getStartLocation());
    if (travelled.length() <= kDragThreshold) return;
    dragging_ = true;
    // Makes the child drop its highlight and report CANCELED when the finger lifts, so a scroll
    // does not also click it.
    sender->yieldTouchToParent();
    // Catch up with the finger so the content stays under it.
    scrollBy(touch->getLocation() - touch->getStartLocation() - touch->getDelta());
  }
  scrollBy(touch->getDelta());
}

// A touch on the view itself has no child press to protect, so it scrolls from the first move
// without a threshold.
void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  Widget::onTouchMoved(touch, event);
  scrollBy(touch->getDelta());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  // Cleared before the base call, whose callbacks may remove this view.
  dragging_ = false;
  Widget::onTouchEnded(touch, event);
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
  const Size& view = getContentSize();
  // Pushed after the visibility return and popped under the same flag, so every push has its pop.
  if (clipping_) renderer->pushScissor(world.apply(Rect(Vec2::ZERO, view)));
  Widget::visit(renderer, parentToWorld);
  // Drawn after the children so the bars lie on top of them, and before the pop so they are
  // clipped too.
  if (scrollBarEnabled_) drawScrollBars(renderer, world);
  if (clipping_) renderer->popScissor();
}

void ScrollView::drawScrollBars(Renderer* renderer, const AffineTransform& world) const {
  const Size& view = getContentSize();
  const Size& content = inner_->getContentSize();
  // The bar fades with the view: opacity 102 at a displayed opacity of 128 gives 102 * 128 / 255 =
  // 51.
  const Color4B color(scrollBarColor_, static_cast<uint8_t>(scrollBarOpacity_ * getDisplayedOpacity() / 255));
  const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
  const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;

  const float trackHeight = view.height - 2.f * verticalBarCorner_.y;
  if (vertical && content.height > view.height && trackHeight > 0.f) {
    // The bar's share of the track equals the view's share of the content, but is never shorter
    // than the bar is wide. A 400 high view with corner y 20 has a track of 360; content of 1200
    // gives a length of 120.
    const float length = std::max(scrollBarWidth_, trackHeight * view.height / content.height);
    // In that example, at 50 percent the top is 400 - 20 - 240 * 0.5 = 260, so the bar spans 140
    // to 260.
    const float top = view.height - verticalBarCorner_.y - (trackHeight - length) * getScrolledPercentVertical() / 100.f;
    // The corner distance is measured to the bar's middle, hence the half width.
    const float x = view.width - verticalBarCorner_.x - scrollBarWidth_ * 0.5f;
    renderer->drawRect(world.apply(Rect(x, top - length, scrollBarWidth_, length)), color);
  }
  const float trackWidth = view.width - 2.f * horizontalBarCorner_.y;
  if (horizontal && content.width > view.width && trackWidth > 0.f) {
    const float length = std::max(scrollBarWidth_, trackWidth * view.width / content.width);
    // The corner's y insets the ends of this bar too, while its x becomes the height above the
    // bottom edge.
    const float left = horizontalBarCorner_.y + (trackWidth - length) * getScrolledPercentHorizontal() / 100.f;
    const float y = horizontalBarCorner_.x - scrollBarWidth_ * 0.5f;
    renderer->drawRect(world.apply(Rect(left, y, length, scrollBarWidth_)), color);
  }
}

}  // namespace ui
}  // namespace eng
