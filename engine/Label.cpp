/*
 * Lays text out in design pixels and paints it into a texture that is drawn as one quad. Setters
 * that change measurements go through invalidate(), which lays the text out at once and updates
 * the content size; those that change only the look just mark the texture stale. Painting waits
 * until getTexture() is called, by draw() or directly: it reuses the cached picture or has
 * paintCanvas() make a new one. paintCanvas() also records the shadow margins that draw() needs to
 * place the quad, so the texture must be fetched before they are read.
 */
#include "engine/Label.h"

#include <SDL2/SDL.h>  // surfaces for the rendered text
#include <SDL2/SDL_ttf.h>  // glyph rendering

#include <algorithm>  // max, clamp
#include <cmath>      // ceil, lround

#include "engine/FontCache.h"
#include "engine/Renderer.h"
#include "engine/TextLayout.h"
#include "engine/Texture2D.h"

namespace eng {
namespace {

// Straight-alpha "over" of an RGBA picture onto the RGBA canvas at (x, y), alpha scaled by `alpha`.
void blendOver(SDL_Surface* canvas, SDL_Surface* picture, int x, int y, uint8_t alpha) {
  for (int py = 0; py < picture->h; ++py) {
    int cy = y + py;
    if (cy < 0 || cy >= canvas->h) continue;
    const uint8_t* src = static_cast<const uint8_t*>(picture->pixels) + size_t(py) * size_t(picture->pitch);
    uint8_t* dstRow = static_cast<uint8_t*>(canvas->pixels) + size_t(cy) * size_t(canvas->pitch);
    for (int px = 0; px < picture->w; ++px) {
      int cx = x + px;
      const uint8_t* s = src + size_t(px) * 4;
      // With s[3] = 128 and alpha = 255, sa is 128; over an opaque canvas pixel da is 127 and outA
      // 255, so a channel of 200 over 100 becomes (200*128 + 100*127) / 255 = 150.
      unsigned sa = unsigned(s[3]) * alpha / 255;
      // Skipping sa == 0 also keeps outA above zero, which the division below relies on.
      if (cx < 0 || cx >= canvas->w || sa == 0) continue;
      uint8_t* d = dstRow + size_t(cx) * 4;
      unsigned da = unsigned(d[3]) * (255 - sa) / 255;
      unsigned outA = sa + da;
      for (int k = 0; k < 3; ++k) d[k] = uint8_t((unsigned(s[k]) * sa + unsigned(d[k]) * da) / outA);
      d[3] = uint8_t(outA);
    }
  }
}

// Draws every run of the layout in one colour onto the canvas; (x, y) is the text area's top-left.
void drawLayer(SDL_Surface* canvas, const TextLayout& layout, int pixelSize, int outline, const Color4B& color,
               TextHAlignment align, int areaWidth, int x, int y) {
  // Glyphs are rendered opaque and color.a is applied once, in blendOver; putting it here too
  // would fade the text twice.
  SDL_Color fg{color.r, color.g, color.b, 255};
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    int lineX = x;
    // A 150-pixel line centred in a 200-pixel area starts 25 pixels in. A line wider than the area
    // gets a negative shift, and blendOver clips what leaves the canvas.
    if (align == TextHAlignment::CENTER) lineX += (areaWidth - line.width) / 2;
    if (align == TextHAlignment::RIGHT) lineX += areaWidth - line.width;
    int lineY = y + int(i) * layout.lineHeight;
    for (const TextRun& run : line.runs) {
      TTF_Font* font = FontCache::getInstance().open(run.fontFile, pixelSize, outline);
      // The ascent is read from the font without outline, so the outline and fill passes get the
      // same baseline shift.
      TTF_Font* plain = FontCache::getInstance().open(run.fontFile, pixelSize);
      if (!font || !plain || run.utf8.empty()) continue;
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), fg);
      if (!glyphs) continue;
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(glyphs);
      if (!rgba) continue;
      // Fallback fonts sit on the primary font's baseline.
      int baselineShift = layout.ascent - TTF_FontAscent(plain);
      // An outlined glyph picture has `outline` extra pixels on every side; stepping back by that
      // much keeps its letters centred under the plain ones drawn later at the same x and y.
      blendOver(canvas, rgba, lineX + run.x - outline, lineY + baselineShift - outline, color.a);
      SDL_FreeSurface(rgba);
    }
  }
}

}  // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label::~Label() = default;

