/*
 * Shows one picture of a map as a single textured quad. initWithInfo fixes the picture's rectangle
 * in node space once, and draw only carries its corners through the current transform. A layer
 * without a picture is still a valid node that draws nothing.
 */
#include "engine/tmx/TMXImageLayer.h"

#include <cmath>  // lround

#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/tmx/TMXTileAtlas.h"

namespace eng {

TMXImageLayer* TMXImageLayer::create(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer,
                                     const TMXMapInfo& map) {
  return initialised(new TMXImageLayer(),
                     [&](TMXImageLayer& made) { return made.initWithInfo(std::move(atlas), layer, map); });
}

bool TMXImageLayer::initWithInfo(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer,
                                 const TMXMapInfo& map) {
  if (!Node::init() || !atlas || layer.kind != TMXLayerKind::Image) return false;
  atlas_ = std::move(atlas);
  texture_ = layer.image.source.empty() ? nullptr : atlas_->imageTexture(layer.image);
  properties_ = layer.properties;
  setName(layer.name);
  setContentSize(Size(static_cast<float>(map.pixelWidth()), static_cast<float>(map.pixelHeight())));
  setVisible(layer.visible);
  // The tint's alpha is folded into the opacity, because setColor takes only red, green and blue.
  setOpacity(static_cast<uint8_t>(std::lround(layer.opacity * layer.tint.a)));
  setColor(Color3B(layer.tint.r, layer.tint.g, layer.tint.b));
  if (texture_) {
    float width = static_cast<float>(texture_->getPixelsWide()), height = static_cast<float>(texture_->getPixelsHigh());
    // The layer offset runs down from the map's top while node y runs up. With a map 320 high, an
    // offset of 16 and a picture 64 high, the bottom edge lies at 320 - 16 - 64 = 240.
    rect_ = Rect(layer.offsetXPx, static_cast<float>(map.pixelHeight()) - layer.offsetYPx - height, width, height);
  }
  return true;
}

void TMXImageLayer::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  Color4B color(getDisplayedColor(), getDisplayedOpacity());
  if (!texture_ || color.a == 0) return;
  Vertex quad[4] = {
      {nodeToWorld.apply(Vec2(rect_.getMinX(), rect_.getMinY())), color, Vec2(0, 1)},
      {nodeToWorld.apply(Vec2(rect_.getMaxX(), rect_.getMinY())), color, Vec2(1, 1)},
      {nodeToWorld.apply(Vec2(rect_.getMaxX(), rect_.getMaxY())), color, Vec2(1, 0)},
      {nodeToWorld.apply(Vec2(rect_.getMinX(), rect_.getMaxY())), color, Vec2(0, 0)},
  };
  renderer->drawQuad(texture_, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
