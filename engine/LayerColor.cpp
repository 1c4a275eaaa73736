/*
 * Fills the node's content rectangle with one colour, as a quad without a texture. The colour
 * lives in the node's own colour and opacity, so later changes to either show at the next draw.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) { return create(color, kDesignWidth, kDesignHeight); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  return initialised(new LayerColor(), [&](LayerColor& made) { return made.initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0), kDesignWidth, kDesignHeight); }

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // Has to come first: it sets the design size, which the given size then replaces.
  Layer::init();
  setColor(Color3B(color));
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  const Size& size = getContentSize();
  Color4B color(getDisplayedColor(), getDisplayedOpacity());
  // Fully transparent adds nothing when the source is weighted by its alpha.
  if (color.a == 0 && blend_.src == BlendFactor::SRC_ALPHA) return;
  Vertex quad[4] = {
      {nodeToWorld.apply(Vec2(0.f, 0.f)), color, Vec2()},
      {nodeToWorld.apply(Vec2(size.width, 0.f)), color, Vec2()},
      {nodeToWorld.apply(Vec2(size.width, size.height)), color, Vec2()},
      {nodeToWorld.apply(Vec2(0.f, size.height)), color, Vec2()},
  };
  renderer->drawQuad(nullptr, quad, blend_);
}

}  // namespace eng
