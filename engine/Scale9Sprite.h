// A nine-slice picture: corners keep their size, edges and centre stretch to the content size.
#pragma once

#include <string>  // picture paths

#include "engine/Sprite.h"

namespace eng {

// Cap insets are in texture pixels from the texture rect's left and top (origin) with the
// centre's size; a zero rectangle cuts the picture in thirds.
class Scale9Sprite : public Sprite {
 public:
  // None of these gives null: a missing picture is logged and leaves it empty.
  static Scale9Sprite* create() { return ::eng::initialised(new Scale9Sprite()); }
  static Scale9Sprite* create(const std::string& contentPath, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& capInsets = Rect::ZERO);

  void setCapInsets(const Rect& insets);
  // Off: draws as a plain stretched sprite.
  void setScale9Enabled(bool enabled) { scale9Enabled_ = enabled; }
  bool isScale9Enabled() const { return scale9Enabled_; }
  // The picture's own size (the texture rect).
  Size getOriginalSize() const { return getTextureRect().size; }

  void setTexture(Texture2D* texture) override;
  void setTexture(const std::string& contentPath) override;
  void setTextureRect(const Rect& rect) override;
  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  Scale9Sprite();

 private:
  Rect effectiveInsets() const;

  Rect capInsets_;
  bool scale9Enabled_ = true;
};

}  // namespace eng
