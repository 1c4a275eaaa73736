/*
 * Builds a map node from a TMX file: the parsed data stays in info_, the pictures go into one
 * atlas shared with the layer nodes, layers become children, and object groups are kept as data
 * beside them. Property and size queries read info_ directly, so they keep answering from the
 * file's contents whatever happens to the child nodes later.
 */
#include "engine/tmx/TMXTiledMap.h"

#include "engine/Log.h"
#include "engine/tmx/TMXParser.h"
#include "engine/tmx/TMXTileAtlas.h"

namespace eng {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
  // The result of initWithTMXFile() is dropped on purpose of returning true, so a failed load
  // still hands back a usable empty node.
  return initialised(new TMXTiledMap(), [&](TMXTiledMap& made) {
    made.initWithTMXFile(tmxFile);
    return true;
  });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
  if (!Node::init()) return false;
  std::string error;
  if (!TMXParser::parseFile(tmxFile, info_, error)) {
    logError("tiled map not loaded: %s", error.c_str());
    // The parser writes into info_ directly, so a failure part way could leave some of the map
    // behind; the reset keeps the size and property queries empty.
    info_ = TMXMapInfo();
    return false;
  }
  auto atlas = std::make_shared<const TMXTileAtlas>(info_);
  atlas_ = atlas;
  // Layers sit below z 0, so whatever the game adds to the map at the default depth is drawn over them.
  int z = -static_cast<int>(info_.layers.size());
  TMXLayer* below = nullptr;  // the tile layer drawn just before, if nothing else came between
  for (const TMXLayerInfo& layer : info_.layers) {
    TMXLayer* tiles = nullptr;
    Node* node = nullptr;
    if (layer.kind == TMXLayerKind::Tile) {
      node = tiles = TMXLayer::create(atlas, layer, info_);
    } else {
      node = TMXImageLayer::create(atlas, layer, info_);
    }
    if (!node) continue;
    // Only tile layers that follow each other are linked. An image layer sets below to null, so
    // the tile layers on either side of it stay unlinked.
    if (below && tiles) below->setLayerAbove(tiles);
    below = tiles;
    // Three layers get z -3, -2 and -1. A layer without a node was skipped above and uses up no
    // number.
    addChild(node, z++);
  }
  for (const TMXObjectGroupInfo& group : info_.objectGroups) objectGroups_.push_back(std::make_unique<TMXObjectGroup>(group));
  setContentSize(Size(static_cast<float>(info_.pixelWidth()), static_cast<float>(info_.pixelHeight())));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  loaded_ = true;
  return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
  for (Node* child : getChildren()) {
    // The cast passes over image layers and other nodes added to the map.
    auto* layer = dynamic_cast<TMXLayer*>(child);
    if (layer && layer->getLayerName() == layerName) return layer;
  }
  return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
  for (const auto& group : objectGroups_) {
    if (group->getGroupName() == groupName) return group.get();
  }
  return nullptr;
}

std::vector<TMXObjectGroup*> TMXTiledMap::getObjectGroups() const {
  std::vector<TMXObjectGroup*> groups;
  for (const auto& group : objectGroups_) groups.push_back(group.get());
  return groups;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
  auto it = info_.properties.find(propertyName);
  return it == info_.properties.end() ? Value::Null : it->second;
}

Value TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
  const TMXTilesetInfo* tileset = info_.tilesetForGid(gid);
  if (!tileset) return Value::Null;
  // Tiles are stored by local id: with firstGid 101, gid 105 looks up tile 4. The mask comes
  // first, since flip bits would spoil the subtraction.
  auto tile = tileset->tiles.find(static_cast<int>((gid & kTMXFlippedMask) - tileset->firstGid));
  if (tile == tileset->tiles.end() || tile->second.properties.empty()) return Value::Null;
  return Value(tile->second.properties);
}

Size TMXTiledMap::getMapSize() const {
  return Size(static_cast<float>(info_.widthTiles), static_cast<float>(info_.heightTiles));
}

Size TMXTiledMap::getTileSize() const {
  return Size(static_cast<float>(info_.tileWidthPx), static_cast<float>(info_.tileHeightPx));
}

}  // namespace eng
