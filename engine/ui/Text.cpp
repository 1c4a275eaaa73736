/*
 * Shows a label as a widget by owning it and drawing it, without making it a child. Changes that
 * can alter the measured size go to the label and then through applySize, which takes the new size
 * and calls onSizeChanged to centre the label again. The setters and getters need a successful
 * init, which creates the label.
 */
#include "engine/ui/Text.h"

#include "engine/Label.h"

namespace eng {
namespace ui {
namespace {
const char* kDefaultFont = "Arial";
constexpr float kDefaultSize = 12.f;
}  // namespace

Text* Text::create() { return create("", kDefaultFont, kDefaultSize); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
  return initialised(new Text(), [&](Text& made) { return made.init(text, fontName, fontSize); });
}

Text::~Text() = default;


bool Text::init() { return init("", kDefaultFont, kDefaultSize); }

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
  if (!Widget::init()) return false;
  label_ = Label::createWithTTF(text, fontName, fontSize);
  if (!label_) return false;
  // Needs label_ in place, because it measures the label at once through getVirtualRendererSize.
  ignoreContentAdaptWithSize(true);
  return true;
}

void Text::setString(const std::string& text) {
  label_->setString(text);
  applySize();
}

const std::string& Text::getString() const { return label_->getString(); }

void Text::setFontSize(float size) {
  label_->setFontSize(size);
  applySize();
}

float Text::getFontSize() const { return label_->getFontSize(); }

void Text::setFontName(const std::string& name) {
  label_->setFontName(name);
  applySize();
}

const std::string& Text::getFontName() const { return label_->getFontName(); }

// Leaves the size alone, so no applySize. The widget's own colour reaches the label separately, at
// draw time.
void Text::setTextColor(const Color4B& color) { label_->setTextColor(color); }

const Color4B& Text::getTextColor() const { return label_->getTextColor(); }

void Text::enableOutline(const Color4B& color, int width) {
  label_->enableOutline(color, width);
  applySize();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) { label_->enableShadow(color, offset, blurRadius); }

void Text::disableEffect() {
  label_->disableEffect();
  applySize();
}

// The null test covers size requests made before init has created the label.
Size Text::getVirtualRendererSize() const { return label_ ? label_->getContentSize() : Size::ZERO; }

void Text::onSizeChanged() {
  if (!label_) return;
  const Size& size = getContentSize();
  // With a fixed widget size of 200 by 50 the label is placed at (100, 25), whatever the text
  // measures.
  label_->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
}

void Text::draw(Renderer* renderer, const AffineTransform& nodeToWorld) { drawRenderer(label_, renderer, nodeToWorld); }

}  // namespace ui
}  // namespace eng
