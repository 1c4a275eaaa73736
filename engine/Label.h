// Text from TrueType fonts: colour, outline, shadow, alignment, wrapping; Hangul always draws.
#pragma once

#include <memory>  // the laid-out text
#include <string>  // text and font names

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

struct SDL_Surface;

namespace eng {

struct TextLayout;
struct TextStyle;

// Anchor (0.5, 0.5). Content size is the measured text (the outline adds its width on every
// side), or the dimensions when set. The font is a content-path file ("fonts/x.ttf"; missing
// files fall back to the system) or a system font name ("Arial Bold", matched through
// fontconfig). Glyphs the font lacks (Korean in a Latin font) come from a font that has them.
// The rendered texture is kept until the text or its style changes.
class Label : public Node {
 public:
  // Never null.
  static Label* create() { return ::eng::initialised(new Label()); }
  // Neither gives null (a font that cannot be opened is logged and draws nothing).
  static Label* createWithTTF(const std::string& text, const std::string& fontFileOrName, float fontSize,
                              const Size& dimensions = Size::ZERO,
                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);
  ~Label() override;
  bool init() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontName(const std::string& fontFileOrName);
  const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }

  // width <= 0 keeps the default (1 for outlines).
  void enableOutline(const Color4B& color, int width = -1);
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2.f, -2.f), int blurRadius = 0);
  void disableEffect();
  int getOutlineSize() const { return outlineWidth_; }

  // A text area: lines wrap at the width (0 = no wrap); height 0 = as tall as the text.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }
  void setAlignment(TextHAlignment h);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlignment_, v); }
  TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
  TextVAlignment getVerticalAlignment() const { return vAlignment_; }
  // Extra pixels between lines.
  void setLineSpacing(float spacing);
  float getLineHeight() const;
  int getStringNumLines() const;

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
  // The rendered text (rebuilt when needed); null for empty text. Tests read its pixels.
  // rasterScale > 1 paints it with that many output pixels per design pixel (a window larger
  // than 1280x720), sharp instead of a small picture stretched; the layout stays in design pixels.
  Texture2D* getTexture(float rasterScale = 1.f);
  // The scale a label is painted at for a renderer's view scale: 1 up to 1280x720, else the view
  // scale in steps of 1/8 (so that resizing a window does not repaint every label every frame).
  static float rasterScaleFor(float viewScale);

 protected:
  Label();

 private:
  void relayout();
  void invalidate();
  TextStyle styleAt(float scale) const;
  SDL_Surface* paintCanvas(int width, int height, float scale);

  std::string text_;
  std::string fontName_;
  float fontSize_ = 12.f;
  Color4B textColor_ = Color4B::WHITE;
  Color4B outlineColor_ = Color4B::BLACK;
  int outlineWidth_ = 0;
  bool shadow_ = false;
  Color4B shadowColor_ = Color4B::BLACK;
  Size shadowOffset_;
  Size dimensions_;
  float maxLineWidth_ = 0.f;
  float lineSpacing_ = 0.f;
  TextHAlignment hAlignment_ = TextHAlignment::LEFT;
  TextVAlignment vAlignment_ = TextVAlignment::TOP;
  BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  std::unique_ptr<TextLayout> layout_;
  RefPtr<Texture2D> texture_;
  bool textureDirty_ = true;
  int textureMarginLeft_ = 0;
  int textureMarginTop_ = 0;
  float textureScale_ = 1.f;
};

}  // namespace eng
