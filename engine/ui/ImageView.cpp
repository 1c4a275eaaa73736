/*
 * Shows one picture stretched over the widget's area. Loading or cropping calls applySize(), which
 * draws on getVirtualRendererSize(), and onSizeChanged() fits and centres the sprite; loaded_
 * decides whether there is a natural size and anything to draw.
 */
#include "engine/ui/ImageView.h"

#include "engine/Scale9Sprite.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType) {
  ImageView* view = create();
  // A missing picture gives an empty view (logged), as sprites do: content faults do not crash.
  view->loadTexture(imageFileName, texType);
  return view;
}

ImageView::~ImageView() = default;


bool ImageView::init() {
  if (!Widget::init()) return false;
  picture_ = createWidgetPicture();
  if (!picture_) return false;
  ignoreContentAdaptWithSize(true);
  return true;
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType) {
  // A view from create() already has its picture, so the base setup is not run twice.
  if (!picture_ && !ImageView::init()) return false;
  return loadTexture(imageFileName, texType);
}

bool ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
  loaded_ = loadWidgetPicture(picture_, fileName, texType);
  // Runs after a failed load as well, since the natural size has then become zero.
  applySize();
  return loaded_;
}

void ImageView::setTextureRect(const Rect& rect) {
  // Without a picture the rectangle is dropped, not kept for a later load.
  if (!loaded_) return;
  picture_->setTextureRect(rect);
  applySize();
}

void ImageView::setScale9Enabled(bool enabled) {
  scale9Enabled_ = enabled;
  picture_->setScale9Enabled(enabled);
  // Nine-slice leaves the size to the caller; otherwise it follows the picture.
  ignoreContentAdaptWithSize(!enabled);
}

void ImageView::setCapInsets(const Rect& insets) { picture_->setCapInsets(insets); }

Size ImageView::getVirtualRendererSize() const { return loaded_ ? picture_->getOriginalSize() : Size::ZERO; }

void ImageView::onSizeChanged() {
  if (!picture_) return;
  const Size& size = getContentSize();
  picture_->setContentSize(size);
  picture_->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
}

void ImageView::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (loaded_) drawRenderer(picture_, renderer, nodeToWorld);
}

}  // namespace ui
}  // namespace eng
