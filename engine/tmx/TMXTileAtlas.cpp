#include "engine/tmx/TMXTileAtlas.h"

#include <SDL.h>  // padded, colour-keyed copies of the pictures

#include <filesystem>  // content or disk paths

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace eng {

namespace {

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

}  // namespace

TMXTileAtlas::TMXTileAtlas(const TMXMapInfo& map)
    : mapFile_(map.fileName), fromContent_(!std::filesystem::path(map.fileName).is_absolute()) {
  tilesetsOnly_.fileName = map.fileName;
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

TMXTileAtlas::~TMXTileAtlas() {
  for (auto& [key, picture] : pictures_) {
    if (picture.texture) picture.texture->release();
  }
}

bool TMXTileAtlas::needsSpanFix(const Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer && renderer->getSDLRenderer() && SDL_GetRendererInfo(renderer->getSDLRenderer(), &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE);
}

void TMXTileAtlas::load(const TMXImageInfo& image) {
  std::string key = pictureKey(image);
  if (pictures_.count(key)) return;
  Picture& picture = pictures_[key];  // a miss is remembered too, so it is logged once
  std::string realPath = fromContent_ ? FileUtils::getInstance()->fullPathForFilename(image.source) : image.source;
  std::error_code ec;
  if (realPath.empty() || !std::filesystem::is_regular_file(realPath, ec)) {
    logError("%s: picture \"%s\" not found; what uses it draws nothing", mapFile_.c_str(), image.source.c_str());
    return;
  }
  picture.texture = loadPadded(image, realPath);
  if (!picture.texture) return;
  picture.texture->retain();
  picture.texture->setAliasTexParameters();  // nearest sampling: no bleeding between neighbouring tiles
  picture.widthPx = static_cast<float>(picture.texture->getPixelsWide() - kPaddingTexels);
  picture.heightPx = static_cast<float>(picture.texture->getPixelsHigh() - kPaddingTexels);
}

Texture2D* TMXTileAtlas::loadPadded(const TMXImageInfo& image, const std::string& realPath) {
  SDL_Surface* original = loadImageFile(realPath);
  SDL_Surface* padded =
      original ? SDL_CreateRGBSurfaceWithFormat(0, original->w + kPaddingTexels, original->h + kPaddingTexels, 32,
                                                SDL_PIXELFORMAT_RGBA32) : nullptr;
  Texture2D* texture = nullptr;
  if (padded) {
    SDL_FillRect(padded, nullptr, 0);
    SDL_SetSurfaceBlendMode(original, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(original, nullptr, padded, nullptr);
    if (image.hasTransparentColor) applyColorKey(padded, image.transparentColor);
    texture = Texture2D::createWithSurface(padded, image.source);
  }
  if (!texture) logError("%s: picture \"%s\" cannot be read", mapFile_.c_str(), image.source.c_str());
  if (padded) SDL_FreeSurface(padded);
  if (original) SDL_FreeSurface(original);
  return texture;
}

TMXTileAtlas::Picture TMXTileAtlas::picture(const TMXImageInfo& image) const {
  auto it = pictures_.find(pictureKey(image));
  return it == pictures_.end() ? Picture{} : it->second;
}

bool TMXTileAtlas::isValidGid(uint32_t gid) const { return tilesetsOnly_.tilesetForGid(gid) != nullptr; }

bool TMXTileAtlas::find(uint32_t gid, TileImage& out) const {
  const TMXTilesetInfo* tileset = tilesetsOnly_.tilesetForGid(gid);
  if (!tileset || tileset->missing) return false;
  int localId = static_cast<int>((gid & kTMXFlippedMask) - tileset->firstGid);
  out.offsetXPx = static_cast<float>(tileset->tileOffsetXPx);
  out.offsetYPx = static_cast<float>(tileset->tileOffsetYPx);
  int x = 0, y = 0, w = 0, h = 0;
  Picture source;
  if (tileset->hasImage) {
    source = picture(tileset->image);
    if (!tileset->sourceRect(localId, x, y, w, h)) return false;
  } else {
    const TMXTileInfo& tile = tileset->tiles.at(localId);  // present: tilesetForGid checked it
    source = picture(tile.image);
    x = tile.imageX;
    y = tile.imageY;
    w = tile.imageWidthPx > 0 ? tile.imageWidthPx : static_cast<int>(source.widthPx);
    h = tile.imageHeightPx > 0 ? tile.imageHeightPx : static_cast<int>(source.heightPx);
  }
  if (!source.texture) return false;
  float texW = static_cast<float>(source.texture->getPixelsWide());
  float texH = static_cast<float>(source.texture->getPixelsHigh());
  out.texture = source.texture;
  out.u0 = x / texW;
  out.v0 = y / texH;
  out.u1 = (x + w) / texW;
  out.v1 = (y + h) / texH;
  out.texelU = 1 / texW;
  out.texelV = 1 / texH;
  out.widthPx = static_cast<float>(w);
  out.heightPx = static_cast<float>(h);
  return true;
}

}  // namespace eng
