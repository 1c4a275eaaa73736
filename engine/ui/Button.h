// Button: normal, pressed and disabled pictures with an optional title; optionally nine-slice.
#pragma once

#include <string>  // picture paths, title

#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

namespace ui {

// Without a pressed picture the normal one grows by the zoom scale while pressed; without a
// disabled picture the normal one shows while disabled. Under the mouse pointer the normal
// picture grows a little (the hover look).
class Button : public Widget {
 public:
  static constexpr float kHoverGrowth = 0.05f;

  // Neither gives null: missing pictures are logged and leave the button empty.
  static Button* create();
  static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                        const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
  bool init() override;
  virtual bool init(const std::string& normalImage, const std::string& selectedImage = "",
                    const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

  void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                    TextureResType texType = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& file, TextureResType texType = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& file, TextureResType texType = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& file, TextureResType texType = TextureResType::LOCAL);
  // The normal picture's own size.
  Size getNormalTextureSize() const;

  // Nine-slice: the pictures stretch to the content size (setContentSize) keeping their corners.
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9Enabled_; }
  void setCapInsets(const Rect& insets);

  void setTitleText(const std::string& text);
  const std::string& getTitleText() const;
  void setTitleColor(const Color3B& color);
  const Color3B& getTitleColor() const { return titleColor_; }
  void setTitleFontSize(float size);
  // A font file ("fonts/x.ttf") or a system font name ("Arial Bold").
  void setTitleFontName(const std::string& fontName);
  // The title's label (null until a title is set).
  Label* getTitleRenderer() const { return title_; }

  // Grow the picture while pressed even when a pressed picture exists.
  void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
  void setZoomScale(float scale) { zoomScale_ = scale; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  Button() = default;
  ~Button() override;
  void onPressStateChangedToNormal() override { look_ = Look::Normal; }
  void onPressStateChangedToPressed() override { look_ = Look::Pressed; }
  void onPressStateChangedToDisabled() override { look_ = Look::Disabled; }
  Size getVirtualRendererSize() const override;
  void onSizeChanged() override;

 private:
  enum class Look { Normal, Pressed, Disabled };
  Scale9Sprite* currentRenderer(float& scale) const;
  Label* title();

  RefPtr<Scale9Sprite> normal_;
  RefPtr<Scale9Sprite> pressed_;
  RefPtr<Scale9Sprite> disabled_;
  bool normalLoaded_ = false;
  bool pressedLoaded_ = false;
  bool disabledLoaded_ = false;
  bool scale9Enabled_ = false;
  Look look_ = Look::Normal;
  bool pressedActionEnabled_ = false;
  float zoomScale_ = 0.1f;

  RefPtr<Label> title_;
  std::string titleFontName_ = "Arial";
  float titleFontSize_ = 14.f;
  Color3B titleColor_ = Color3B::WHITE;
};

}  // namespace ui
}  // namespace eng
