// EventMouse: the mouse wheel (or a touchpad's two-finger scroll) over a point of the screen.
#pragma once

#include "engine/Event.h"
#include "engine/Types.h"

namespace eng {

class EventMouse : public Event {
 public:
  // How far one notch scrolls a view, in design pixels.
  static constexpr float kPixelsPerNotch = 60.f;

  // scroll is in wheel notches: x > 0 to the right, y > 0 away from the player (up).
  EventMouse(const Vec2& location, const Vec2& scroll) : Event(Type::MOUSE), location_(location), scroll_(scroll) {}
  // Design space, y up.
  const Vec2& getLocation() const { return location_; }
  const Vec2& getScroll() const { return scroll_; }
  // The scroll as a drag of the content along x: the wheel turned up or the touchpad swiped left
  // moves the content to the right, as dragging it to the right would.
  float getHorizontalDragPixels() const { return (scroll_.y - scroll_.x) * kPixelsPerNotch; }

 private:
  Vec2 location_;
  Vec2 scroll_;
};

}  // namespace eng
