/*
 * Shows a menu item as one of up to three sprites, picked anew at each draw from the item's
 * enabled and selected state. Both creators end in initWithNormalImage, which fills the pictures
 * through one loader; an empty path or a failed load leaves that picture null. The sprites are
 * held by reference and not added as children, so draw itself hands them the item's opacity,
 * colour and transform.
 */
#include "engine/MenuItemImage.h"

#include "engine/Sprite.h"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback) {
  return create(normalImage, selectedImage, "", callback);
}

MenuItemImage::~MenuItemImage() = default;

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback) {
  return initialised(new MenuItemImage(), [&](MenuItemImage& made) {
    return made.initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
  });
}


bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback) {
  if (!MenuItem::init()) return false;
  setCallback(callback);
  setNormalImage(normalImage);
  setSelectedImage(selectedImage);
  setDisabledImage(disabledImage);
  return true;
}

void MenuItemImage::load(RefPtr<Sprite>& picture, const std::string& file) {
  picture = file.empty() ? nullptr : Sprite::create(file);
  if (!picture) return;
  // With a zero anchor the picture's lower-left corner lies on the item's origin, so it covers the
  // content rectangle.
  picture->setAnchorPoint(Vec2::ZERO);
}

void MenuItemImage::setNormalImage(const std::string& file) {
  load(normal_, file);
  // The normal picture alone sets the size; without it the size is zero, whatever the other
  // pictures measure.
  setContentSize(normal_ ? normal_->getContentSize() : Size::ZERO);
}

void MenuItemImage::setSelectedImage(const std::string& file) { load(selected_, file); }

void MenuItemImage::setDisabledImage(const std::string& file) { load(disabled_, file); }

Sprite* MenuItemImage::shown() const {
  // Disabled is tested first, so an item both disabled and selected shows its disabled picture.
  if (!isEnabled() && disabled_) return disabled_;
  if (isSelected() && selected_) return selected_;
  return normal_;
}

void MenuItemImage::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  Sprite* picture = shown();
  if (!picture) return;
  picture->setOpacity(getDisplayedOpacity());
  picture->setColor(getDisplayedColor());
  picture->visit(renderer, nodeToWorld);
}

}  // namespace eng
