/*
 * Shows one of three pictures and an optional title. The press callbacks only record look_; draw()
 * asks currentRenderer() each time for the picture and scale that go with it. The button's natural
 * size comes from the normal picture, or from the title without one, and onSizeChanged() fits the
 * pictures and title to the resulting content size.
 */
#include "engine/ui/Button.h"

#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

Button* Button::create() { return create(""); }

Button* Button::create(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                       TextureResType texType) {
  return initialised(new Button(), [&](Button& made) {
    return made.init(normalImage, selectedImage, disableImage, texType);
  });
}

Button::~Button() = default;

bool Button::init() { return init(""); }

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType) {
  if (!Widget::init()) return false;
  // All three pictures must exist before the calls below, which load into them and lay them out.
  normal_ = createWidgetPicture();
  pressed_ = createWidgetPicture();
  disabled_ = createWidgetPicture();
  ignoreContentAdaptWithSize(true);
  loadTextures(normalImage, selectedImage, disableImage, texType);
  setTouchEnabled(true);
  return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
  loadTextureNormal(normal, texType);
  loadTexturePressed(selected, texType);
  loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& file, TextureResType texType) {
  normalLoaded_ = loadWidgetPicture(normal_, file, texType);
  // The normal picture sets the natural size, so the size is worked out again; the other two
  // loaders only fit their picture to the size already there.
  applySize();
}

void Button::loadTexturePressed(const std::string& file, TextureResType texType) {
  pressedLoaded_ = loadWidgetPicture(pressed_, file, texType);
  onSizeChanged();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType texType) {
  disabledLoaded_ = loadWidgetPicture(disabled_, file, texType);
  onSizeChanged();
}

Size Button::getNormalTextureSize() const { return normalLoaded_ ? normal_->getOriginalSize() : Size::ZERO; }

Size Button::getVirtualRendererSize() const {
  if (normalLoaded_) return normal_->getOriginalSize();
  return title_ ? title_->getContentSize() : Size::ZERO;
}

void Button::setScale9Enabled(bool enabled) {
  scale9Enabled_ = enabled;
  for (Scale9Sprite* picture : {normal_, pressed_, disabled_}) picture->setScale9Enabled(enabled);
  // With nine-slice on, the content size is the caller's to choose; switching it off goes back to
  // the natural size.
  ignoreContentAdaptWithSize(!enabled);
}

void Button::setCapInsets(const Rect& insets) {
  for (Scale9Sprite* picture : {normal_, pressed_, disabled_}) picture->setCapInsets(insets);
}

void Button::onSizeChanged() {
  // Every picture fills the button (the pressed and disabled ones stretch to the normal size).
  const Size& size = getContentSize();
  for (Scale9Sprite* picture : {normal_, pressed_, disabled_}) {
    // The pictures are null until init() creates them, so a size change before that skips them.
    if (!picture) continue;
    picture->setContentSize(size);
    picture->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
  }
  if (title_) title_->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
}

Label* Button::title() {
  // The label is made on first need from the stored font, size and colour, so those setters work
  // before any text is set.
  if (title_) return title_;
  title_ = Label::createWithTTF("", titleFontName_, titleFontSize_);
  title_->setTextColor(Color4B(titleColor_, 255));
  onSizeChanged();
  return title_;
}

void Button::setTitleText(const std::string& text) {
  if (Label* label = title()) label->setString(text);
  // Without a normal picture the title is the natural size, so a new text can resize the button.
  // The font setters do the same.
  if (!normalLoaded_) applySize();
}

const std::string& Button::getTitleText() const {
  // The function returns a reference, so the empty case needs a string that outlives the call.
  static const std::string none;
  return title_ ? title_->getString() : none;
}

void Button::setTitleColor(const Color3B& color) {
  titleColor_ = color;
  if (title_) title_->setTextColor(Color4B(color, 255));
}

void Button::setTitleFontSize(float size) {
  titleFontSize_ = size;
  if (title_) title_->setFontSize(size);
  if (!normalLoaded_) applySize();
}

void Button::setTitleFontName(const std::string& fontName) {
  titleFontName_ = fontName;
  if (title_) title_->setFontName(fontName);
  if (!normalLoaded_) applySize();
}

Scale9Sprite* Button::currentRenderer(float& scale) const {
  scale = 1.f;
  switch (look_) {
    case Look::Disabled:
      // Without a disabled picture, control falls to the last line and the normal one shows at
      // scale 1.
      if (disabledLoaded_) return disabled_;
      break;
    case Look::Pressed:
      // With the default zoom scale of 0.1 the picture is drawn at 1.1. A loaded pressed picture
      // stays at 1 unless the pressed action is enabled.
      if (!pressedLoaded_ || pressedActionEnabled_) scale = 1.f + zoomScale_;
      if (pressedLoaded_) return pressed_;
      break;
    case Look::Normal:
      // Hover growth applies in the normal look alone, giving 1.05, and never adds to the pressed
      // zoom.
      if (isHovered()) scale = 1.f + kHoverGrowth;
      break;
  }
  return normalLoaded_ ? normal_ : nullptr;
}

void Button::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  float scale = 1.f;
  Scale9Sprite* picture = currentRenderer(scale);
  if (picture) {
    // Set on every draw because the normal picture serves several looks and would otherwise keep
    // the scale of the last one.
    picture->setScale(scale);
    drawRenderer(picture, renderer, nodeToWorld);
  }
  // Drawn after the picture to lie on top, and without the picture's scale.
  if (title_ && !title_->getString().empty()) drawRenderer(title_, renderer, nodeToWorld);
}

}  // namespace ui
}  // namespace eng
