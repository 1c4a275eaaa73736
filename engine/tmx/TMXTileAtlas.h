// The pictures of one map: every tileset's texture (or per-tile textures of an image collection)
// and the image layers', loaded once and shared by the map's layer nodes.
//
// Each picture gets two transparent texels of padding on its right and bottom. SDL's software
// renderer (headless drawing, screenshots, the map tool) truncates texture coordinates to whole
// texels and maps a quad's span one texel short; drawing nodes correct for it there (see
// widenSpan), and the padding keeps the corrected span inside the texture even for tiles on the
// picture's edge.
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
  static constexpr int kPaddingTexels = 2;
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
  // The texture span [low, high] (low < high, one texel = `texel`) as the software renderer must
  // be given it to show exactly those texels: half a texel in at the start, one and a half out
  // at the end.
  static void widenSpan(float& low, float& high, float texel) {
    low += 0.5f * texel;
    high += 1.5f * texel;
  }

 private:
  void load(const TMXImageInfo& image);
  Texture2D* loadPadded(const TMXImageInfo& image, const std::string& realPath);

  std::string mapFile_;
  bool fromContent_ = true;
  TMXMapInfo tilesetsOnly_;  // the map's tilesets (no layers) for gid lookups
  std::map<std::string, Picture> pictures_;  // by picture path and colour key
};

}  // namespace eng
