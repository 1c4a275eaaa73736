#include "engine/MenuItem.h"

namespace eng {

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove the menu (a scene change); keep the item until it returns.
  retain();
  auto callback = callback_;
  callback(this);
  release();
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
  const Size& size = getContentSize();
  return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

}  // namespace eng
