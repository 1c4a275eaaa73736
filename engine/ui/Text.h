// Text: a label as a widget (font file or system font name, size, colour, outline, shadow).
#pragma once

#include <string>  // the text and font

#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng {

namespace ui {

class Text : public Widget {
 public:
  // Neither gives null.
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontName, float fontSize);
  bool init() override;
  virtual bool init(const std::string& text, const std::string& fontName, float fontSize);

  void setString(const std::string& text);
  const std::string& getString() const;
  void setFontSize(float size);
  float getFontSize() const;
  void setFontName(const std::string& name);
  const std::string& getFontName() const;
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const;
  void enableOutline(const Color4B& color, int width = 1);
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2.f, -2.f), int blurRadius = 0);
  void disableEffect();
  // A text area: lines wrap at its width; the widget takes its size.
  Label* getVirtualRenderer() const { return label_; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  Text() = default;
  ~Text() override;
  Size getVirtualRendererSize() const override;
  void onSizeChanged() override;

 private:
  RefPtr<Label> label_;
};

}  // namespace ui
}  // namespace eng
