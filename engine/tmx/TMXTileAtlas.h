// The pictures of one map: every tileset's texture (or per-tile textures of an image collection)
// and the image layers', loaded once and shared by the map's layer nodes.
//
// A diagonally flipped tile is drawn from a transposed copy of its picture, made the first time
// one is needed: every tile then is a plain (possibly mirrored) rectangle of a texture, which
// every renderer draws texel-exact, SDL's software renderer included.
#pragma once

#include <cstdint>  // gids
#include <map>      // textures by picture
#include <string>   // picture paths

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"
#include "engine/tmx/TMXMapInfo.h"

namespace eng {

class TMXTileAtlas {
 public:
  // Where one tile's picture is: texture, texture coordinates (0..1, v down) and drawn size,
  // the diagonal flip already applied (the texture is then the transposed copy).
  struct TileImage {
    Texture2D* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float widthPx = 0, heightPx = 0;
    float offsetXPx = 0, offsetYPx = 0;  // the tileset's tile offset, +y down
  };

  // Loads every picture the map uses. A picture that cannot be read is logged once (naming the
  // map) and whatever uses it draws nothing.
  explicit TMXTileAtlas(const TMXMapInfo& map);
  ~TMXTileAtlas();
  TMXTileAtlas(const TMXTileAtlas&) = delete;
  TMXTileAtlas& operator=(const TMXTileAtlas&) = delete;

  // False for gid 0, a gid outside every tileset, or a tile whose picture is missing. The gid's
  // diagonal flag is honoured; its horizontal and vertical flags are left to the caller.
  bool find(uint32_t rawGid, TileImage& out) const;
  // Whether a gid names a tile of the map (its picture may still be missing).
  bool isValidGid(uint32_t gid) const;
  // The texture of an image layer's picture; null when missing.
  Texture2D* imageTexture(const TMXImageInfo& image) const;

 private:
  void load(const TMXImageInfo& image);
  Texture2D* transposed(Texture2D* texture) const;

  std::string mapFile_;
  bool fromContent_ = true;
  TMXMapInfo tilesetsOnly_;  // the map's tilesets (no layers) for gid lookups
  std::map<std::string, RefPtr<Texture2D>> textures_;             // by picture path and colour key
  mutable std::map<Texture2D*, RefPtr<Texture2D>> transposed_;    // made on first use
};

}  // namespace eng