bool Label::init() {
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFileOrName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  // The fields are set directly and followed by one invalidate(), so the text is laid out once
  // instead of once per setter.
  Label* label = create();
  label->text_ = text;
  label->fontName_ = fontFileOrName;
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->hAlignment_ = hAlignment;
  label->vAlignment_ = vAlignment;
  label->invalidate();
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  return createWithTTF(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  invalidate();
}

void Label::setFontName(const std::string& fontFileOrName) {
  fontName_ = fontFileOrName;
  invalidate();
}

void Label::setFontSize(float size) {
  fontSize_ = size;
  invalidate();
}

void Label::setTextColor(const Color4B& color) {
  if (color == textColor_) return;
  textColor_ = color;
  // Colour does not affect measurements, so the layout and content size stay valid and only the
  // picture is repainted.
  textureDirty_ = true;
}

void Label::enableOutline(const Color4B& color, int width) {
  outlineColor_ = color;
  outlineWidth_ = width > 0 ? width : 1;
  invalidate();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  shadow_ = true;
  shadowColor_ = color;
  shadowOffset_ = offset;
  // The content size leaves the shadow out, so no new layout is needed; paintCanvas() enlarges the
  // canvas instead.
  textureDirty_ = true;
}

void Label::disableEffect() {
  shadow_ = false;
  outlineWidth_ = 0;
  invalidate();
}

void Label::setDimensions(float width, float height) {
  dimensions_ = Size(std::max(width, 0.f), std::max(height, 0.f));
  invalidate();
}

void Label::setMaxLineWidth(float width) {
  maxLineWidth_ = std::max(width, 0.f);
  invalidate();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  hAlignment_ = h;
  vAlignment_ = v;
  textureDirty_ = true;
}

void Label::setLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  invalidate();
}

// There is no layout until the first invalidate(), so a label straight from create() reports 0
// here and 0 lines below.
float Label::getLineHeight() const { return layout_ ? float(layout_->lineHeight) : 0.f; }

int Label::getStringNumLines() const { return layout_ ? int(layout_->lines.size()) : 0; }

void Label::invalidate() {
  relayout();
  textureDirty_ = true;
}

TextStyle Label::styleAt(float scale) const {
  TextStyle style;
  style.fontFile = FontCache::getInstance().resolve(fontName_);
  style.pixelSize = std::max(1, int(std::lround(fontSize_ * scale)));
  style.outline = int(std::lround(float(outlineWidth_) * scale));
  // An explicit width takes precedence over the maximum line width; when neither is positive,
  // maxLineWidth stays 0 and lines do not wrap.
  float wrap = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
  // The outline takes room on both sides of the wrapped text. A wrap of 200 at scale 1.5 with
  // outline 2 gives 300 - 2*3 = 294. The floor of 1 keeps a very narrow area from turning into 0,
  // which means no wrapping.
  style.maxLineWidth = wrap > 0.f ? std::max(1.f, wrap * scale - 2.f * float(style.outline)) : 0.f;
  style.lineSpacing = lineSpacing_ * scale;
  return style;
}

void Label::relayout() {
  layout_ = std::make_unique<TextLayout>(layoutText(text_, styleAt(1.f)));
  float w = dimensions_.width > 0.f ? dimensions_.width : float(layout_->width + 2 * outlineWidth_);
  float h = dimensions_.height > 0.f ? dimensions_.height : float(layout_->height + 2 * outlineWidth_);
  // Empty text takes no room in a direction without a set dimension, even though the line height
  // or outline would otherwise add some.
  if (text_.empty() && dimensions_.width <= 0.f) w = 0.f;
  if (text_.empty() && dimensions_.height <= 0.f) h = 0.f;
  setContentSize(Size(w, h));
}

float Label::rasterScaleFor(float viewScale) {
  // Written as a negation so that NaN also gives 1.
  if (!(viewScale > 1.f)) return 1.f;
  // A view scale of 1.3 gives round(10.4) / 8 = 1.25. The cap of 8 bounds the texture size.
  return std::min(8.f, std::round(viewScale * 8.f) / 8.f);
}

Texture2D* Label::getTexture(float rasterScale) {
  if (!textureDirty_ && rasterScale == textureScale_) return texture_;
  // Cleared before painting, so a null result is cached as well: empty text or a failed paint is
  // not tried again until the label changes or another scale is asked for.
  textureDirty_ = false;
  textureScale_ = rasterScale;
  texture_ = nullptr;
  const Size& size = getContentSize();
  // Rounded up so that a fractional content size does not cut off the last column or row.
  int width = int(std::ceil(size.width * rasterScale)), height = int(std::ceil(size.height * rasterScale));
  if (text_.empty() || !layout_ || layout_->lines.empty() || width <= 0 || height <= 0) return nullptr;
  SDL_Surface* canvas = paintCanvas(width, height, rasterScale);
  if (!canvas) return nullptr;
  texture_ = Texture2D::createWithSurface(canvas, "label");
  SDL_FreeSurface(canvas);
  return texture_;
}

