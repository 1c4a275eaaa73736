/*
 * Loads the pictures of a map's tilesets and image layers up front, then answers which texture and
 * rectangle a gid draws. Pictures are cached under a key of path and transparent colour, and load
 * and imageTexture must build that key the same way. find locates the tileset, takes the tile's
 * rectangle, swaps in a transposed texture for diagonally flipped tiles and converts the result to
 * texture coordinates. Transposed copies are made on first use and cached by source texture.
 */
#include "engine/tmx/TMXTileAtlas.h"

#include <SDL2/SDL.h>  // colour-keyed and transposed copies of pictures

#include <filesystem>  // content or disk paths

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace eng {

namespace {

// The colour is part of the key because it changes the pixels: one file used with two transparent
// colours needs two textures. A keyed picture looks like "tiles.png#255,0,255".
std::string pictureKey(const TMXImageInfo& image) {
  if (!image.hasTransparentColor) return image.source;
  const TMXColor& c = image.transparentColor;
  return image.source + "#" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Pixels of exactly the key colour become fully transparent (the surface is RGBA32).
void applyColorKey(SDL_Surface* surface, const TMXColor& key) {
  for (int y = 0; y < surface->h; ++y) {
    uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x, p += 4) {
      if (p[0] == key.r && p[1] == key.g && p[2] == key.b) p[3] = 0;
    }
  }
}

Texture2D* keep(Texture2D* texture) {
  if (texture) texture->setAliasTexParameters();  // nearest sampling: no bleeding between neighbouring tiles
  return texture;
}

}  // namespace

TMXTileAtlas::TMXTileAtlas(const TMXMapInfo& map)
    : mapFile_(map.fileName), fromContent_(!std::filesystem::path(map.fileName).is_absolute()) {
  tilesetsOnly_.fileName = map.fileName;
  // The tilesets are copied, so gid lookups do not depend on the map staying alive.
  tilesetsOnly_.tilesets = map.tilesets;
  for (const TMXTilesetInfo& tileset : map.tilesets) {
    if (tileset.missing) continue;
    if (tileset.hasImage) load(tileset.image);
    for (const auto& [id, tile] : tileset.tiles) {
      if (tile.hasImage) load(tile.image);
    }
  }
  for (const TMXLayerInfo& layer : map.layers) {
    if (layer.kind == TMXLayerKind::Image && !layer.image.source.empty()) load(layer.image);
  }
}

TMXTileAtlas::~TMXTileAtlas() = default;

void TMXTileAtlas::load(const TMXImageInfo& image) {
  std::string key = pictureKey(image);
  if (textures_.count(key)) return;
  // Stays null if loading fails below, and find then returns false for tiles using the picture.
  RefPtr<Texture2D>& texture = textures_[key];  // a miss is remembered too, so it is logged once
  std::string realPath = fromContent_ ? FileUtils::getInstance()->fullPathForFilename(image.source) : image.source;
  std::error_code ec;
  if (realPath.empty() || !std::filesystem::is_regular_file(realPath, ec)) {
    logError("%s: picture \"%s\" not found; what uses it draws nothing", mapFile_.c_str(), image.source.c_str());
    return;
  }
  SDL_Surface* surface = loadImageFile(realPath);
  if (!surface) {
    logError("%s: picture \"%s\" cannot be read", mapFile_.c_str(), image.source.c_str());
    return;
  }
  // Must come before the texture is created from these pixels.
  if (image.hasTransparentColor) applyColorKey(surface, image.transparentColor);
  texture = keep(Texture2D::createWithSurface(surface, image.source));
  SDL_FreeSurface(surface);
}

// Swaps rows and columns: a 64 x 32 picture becomes 32 x 64, and the pixel at x 5, y 2 moves to x
// 2, y 5. The texture must not be null.
Texture2D* TMXTileAtlas::transposed(Texture2D* texture) const {
  auto it = transposed_.find(texture);
  if (it != transposed_.end()) return it->second;
  const SDL_Surface* source = texture->getSurface();
  SDL_Surface* copy = source ? SDL_CreateRGBSurfaceWithFormat(0, source->h, source->w, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  Texture2D* result = nullptr;
  if (copy) {
    for (int y = 0; y < source->h; ++y) {
      // Rows can be padded, so stepping goes by pitch, divided by 4 because pixels are handled as
      // 32-bit units.
      const auto* from = static_cast<const uint32_t*>(source->pixels) + y * (source->pitch / 4);
      for (int x = 0; x < source->w; ++x) {
        static_cast<uint32_t*>(copy->pixels)[x * (copy->pitch / 4) + y] = from[x];
      }
    }
    result = keep(Texture2D::createWithSurface(copy, texture->getPath() + " (transposed)"));
    SDL_FreeSurface(copy);
  }
  // A failed copy is stored as null too, so it is not attempted again.
  transposed_[texture] = result;
  return result;
}

Texture2D* TMXTileAtlas::imageTexture(const TMXImageInfo& image) const {
  auto it = textures_.find(pictureKey(image));
  return it == textures_.end() ? nullptr : it->second;
}

// Looks at the tilesets only, so it can be true for a tile whose picture did not load and for
// which find returns false.
bool TMXTileAtlas::isValidGid(uint32_t gid) const { return tilesetsOnly_.tilesetForGid(gid) != nullptr; }

// Use the output only when this returns true, since some fields are written before the later
// checks. Of the flip flags, only the diagonal one changes the result.
bool TMXTileAtlas::find(uint32_t rawGid, TileImage& out) const {
  const TMXTilesetInfo* tileset = tilesetsOnly_.tilesetForGid(rawGid);
  if (!tileset || tileset->missing) return false;
  // Ids count from the tileset's first gid: gid 105 in a tileset starting at 101 is tile 4.
  int localId = static_cast<int>((rawGid & kTMXFlippedMask) - tileset->firstGid);
  out.offsetXPx = static_cast<float>(tileset->tileOffsetXPx);
  out.offsetYPx = static_cast<float>(tileset->tileOffsetYPx);
  int x = 0, y = 0, w = 0, h = 0;
  if (tileset->hasImage) {
    out.texture = imageTexture(tileset->image);
    if (!tileset->sourceRect(localId, x, y, w, h)) return false;
  } else {
    const TMXTileInfo& tile = tileset->tiles.at(localId);  // present: tilesetForGid checked it
    out.texture = imageTexture(tile.image);
    if (!out.texture) return false;
    x = tile.imageX;
    y = tile.imageY;
    // A tile with no size of its own takes the full size of its picture.
    w = tile.imageWidthPx > 0 ? tile.imageWidthPx : out.texture->getPixelsWide();
    h = tile.imageHeightPx > 0 ? tile.imageHeightPx : out.texture->getPixelsHigh();
  }
  if (out.texture && (rawGid & kTMXTileDiagonalFlag)) {
    out.texture = transposed(out.texture);  // the tile's rectangle turns over with it
    // A rectangle at 32, 0 sized 16 x 24 becomes one at 0, 32 sized 24 x 16, so the reported size
    // is the flipped one.
    std::swap(x, y);
    std::swap(w, h);
  }
  if (!out.texture) return false;
  float texW = static_cast<float>(out.texture->getPixelsWide());
  float texH = static_cast<float>(out.texture->getPixelsHigh());
  // Coordinates are fractions of the texture: in one 256 wide, x 32 and width 16 give 0.125 to
  // 0.1875.
  out.u0 = x / texW;
  out.v0 = y / texH;
  out.u1 = (x + w) / texW;
  out.v1 = (y + h) / texH;
  out.widthPx = static_cast<float>(w);
  out.heightPx = static_cast<float>(h);
  return true;
}

}  // namespace eng
