// Textures by content path, loaded once.
#pragma once

#include <string>         // content paths
#include <unordered_map>  // path -> texture

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

namespace eng {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of a content-path PNG (loaded on first use); null, logged, when it cannot be read.
  Texture2D* addImage(const std::string& contentPath);
  // The cached texture of a content path, or null when it is not loaded.
  Texture2D* getTextureForKey(const std::string& contentPath) const;
  // Drops textures no sprite uses any more.
  void removeUnusedTextures();
  void removeAllTextures();

 private:
  std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace eng
