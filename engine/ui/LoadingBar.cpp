/*
 * Draws a picture filled to a percentage of the widget's width, from either end. Percent,
 * direction and size changes all lead to onSizeChanged(), which sets the sprite's anchor,
 * position, texture part and size afresh from the stored values.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>  // clamp
#include <cmath>      // isfinite

#include "engine/Scale9Sprite.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
  return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage) {
  LoadingBar* bar = create();
  bar->loadTexture(textureName, texType);
  bar->setPercent(percentage);
  return bar;
}


bool LoadingBar::init() {
  if (!Widget::init()) return false;
  bar_ = createWidgetPicture();
  if (!bar_) return false;
  ignoreContentAdaptWithSize(true);
  return true;
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType texType) {
  loaded_ = loadWidgetPicture(bar_, texture, texType);
  // The whole picture's size is kept apart because the sprite may later show only part of it,
  // while the widget's natural size must not shrink with the percentage.
  textureSize_ = loaded_ ? bar_->getOriginalSize() : Size::ZERO;
  applySize();
}

void LoadingBar::setPercent(float percent) {
  // NaN would pass through clamp, so non-finite values become 0 first; that includes positive
  // infinity.
  percent_ = std::isfinite(percent) ? std::clamp(percent, 0.f, 100.f) : 0.f;
  onSizeChanged();
}

void LoadingBar::setDirection(Direction direction) {
  direction_ = direction;
  onSizeChanged();
}

void LoadingBar::setScale9Enabled(bool enabled) {
  scale9Enabled_ = enabled;
  bar_->setScale9Enabled(enabled);
  ignoreContentAdaptWithSize(!enabled);
}

void LoadingBar::setCapInsets(const Rect& insets) { bar_->setCapInsets(insets); }

Size LoadingBar::getVirtualRendererSize() const { return textureSize_; }

void LoadingBar::onSizeChanged() {
  if (!loaded_) return;
  const Size& size = getContentSize();
  const float fraction = percent_ / 100.f;
  const bool fromLeft = direction_ == Direction::LEFT;
  // The anchor sits on the end that stays put, so the bar grows away from it: x 0 from the left,
  // the full width from the right.
  bar_->setAnchorPoint(Vec2(fromLeft ? 0.f : 1.f, 0.5f));
  bar_->setPosition(Vec2(fromLeft ? 0.f : size.width, size.height * 0.5f));
  if (scale9Enabled_) {
    // The nine-slice bar shrinks; its ends keep their shape.
    bar_->setTextureRect(Rect(Vec2::ZERO, textureSize_));
    // The texture part was just reset to the whole picture, as plain mode may have left it cut.
    bar_->setContentSize(Size(size.width * fraction, size.height));
    return;
  }
  // The plain bar shows the matching part of the picture, stretched to the widget's size.
  const float shownWidth = textureSize_.width * fraction;
  // For a 200 px picture at 25 percent, 50 px are shown: from x 0 when filling from the left, from
  // x 150 otherwise. On a 300 wide widget they cover 75.
  bar_->setTextureRect(Rect(fromLeft ? 0.f : textureSize_.width - shownWidth, 0.f, shownWidth, textureSize_.height));
  bar_->setContentSize(Size(size.width * fraction, size.height));
}

void LoadingBar::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (loaded_ && percent_ > 0.f) drawRenderer(bar_, renderer, nodeToWorld);
}

}  // namespace ui
}  // namespace eng
