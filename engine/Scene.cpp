/*
 * Sizes a scene to the design area, anchored at its centre while its position ignores that anchor.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Size(kDesignWidth, kDesignHeight));
  return true;
}

}  // namespace eng
