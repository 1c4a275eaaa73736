#include "engine/ui/WidgetPicture.h"

#include "engine/Log.h"
#include "engine/Scale9Sprite.h"

namespace eng {
namespace ui {

RefPtr<Scale9Sprite> createWidgetPicture() {
  RefPtr<Scale9Sprite> picture = Scale9Sprite::create();
  picture->setScale9Enabled(false);
  return picture;
}

bool loadWidgetPicture(Scale9Sprite* picture, const std::string& file, Widget::TextureResType texType) {
  if (!picture) return false;
  if (texType == Widget::TextureResType::PLIST) logWarn("%s: sprite sheets are not supported, loading it as a file", file.c_str());
  if (file.empty()) return false;
  // A missing file leaves the sprite empty (the sprite logs it).
  picture->setTexture(file);
  return picture->getTexture() != nullptr;
}

}  // namespace ui
}  // namespace eng
