// ImageView: a picture as a widget, optionally nine-slice with a size of its own.
#pragma once

#include <string>  // picture path

#include "engine/RefPtr.h"
#include "engine/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

namespace ui {

class ImageView : public Widget {
 public:
  // None of these gives null: a missing picture is logged and leaves it empty.
  static ImageView* create() { return ::eng::initialised(new ImageView()); }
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
  RefPtr<Scale9Sprite> picture_;
  bool loaded_ = false;
  bool scale9Enabled_ = false;
};

}  // namespace ui
}  // namespace eng
