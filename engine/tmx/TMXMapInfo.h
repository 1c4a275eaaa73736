// Plain data of a loaded Tiled map: what the parser fills and the drawing nodes read.
// Values stay as the file has them (pixels, y down from the map's top-left); conversion to
// y-up map pixels happens where objects are handed to the game.
#pragma once

#include <cstdint>  // gids
#include <map>      // tile data keyed by local id
#include <string>   // names and paths
#include <vector>   // layers, tilesets, cells

#include "engine/Value.h"

namespace eng {

// Flag bits Tiled stores in the top of a gid.
enum TMXTileFlags : uint32_t {
  kTMXTileHorizontalFlag = 0x80000000u,
  kTMXTileVerticalFlag = 0x40000000u,
  kTMXTileDiagonalFlag = 0x20000000u,
  kTMXTileHexRotationFlag = 0x10000000u,  // hexagonal maps only; cleared elsewhere
  kTMXFlippedAll = 0xE0000000u,
  kTMXFlippedMask = 0x0FFFFFFFu,  // the gid without any flag bit
};

// A colour as the file gives it (#AARRGGBB or #RRGGBB).
struct TMXColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const TMXColor&) const = default;
};

// A picture referenced from a map or tileset, with its path resolved to a content path.
struct TMXImageInfo {
  std::string source;      // content path (relative to the content root) or absolute path
  int widthPx = 0;         // 0 when the file does not say; read from the picture then
  int heightPx = 0;
  bool hasTransparentColor = false;
  TMXColor transparentColor;  // colour key: pixels of exactly this RGB vanish
};

// One tile of a tileset that carries extra data (properties, class, own picture).
struct TMXTileInfo {
  int localId = 0;
  std::string type;        // "type", or "class" in files from Tiled 1.9
  ValueMap properties;
  bool hasImage = false;   // image-collection tile
  TMXImageInfo image;
  int imageX = 0, imageY = 0, imageWidthPx = 0, imageHeightPx = 0;  // sub-rectangle (0 size = whole)
};

struct TMXTilesetInfo {
  std::string name;
  std::string sourceFile;  // the .tsx it came from, "" when embedded
  bool missing = false;    // the .tsx could not be read: its tiles draw nothing
  uint32_t firstGid = 1;
  int tileWidthPx = 0, tileHeightPx = 0;
  int spacingPx = 0, marginPx = 0;
  int tileCount = 0, columns = 0;
  int tileOffsetXPx = 0, tileOffsetYPx = 0;  // +y down, as in the file
  bool hasImage = false;   // single-picture tileset; otherwise an image collection
  TMXImageInfo image;
  std::map<int, TMXTileInfo> tiles;  // only tiles with extra data
  ValueMap properties;

  // Picture rectangle (top-left origin, px) of a local tile of a single-picture tileset.
  // False when the id is outside the tileset.
  bool sourceRect(int localId, int& x, int& y, int& w, int& h) const;
  // True when the local id names a tile of this set.
  bool hasLocalId(int localId) const;
};

enum class TMXLayerKind { Tile, Image };

// What every kind of layer has, after flattening groups: offsets, opacity, visibility and tint
// already composed with those of the enclosing groups.
struct TMXLayerCommon {
  std::string name;
  int id = 0;
  float opacity = 1.0f;
  bool visible = true;
  float offsetXPx = 0, offsetYPx = 0;  // +y down, as in the file
  TMXColor tint;                       // multiplied into every texel (white = none)
  ValueMap properties;
};

// A drawable layer: tiles or one picture.
struct TMXLayerInfo : TMXLayerCommon {
  TMXLayerKind kind = TMXLayerKind::Tile;
  int widthTiles = 0, heightTiles = 0;
  std::vector<uint32_t> gids;  // row by row from the top-left, flag bits kept (tile layers)
  TMXImageInfo image;          // image layers
};

struct TMXObjectGroupInfo : TMXLayerCommon {
  // Each object a ValueMap already in the game's convention (see TMXObjectGroup.h).
  ValueVector objects;
};

struct TMXMapInfo {
  std::string fileName;    // the map as it was asked for
  std::string version;
  int widthTiles = 0, heightTiles = 0;
  int tileWidthPx = 0, tileHeightPx = 0;
  bool hasBackgroundColor = false;
  TMXColor backgroundColor;
  enum class RenderOrder { RightDown, RightUp, LeftDown, LeftUp } renderOrder = RenderOrder::RightDown;
  ValueMap properties;
  std::vector<TMXTilesetInfo> tilesets;  // increasing firstGid
  std::vector<TMXLayerInfo> layers;      // drawing order
  std::vector<TMXObjectGroupInfo> objectGroups;

  int pixelWidth() const { return widthTiles * tileWidthPx; }
  int pixelHeight() const { return heightTiles * tileHeightPx; }
  // The tileset holding a gid (flag bits ignored); null for 0 or a gid beyond every tileset.
  const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;
};

}  // namespace eng
