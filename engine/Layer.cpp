/*
 * Sets a layer up at the design size, with the anchor point centred but ignored when the layer is
 * positioned.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

Layer* Layer::create() {
  Layer* layer = new (std::nothrow) Layer();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Size(kDesignWidth, kDesignHeight));
  return true;
}

}  // namespace eng
