/*
 * Loads skeletons and atlases on demand and shares the parsed result between callers. A lookup
 * resolves both paths, tries the skeleton map, and on a miss reads the JSON text, gets the atlas
 * through its own map and parses the two together. An entry is stored only after its load
 * succeeds, so an atlas stays cached even when the skeleton that asked for it fails to parse.
 */
#include "engine/skeleton/SkeletonDataCache.h"

#include "engine/FileUtils.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

namespace eng::skel {

SkeletonDataCache* SkeletonDataCache::getInstance() {
  static SkeletonDataCache instance;
  return &instance;
}

void SkeletonDataCache::clear() {
  skeletons_.clear();
  atlases_.clear();
}

std::shared_ptr<const Atlas> SkeletonDataCache::atlas(const std::string& atlasPath,
                                                      std::string& error) {
  std::string key = FileUtils::getInstance()->fullPathForFilename(atlasPath);
  auto it = atlases_.find(key);
  if (it != atlases_.end()) return it->second;
  std::string why;
  std::shared_ptr<const Atlas> atlas = loadAtlasFile(atlasPath, why);
  if (!atlas) {
    error = "\"" + atlasPath + "\": " + why;
    return nullptr;
  }
  atlases_.emplace(key, atlas);
  return atlas;
}

std::shared_ptr<const SkeletonData> SkeletonDataCache::get(const std::string& jsonPath,
                                                           const std::string& atlasPath,
                                                           float scale, std::string& error) {
  // By real path: the same content path under another content root is another file.
  FileUtils* files = FileUtils::getInstance();
  // Scale is part of the key because parsing multiplies it into the stored positions and sizes.
  // One file at scales 0.5 and 1 gives two skeleton entries, which still share one atlas.
  auto key = std::make_tuple(files->fullPathForFilename(jsonPath), files->fullPathForFilename(atlasPath), scale);
  auto it = skeletons_.find(key);
  if (it != skeletons_.end()) return it->second;
  std::string text = files->getStringFromFile(jsonPath);
  if (text.empty()) {
    error = "\"" + jsonPath + "\": missing or empty file";
    return nullptr;
  }
  // atlas() has already filled error when it returns null, so the next line only passes the
  // failure on.
  std::shared_ptr<const Atlas> pages = atlas(atlasPath, error);
  if (!pages) return nullptr;
  auto data = std::make_shared<SkeletonData>();
  std::string why;
  if (!parseSkeletonJson(text, jsonPath, pages, scale, *data, why)) {
    error = "\"" + jsonPath + "\": " + why;
    return nullptr;
  }
  skeletons_.emplace(key, data);
  return data;
}

}  // namespace eng::skel
