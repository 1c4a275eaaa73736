// ImageView: a picture as a widget, optionally nine-slice with a size of its own.
#pragma once

#include <string>  // picture path

#include "engine/ui/Widget.h"

namespace eng {

class Scale9Sprite;

namespace ui {

class ImageView : public Widget {
 public:
  ENG_CREATE_FUNC(ImageView)
  static ImageView* create(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
  bool init() override;
  // False when the picture cannot be loaded (the view still exists, empty).
  virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

  // False when the picture cannot be loaded.
  bool loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
  // A part of the picture, in texture pixels from its top-left.
  void setTextureRect(const Rect& rect);
  // Nine-slice: the picture stretches to the content size keeping its corners.
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9Enabled_; }
  void setCapInsets(const Rect& insets);
  Scale9Sprite* getVirtualRenderer() const { return picture_; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  ImageView() = default;
  ~ImageView() override;
  Size getVirtualRendererSize() const override;
  void onSizeChanged() override;

 private:
  Scale9Sprite* picture_ = nullptr;
  bool loaded_ = false;
  bool scale9Enabled_ = false;
};

}  // namespace ui
}  // namespace eng
