/*
 * Draws a picture as up to nine parts, so that a node can be resized without distorting the
 * picture's corners. The cap insets are stored as given and turned into valid cuts at each draw,
 * from the texture rect of that moment. draw() lays matching column and row edges over the texture
 * and the node, then hands each non-empty cell to drawTexturePart. The setters wrap the Sprite
 * ones to restore the node's size afterwards.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>  // clamp of the insets

namespace eng {

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create(const std::string& contentPath, const Rect& capInsets) {
  Scale9Sprite* sprite = create();
  sprite->initWithFile(contentPath);
  sprite->setCapInsets(capInsets);
  return sprite;
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& capInsets) {
  Scale9Sprite* sprite = create();
  sprite->initWithTexture(texture);
  sprite->setCapInsets(capInsets);
  return sprite;
}

// Not checked here: effectiveInsets() fits them to the picture at draw time, so they may be set
// before the picture or outlive a change of it.
void Scale9Sprite::setCapInsets(const Rect& insets) { capInsets_ = insets; }

// A new picture keeps the node's size; only the first one sets it.
void Scale9Sprite::setTexture(Texture2D* texture) {
  Size keep = getContentSize();
  // Must be read before the base call, which replaces the texture.
  bool hadPicture = getTexture() != nullptr;
  Sprite::setTexture(texture);
  if (hadPicture) setContentSize(keep);
}

// Overriding the pointer overload hides the base's path overload by name; this forwarder keeps
// both callable on a Scale9Sprite.
void Scale9Sprite::setTexture(const std::string& contentPath) { Sprite::setTexture(contentPath); }

void Scale9Sprite::setTextureRect(const Rect& rect) {
  Size keep = getContentSize();
  // Here the size decides, not the picture: a node with any width or height keeps it, a 0 x 0 one
  // takes what the base call gives.
  bool hadSize = keep.width > 0.f || keep.height > 0.f;
  Sprite::setTextureRect(rect);
  if (hadSize && getTexture()) setContentSize(keep);
}

Rect Scale9Sprite::effectiveInsets() const {
  Size original = getOriginalSize();
  // One empty side is enough to fall back to thirds: a 30x30 picture is then cut at 10 and 20 both
  // ways.
  if (capInsets_.size.width <= 0.f || capInsets_.size.height <= 0.f) {
    return Rect(original.width / 3.f, original.height / 3.f, original.width / 3.f, original.height / 3.f);
  }
  // The origin is clamped first, so the room left for the centre is never negative. In a picture
  // 30 wide, insets with x 10 and width 40 get a centre of 20 and no right column.
  float x = std::clamp(capInsets_.getMinX(), 0.f, original.width);
  float y = std::clamp(capInsets_.getMinY(), 0.f, original.height);
  return Rect(x, y, std::clamp(capInsets_.size.width, 0.f, original.width - x),
              std::clamp(capInsets_.size.height, 0.f, original.height - y));
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  const Size& size = getContentSize();
  if (!scale9Enabled_ || !getTexture() || size.width <= 0.f || size.height <= 0.f) {
    Sprite::draw(renderer, nodeToWorld);
    return;
  }
  Color4B color = vertexColor();
  // With SRC_ALPHA as source factor a zero alpha adds nothing; other source factors can still add
  // colour, so they go on.
  if (color.a == 0 && getBlendFunc().src == BlendFactor::SRC_ALPHA) return;
  const Rect& tex = getTextureRect();
  Rect in = effectiveInsets();
  // Texture columns/rows (y down) and node columns/rows (y up); corners keep their size unless the
  // node is smaller than both corners, then they shrink evenly.
  float texX[4] = {0.f, in.getMinX(), in.getMaxX(), tex.size.width};
  float texY[4] = {0.f, in.getMinY(), in.getMaxY(), tex.size.height};
  float left = texX[1], right = tex.size.width - texX[2];
  float top = texY[1], bottom = tex.size.height - texY[2];
  // A node 10 wide with corners of 10 and 10 gives 0.5: the corners become 5 each and the middle
  // column vanishes.
  float sx = (left + right > size.width && left + right > 0.f) ? size.width / (left + right) : 1.f;
  float sy = (top + bottom > size.height && top + bottom > 0.f) ? size.height / (top + bottom) : 1.f;
  // A 30x30 picture cut in thirds on a 100x50 node gives columns 0, 10, 90, 100 and rows 50, 40,
  // 10, 0.
  float nodeX[4] = {0.f, left * sx, size.width - right * sx, size.width};
  float nodeY[4] = {size.height, size.height - top * sy, bottom * sy, 0.f};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect texPart(tex.getMinX() + texX[col], tex.getMinY() + texY[row], texX[col + 1] - texX[col], texY[row + 1] - texY[row]);
      // Rows run from the top down, so the next row's edge is this part's bottom.
      Rect nodePart(nodeX[col], nodeY[row + 1], nodeX[col + 1] - nodeX[col], nodeY[row] - nodeY[row + 1]);
      if (texPart.size.width <= 0.f || texPart.size.height <= 0.f) continue;
      if (nodePart.size.width <= 0.f || nodePart.size.height <= 0.f) continue;
      drawTexturePart(renderer, nodeToWorld, nodePart, texPart, color);
    }
  }
}

}  // namespace eng
