/*
 * Loads pictures on demand and shares one texture per content path. The map's RefPtr keeps a
 * texture alive until a removal call or the cache's destructor, so addImage can return a plain
 * pointer that callers must retain if they need it longer.
 */
#include "engine/TextureCache.h"

#include <SDL2/SDL.h>  // SDL_FreeSurface

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Texture2D.h"

namespace eng {

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& contentPath) {
  auto found = textures_.find(contentPath);
  if (found != textures_.end()) return found->second;
  std::string full = FileUtils::getInstance()->fullPathForFilename(contentPath);
  if (full.empty()) return nullptr;
  SDL_Surface* surface = loadImageFile(full);
  if (!surface) return nullptr;
  Texture2D* texture = Texture2D::createWithSurface(surface, contentPath);
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  // Only successes are stored; a path that failed is looked up and read again on the next call.
  textures_[contentPath] = texture;
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& contentPath) const {
  auto found = textures_.find(contentPath);
  return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of one means the map's own reference is the last. Erasing returns the next iterator,
    // so the loop advances by hand otherwise.
    if (it->second->getReferenceCount() == 1) {
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  // Swapped out first: a texture going must not find itself still in the cache.
  std::unordered_map<std::string, RefPtr<Texture2D>> all;
  all.swap(textures_);
}

}  // namespace eng
