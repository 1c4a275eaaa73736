// MenuItem: a tappable entry of a Menu with a callback that fires once per completed tap.
#pragma once

#include <functional>  // the callback

#include "engine/Node.h"

namespace eng {

using ccMenuCallback = std::function<void(Ref* sender)>;

// Anchor (0.5, 0.5); the item's rectangle is its content size.
class MenuItem : public Node {
 public:
  void setCallback(const ccMenuCallback& callback) { callback_ = callback; }
  // Fires the callback when enabled (the Menu calls it when a tap ends on the item).
  virtual void activate();
  // Pressed look on and off.
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // A world (design-space) point over the item.
  bool containsWorldPoint(const Vec2& worldPoint) const;

 protected:
  MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

 private:
  ccMenuCallback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

}  // namespace eng
