/*
 * Shows a texture, or a rectangle of it, over the node's content area. The init methods fetch or
 * take a texture, then set the texture rect, which also sets the content size. On each draw the
 * rect is compared with the picture: if it fits, one quad is sent to the renderer, otherwise the
 * visible area is cut into tiles with a quad for each piece. Both ways end in drawTexturePart,
 * which applies the flips and the blend. The tile path converts between node space (y up) and
 * texture space (y down), so textureAreaOf and nodeRectOf must stay exact inverses.
 */
#include "engine/Sprite.h"

#include <algorithm>  // min/max for tiles
#include <cmath>      // floor for tile indices

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {
namespace {

// A repeated picture smaller than this many tiles on screen is fine; beyond it we stop adding tiles.
constexpr int kMaxTiles = 20000;

}  // namespace

Sprite* Sprite::create(const std::string& contentPath) {
  return initialised(new Sprite(), [&](Sprite& s) { return s.initWithFile(contentPath); });
}

Sprite* Sprite::create(const std::string& contentPath, const Rect& rect) {
  return initialised(new Sprite(), [&](Sprite& s) {
    s.initWithFile(contentPath);
    // Has to follow initWithFile, which resets the rect to the whole picture.
    s.setTextureRect(rect);
    return true;
  });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return initialised(new Sprite(), [&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  return initialised(new Sprite(), [&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite::~Sprite() = default;

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& contentPath) {
  Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(contentPath);
  if (!texture) logError("sprite: picture '%s' is missing; the sprite stays empty", contentPath.c_str());
  return initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) {
  Rect whole = texture ? Rect(Vec2(), texture->getContentSize()) : Rect::ZERO;
  return initWithTexture(texture, whole);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  // The texture goes first because setTexture overwrites the rect; in the other order the caller's
  // rect would be lost.
  setTexture(texture);
  setTextureRect(rect);
  return true;
}

void Sprite::setTexture(const std::string& contentPath) {
  Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(contentPath);
  if (!texture) logError("sprite: picture '%s' is missing", contentPath.c_str());
  setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
  texture_ = texture;
  setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect::ZERO);
}

void Sprite::setTextureRect(const Rect& rect) {
  textureRect_ = rect;
  setContentSize(rect.size);
}

Color4B Sprite::vertexColor() const {
  const Color3B& c = getDisplayedColor();
  uint8_t a = getDisplayedOpacity();
  if (blend_ != BlendFunc::ALPHA_PREMULTIPLIED) return Color4B(c, a);
  // Adding 127 before the division rounds to nearest: 200 at opacity 128 gives (25600 + 127) / 255
  // = 100.
  auto pre = [a](uint8_t v) { return uint8_t((unsigned(v) * a + 127) / 255); };
  return Color4B(pre(c.r), pre(c.g), pre(c.b), a);
}

void Sprite::drawTexturePart(Renderer* renderer, const AffineTransform& nodeToWorld, const Rect& nodeRect,
                             const Rect& texRect, const Color4B& color) {
  float u0 = 0.f, u1 = 0.f, v0 = 0.f, v1 = 0.f;
  if (texture_) {
    float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
    u0 = texRect.getMinX() / w;
    u1 = texRect.getMaxX() / w;
    v0 = texRect.getMinY() / h;  // top row of the part
    v1 = texRect.getMaxY() / h;
  }
  // Swapping the coordinates mirrors the picture inside the quad while its corners stay put, so
  // position and size don't depend on the flips.
  if (flippedX_) std::swap(u0, u1);
  if (flippedY_) std::swap(v0, v1);
  // Corners run from bottom left through bottom right and top right to top left. The bottom ones
  // take v1, the lower edge of the part, because node y points up and texture y down.
  Vertex quad[4] = {
      {nodeToWorld.apply(Vec2(nodeRect.getMinX(), nodeRect.getMinY())), color, Vec2(u0, v1)},
      {nodeToWorld.apply(Vec2(nodeRect.getMaxX(), nodeRect.getMinY())), color, Vec2(u1, v1)},
      {nodeToWorld.apply(Vec2(nodeRect.getMaxX(), nodeRect.getMaxY())), color, Vec2(u1, v0)},
      {nodeToWorld.apply(Vec2(nodeRect.getMinX(), nodeRect.getMaxY())), color, Vec2(u0, v0)},
  };
  renderer->drawQuad(texture_, quad, blend_);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  const Size& size = getContentSize();
  if (size.width <= 0.f || size.height <= 0.f) return;
  Color4B color = vertexColor();
  // Fully transparent adds nothing when the source is weighted by its alpha.
  if (color.a == 0 && blend_.src == BlendFactor::SRC_ALPHA) return;
  // Without a texture this is true, so drawTiled can use texture_ without a check.
  bool inside = !texture_ || (textureRect_.getMinX() >= 0.f && textureRect_.getMinY() >= 0.f &&
                              textureRect_.getMaxX() <= float(texture_->getPixelsWide()) &&
                              textureRect_.getMaxY() <= float(texture_->getPixelsHigh()));
  if (inside) {
    drawTexturePart(renderer, nodeToWorld, Rect(Vec2(), size), textureRect_, color);
    return;
  }
  drawTiled(renderer, nodeToWorld, color);
}

// The rect reaches past the picture: repeat it, one quad per visible tile piece.
void Sprite::drawTiled(Renderer* renderer, const AffineTransform& nodeToWorld, const Color4B& color) {
  float texW = float(texture_->getPixelsWide()), texH = float(texture_->getPixelsHigh());
  if (texW <= 0.f || texH <= 0.f) return;
  // The visible part of the sprite, in node space.
  Rect visible = nodeToWorld.inverse().apply(renderer->getClipInDesign()).intersection(Rect(Vec2(), getContentSize()));
  if (visible.size.width <= 0.f || visible.size.height <= 0.f) return;
  TextureArea area = textureAreaOf(visible);
  // Floor, not a plain cast, keeps tiles left of or above the picture apart: with a 64 wide
  // texture, x = -10 lies in column -1, where a cast would give 0.
  long col0 = long(std::floor(area.minX / texW)), col1 = long(std::floor(area.maxX / texW));
  long row0 = long(std::floor(area.minY / texH)), row1 = long(std::floor(area.maxY / texH));
  // Shared by all sprites, so the warning is logged once per run and not on every frame.
  static bool warned = false;
  if (!warned && (col1 - col0 + 1) * (row1 - row0 + 1) > kMaxTiles) {
    warned = true;
    logWarn("sprite '%s': too many repeated tiles visible; drawing the first %d", texture_->getPath().c_str(), kMaxTiles);
  }
  int drawn = 0;
  for (long row = row0; row <= row1 && drawn < kMaxTiles; ++row) {
    // The limit counts visited tiles, including those skipped below as empty.
    for (long col = col0; col <= col1 && drawn < kMaxTiles; ++col, ++drawn) {
      float left = float(col) * texW, top = float(row) * texH;
      TextureArea piece{std::max(area.minX, left), std::max(area.minY, top), std::min(area.maxX, float(col + 1) * texW),
                        std::min(area.maxY, float(row + 1) * texH)};
      // An area ending exactly on a tile border reaches one column or row too far: 0 to 128 over
      // 64 wide tiles gives columns 0 to 2, and the last piece has no width.
      if (piece.maxX <= piece.minX || piece.maxY <= piece.minY) continue;
      // Moves the piece back into the picture's own range. For an area from 50 to 100 and 64 wide
      // tiles, column 0 takes texture x 50 to 64 and column 1 takes 0 to 36.
      Rect texPart(piece.minX - left, piece.minY - top, piece.maxX - piece.minX, piece.maxY - piece.minY);
      drawTexturePart(renderer, nodeToWorld, nodeRectOf(piece), texPart, color);
    }
  }
}

// Node x grows with texture x; node y grows against texture y (pictures are stored top row first).
// Flips mirror the mapping; drawTexturePart mirrors each piece's texture coordinates to match.
Sprite::TextureArea Sprite::textureAreaOf(const Rect& nodeRect) const {
  const Size& size = getContentSize();
  // Both mappings count one node unit as one texture pixel, which holds as long as the content
  // size equals the rect size, as setTextureRect leaves it.
  auto nodeXToTex = [&](float x) { return textureRect_.getMinX() + (flippedX_ ? size.width - x : x); };
  auto nodeYToTex = [&](float y) { return textureRect_.getMinY() + (flippedY_ ? y : size.height - y); };
  float txA = nodeXToTex(nodeRect.getMinX()), txB = nodeXToTex(nodeRect.getMaxX());
  float tyA = nodeYToTex(nodeRect.getMinY()), tyB = nodeYToTex(nodeRect.getMaxY());
  // A mirrored axis swaps the two ends, hence min and max. With height 100, a rect starting at 0
  // and no flip, node y 0 to 30 maps to 100 and 70, stored as 70 to 100.
  return TextureArea{std::min(txA, txB), std::min(tyA, tyB), std::max(txA, txB), std::max(tyA, tyB)};
}

// Back to node space (texture x -> node x, texture y -> node y).
Rect Sprite::nodeRectOf(const TextureArea& area) const {
  const Size& size = getContentSize();
  // On a mirrored axis the far texture edge becomes the near node edge, so the maximum is used.
  // Texture y 70 to 100 at height 100 without a flip gives node y = 100 - 100 = 0, undoing
  // textureAreaOf.
  float x = flippedX_ ? size.width - (area.maxX - textureRect_.getMinX()) : area.minX - textureRect_.getMinX();
  float y = flippedY_ ? area.minY - textureRect_.getMinY() : size.height - (area.maxY - textureRect_.getMinY());
  return Rect(x, y, area.maxX - area.minX, area.maxY - area.minY);
}

}  // namespace eng
