// Touch: one finger (on the desktop, the mouse) in design space, y up.
#pragma once

#include "engine/Types.h"

namespace eng {

class Touch {
 public:
  Touch() = default;
  Touch(int id, const Vec2& location) : id_(id), start_(location), previous_(location), location_(location) {}

  Vec2 getLocation() const { return location_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  // The host moves the finger; the previous location is kept for getDelta().
  void moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_ = 0;
  Vec2 start_;
  Vec2 previous_;
  Vec2 location_;
};

}  // namespace eng
