// A Tiled map as a node: its tile and image layers are child nodes in drawing order (local
// z-orders -N .. -1, under anything added at z 0 or above), its object layers are data for the
// game (see TMXObjectGroup.h). The node's content size is the map's size
// in pixels; its origin is the map's bottom-left, y up. Opacity and colour cascade to the layers.
#pragma once

#include <memory>  // owned object groups, shared pictures
#include <string>  // file and layer names
#include <vector>  // object groups

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/Value.h"
#include "engine/tmx/TMXImageLayer.h"
#include "engine/tmx/TMXLayer.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXObjectGroup.h"

namespace eng {

class TMXTileAtlas;

class TMXTiledMap : public Node {
 public:
  // A content path ("map/stage1.tmx"), or an absolute path for tools. Never null: a map that
  // cannot be used (logged, naming the file) comes back empty, with no layers, no object groups
  // and size zero, and isLoaded() false.
  static TMXTiledMap* create(const std::string& tmxFile);
  // False when the file cannot be used; the map is then empty.
  bool initWithTMXFile(const std::string& tmxFile);
  bool isLoaded() const { return loaded_; }

  // The first tile layer with this name; null when there is none.
  TMXLayer* getLayer(const std::string& layerName) const;
  // The first object layer with this name; null when there is none.
  TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
  std::vector<TMXObjectGroup*> getObjectGroups() const;

  const ValueMap& getProperties() const { return info_.properties; }
  // Value::Null when the map has no such property.
  Value getProperty(const std::string& propertyName) const;
  // The properties of a tileset tile (flag bits ignored) as a map; Value::Null when it has none.
  Value getPropertiesForGID(uint32_t gid) const;

  Size getMapSize() const;   // in tiles
  Size getTileSize() const;  // in pixels
  // The map's pictures (debug views draw tile objects with them).
  const std::shared_ptr<const TMXTileAtlas>& getTileAtlas() const { return atlas_; }

 private:
  TMXMapInfo info_;
  std::shared_ptr<const TMXTileAtlas> atlas_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<TMXObjectGroup>> objectGroups_;
};

}  // namespace eng
