// A textured rectangle: a picture or a part of one, tinted by the node's colour and opacity.
#pragma once

#include <string>  // picture paths

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

namespace eng {

// Anchor (0.5, 0.5); content size = texture rect size. A texture rect larger than the picture
// repeats it (drawn as tiles, only the visible ones).
class Sprite : public Node {
 public:
  // Never null.
  static Sprite* create() { return ::eng::initialised(new Sprite()); }
  // None of these gives null. A missing or unreadable picture gives an empty sprite (logged, and
  // getTexture() null): content faults must not crash the game.
  static Sprite* create(const std::string& contentPath);
  static Sprite* create(const std::string& contentPath, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
  ~Sprite() override;

  bool init() override;
  virtual bool initWithFile(const std::string& contentPath);
  virtual bool initWithTexture(Texture2D* texture);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect);

  // Resets the texture rect to the whole picture.
  virtual void setTexture(const std::string& contentPath);
  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }
  // In texture pixels, origin at the picture's top-left; also sets the content size.
  virtual void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return textureRect_; }

  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  void setFlippedY(bool flipped) { flippedY_ = flipped; }
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
  // The vertex colour for the current blend (premultiplied when the blend wants it).
  Color4B vertexColor() const;
  // Draws a part of the texture (texture pixels, y down) over a node-space rectangle.
  void drawTexturePart(Renderer* renderer, const AffineTransform& nodeToWorld, const Rect& nodeRect,
                       const Rect& texRect, const Color4B& color);

 private:
  // Bounds in texture pixels, repeating past the picture (y down).
  struct TextureArea {
    float minX, minY, maxX, maxY;
  };
  void drawTiled(Renderer* renderer, const AffineTransform& nodeToWorld, const Color4B& color);
  TextureArea textureAreaOf(const Rect& nodeRect) const;
  Rect nodeRectOf(const TextureArea& area) const;

  RefPtr<Texture2D> texture_;
  Rect textureRect_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace eng