// The text drawn on a new RGBA surface (caller frees): shadow, outline, then the glyphs.
SDL_Surface* Label::paintCanvas(int width, int height, float scale) {
  // At the design size the layout made for the content size is the one painted.
  std::unique_ptr<TextLayout> scaled;
  // Laying out again at the larger size measures the real glyphs at that size. The content size
  // still comes from layout_, so node geometry does not depend on the window.
  if (scale != 1.f) scaled = std::make_unique<TextLayout>(layoutText(text_, styleAt(scale)));
  const TextLayout& layout = scaled ? *scaled : *layout_;
  const int outline = scaled ? styleAt(scale).outline : outlineWidth_;
  // Room for the shadow beyond the content rectangle.
  int shadowX = shadow_ ? int(std::lround(shadowOffset_.width * scale)) : 0;
  // Offsets have y pointing up while canvas rows run down, hence the minus sign.
  int shadowY = shadow_ ? int(std::lround(-shadowOffset_.height * scale)) : 0;
  // Only a shadow going left or up moves the text. An offset of (-3, 4) at scale 1 gives shadowX =
  // -3 and shadowY = -4, so the margins are 3 and 4 and the shadow starts where the canvas does.
  int marginLeft = std::max(0, -shadowX), marginTop = std::max(0, -shadowY);
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, width + std::abs(shadowX), height + std::abs(shadowY), 32, SDL_PIXELFORMAT_RGBA32);
  if (!canvas) return nullptr;
  SDL_FillRect(canvas, nullptr, 0);
  int textH = layout.height + 2 * outline;
  int areaW = width - 2 * outline;
  // With height 100 and textH 40, CENTER gives 30 and BOTTOM 60. Text taller than a set height
  // gives a negative top and is clipped.
  int top = vAlignment_ == TextVAlignment::TOP ? 0 : vAlignment_ == TextVAlignment::CENTER ? (height - textH) / 2 : height - textH;
  int x = marginLeft + outline, y = marginTop + top + outline;
  // Must stay the same formula as in styleAt(), or the glyphs drawn would not fit the measured run
  // positions.
  int pixelSize = std::max(1, int(std::lround(fontSize_ * scale)));
  if (shadow_) {
    drawLayer(canvas, layout, pixelSize, outline, shadowColor_, hAlignment_, areaW, x + shadowX, y + shadowY);
  }
  // The order matters: the outline pass also covers the glyph interiors, and the fill then paints
  // over them.
  if (outline > 0) drawLayer(canvas, layout, pixelSize, outline, outlineColor_, hAlignment_, areaW, x, y);
  drawLayer(canvas, layout, pixelSize, 0, textColor_, hAlignment_, areaW, x, y);
  textureMarginLeft_ = marginLeft;
  textureMarginTop_ = marginTop;
  return canvas;
}

void Label::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  // The node's tint and opacity travel in the vertices, apart from textColor_ in the picture, so
  // fading a label does not repaint it.
  Color4B color(getDisplayedColor(), getDisplayedOpacity());
  if (color.a == 0) return;
  const float scale = rasterScaleFor(renderer ? renderer->getViewScale() : 1.f);
  Texture2D* texture = getTexture(scale);
  if (!texture) return;
  const Size& size = getContentSize();
  // The texture may reach past the content rectangle (shadow margins); it holds scale output
  // pixels per design pixel.
  float left = -float(textureMarginLeft_) / scale;
  // Margins are output pixels, so they are divided by the scale: 5 pixels at 1.25 move the edge by
  // 4 design units. The right and bottom edges come from the texture's own size, which keeps one
  // texel per output pixel despite the rounding up.
  float top = size.height + float(textureMarginTop_) / scale;
  float right = left + float(texture->getPixelsWide()) / scale;
  float bottom = top - float(texture->getPixelsHigh()) / scale;
  Vertex quad[4] = {
      {nodeToWorld.apply(Vec2(left, bottom)), color, Vec2(0.f, 1.f)},
      {nodeToWorld.apply(Vec2(right, bottom)), color, Vec2(1.f, 1.f)},
      {nodeToWorld.apply(Vec2(right, top)), color, Vec2(1.f, 0.f)},
      {nodeToWorld.apply(Vec2(left, top)), color, Vec2(0.f, 0.f)},
  };
  renderer->drawQuad(texture, quad, blend_);
}

}  // namespace eng
