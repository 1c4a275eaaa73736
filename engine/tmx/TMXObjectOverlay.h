// A debugging view of a map's object layers: every visible object drawn as its outline (tile
// objects also as their picture) with its name beside it. Added as a child of the map.
#pragma once

#include "engine/Node.h"

namespace eng {

class TMXTiledMap;

class TMXObjectOverlay : public Node {
 public:
  // `labelScale` sizes the names (1 = 12 px text in the map's pixels).
  // Null only when map is null.
  static TMXObjectOverlay* create(const TMXTiledMap* map, float labelScale = 1.0f);

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  bool initWithMap(const TMXTiledMap* map, float labelScale);
  void addNames(float labelScale);

  const TMXTiledMap* map_ = nullptr;  // the parent: outlives this child
};

}  // namespace eng
