// ScrollView: a clipped window onto a larger inner container, scrolled by dragging.
//
// Children added to the scroll view go into the inner container. Dragging moves the container
// along the scroll direction, clamped so that it always covers the view. A drag that starts on a
// button inside scrolls too once it has moved a little; the button's touch then ends CANCELED.
// The mouse wheel over the view scrolls it too (a horizontal view takes the vertical wheel as well).
#pragma once

#include <cstdint>  // uint8_t opacity
#include <string>   // child names
#include <vector>   // the inner container's children

#include "engine/ui/Widget.h"

namespace eng {

class EventMouse;

namespace ui {

class ScrollView : public Widget {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  // How far (design pixels) a touch on a child must move before the view takes it as a drag.
  static constexpr float kDragThreshold = 8.f;

  // Never null.
  static ScrollView* create() { return ::eng::initialised(new ScrollView()); }
  bool init() override;

  void setDirection(Direction direction);
  Direction getDirection() const { return direction_; }

  Widget* getInnerContainer() const { return inner_; }
  // Never smaller than the view; a vertical list keeps its top in place.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const;
  // Clamped like a drag.
  void setInnerContainerPosition(const Vec2& position);
  const Vec2& getInnerContainerPosition() const;

  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // 0 = top / left, 100 = bottom / right.
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  // How far along the scroll is, 0 … 100 (0 = top / left).
  float getScrolledPercentVertical() const;
  float getScrolledPercentHorizontal() const;

  // The scroll bar: a thin bar along the right edge (vertical) or the bottom (horizontal),
  // always shown while the container is larger than the view.
  void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
  void setScrollBarWidth(float width) { scrollBarWidth_ = width; }
  void setScrollBarColor(const Color3B& color) { scrollBarColor_ = color; }
  void setScrollBarOpacity(uint8_t opacity) { scrollBarOpacity_ = opacity; }
  // The bar's distance from the view's corner: x from the edge it runs along, y from its ends.
  void setScrollBarPositionFromCorner(const Vec2& position);
  void setScrollBarPositionFromCornerForVertical(const Vec2& position) { verticalBarCorner_ = position; }
  void setScrollBarPositionFromCornerForHorizontal(const Vec2& position) { horizontalBarCorner_ = position; }

  void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingChildren() const override { return clipping_; }

  // Children go to the inner container.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  // The inner container's children (through a ScrollView pointer).
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const;
  Node* getChildByName(const std::string& name) const;
  Node* getChildByTag(int tag) const;

  void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
  void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

 protected:
  ScrollView() = default;
  void onSizeChanged() override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;

 private:
  void onWheel(EventMouse* event);
  // The part of a movement the direction allows.
  Vec2 alongDirection(const Vec2& delta) const;
  // Moves the container by a drag delta along the allowed axes.
  void scrollBy(const Vec2& delta);
  Vec2 clamped(const Vec2& position) const;
  // How far the container can move: min positions (max is 0, 0).
  Vec2 minPosition() const;
  void drawScrollBars(Renderer* renderer, const AffineTransform& world) const;

  Widget* inner_ = nullptr;
  Direction direction_ = Direction::VERTICAL;
  bool dragging_ = false;  // a touch on a child has become a drag
  bool clipping_ = true;
  bool scrollBarEnabled_ = true;
  float scrollBarWidth_ = 4.f;
  Color3B scrollBarColor_ = Color3B(52, 65, 87);
  uint8_t scrollBarOpacity_ = 102;
  Vec2 verticalBarCorner_ = Vec2(20.f, 20.f);
  Vec2 horizontalBarCorner_ = Vec2(20.f, 20.f);
};

}  // namespace ui
}  // namespace eng
