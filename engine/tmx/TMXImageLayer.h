// The drawing node of an image layer: one picture at its own size, top-left at the layer offset.
#pragma once

#include <memory>  // the shared map pictures
#include <string>  // the layer name

#include "engine/Node.h"
#include "engine/tmx/TMXMapInfo.h"

namespace eng {

class Texture2D;
class TMXTileAtlas;

class TMXImageLayer : public Node {
 public:
  // Null only when the atlas is null or the layer is not an image layer.
  static TMXImageLayer* create(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer,
                               const TMXMapInfo& map);

  const std::string& getLayerName() const { return getName(); }
  const ValueMap& getProperties() const { return properties_; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  bool initWithInfo(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer, const TMXMapInfo& map);

  std::shared_ptr<const TMXTileAtlas> atlas_;  // keeps the texture alive
  Texture2D* texture_ = nullptr;
  Rect rect_;  // node space, y up
  ValueMap properties_;
};

}  // namespace eng
