// The pictures of one map: every tileset's texture (or per-tile textures of an image collection)
// and the image layers', loaded once and shared by the map's layer nodes.
//
// Each picture gets one transparent texel of padding on its right and bottom. SDL's software
// renderer (headless drawing, screenshots, the map tool) maps a quad's texture span one texel
// short; drawing nodes widen the span by `texelU`/`texelV` there, and the padding keeps that
// inside the texture even for tiles on the picture's edge.
#pragma once

#include <cstdint>  // gids
#include <map>      // textures by picture
#include <string>   // picture paths
#include <vector>   // tilesets

#include "engine/tmx/TMXMapInfo.h"

namespace eng {

class Renderer;
class Texture2D;

class TMXTileAtlas {
 public:
  // Where one tile's picture is: texture, texture coordinates (0..1, v down) and drawn size.
  struct TileImage {
    Texture2D* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float widthPx = 0, heightPx = 0;
    float offsetXPx = 0, offsetYPx = 0;  // the tileset's tile offset, +y down
    float texelU = 0, texelV = 0;        // one texel in texture coordinates
  };
  // A standalone picture (image layer): its texture and its size without the padding.
  struct Picture {
    Texture2D* texture = nullptr;
    float widthPx = 0, heightPx = 0;
  };

  // Loads every picture the map uses. A picture that cannot be read is logged once (naming the
  // map) and whatever uses it draws nothing.
  explicit TMXTileAtlas(const TMXMapInfo& map);
  ~TMXTileAtlas();
  TMXTileAtlas(const TMXTileAtlas&) = delete;
  TMXTileAtlas& operator=(const TMXTileAtlas&) = delete;

  // False for gid 0, a gid outside every tileset, or a tile whose picture is missing.
  bool find(uint32_t gid, TileImage& out) const;
  // Whether a gid names a tile of the map (its picture may still be missing).
  bool isValidGid(uint32_t gid) const;
  // An image layer's picture; a null texture when it is missing.
  Picture picture(const TMXImageInfo& image) const;

  // Whether drawing on this renderer needs the widened texture spans (see above).
  static bool needsSpanFix(const Renderer* renderer);

 private:
  void load(const TMXImageInfo& image);
  Texture2D* loadPadded(const TMXImageInfo& image, const std::string& realPath);

  std::string mapFile_;
  bool fromContent_ = true;
  TMXMapInfo tilesetsOnly_;  // the map's tilesets (no layers) for gid lookups
  std::map<std::string, Picture> pictures_;  // by picture path and colour key
};

}  // namespace eng
